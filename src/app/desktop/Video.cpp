/*
 * Paints one full-screen still of a video into an ImGui draw list: a vertical gradient, then the
 * title and caption, then a progress bar. Later calls cover earlier ones, so the background has to
 * go first. Text and bar share one scale factor and a colour picked from the background's
 * brightness.
 */
#include "app/desktop/Video.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/desktop/TextLayout.h"

namespace desktop {

using namespace engine;

namespace {
// Clamping comes before scaling so that no channel spills into its neighbour's byte; 0.5 becomes
// 128.
ImU32 ToU32(Color c, float alpha = 1.0f) {
    auto b = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

void Centred(ImDrawList& dl, ImFont* font, float size, float y, float width, const std::string& text, ImU32 colour) {
    float lineHeight = size * 1.2f;
    for (const TextLine& line : WrapText(font, size, width * 0.8f, text)) {
        dl.AddText(font, size, {(width - line.width) * 0.5f, y}, colour, line.begin, line.end);
        y += lineHeight;
    }
}
}  // namespace

void DrawVideoFrame(ImDrawList& dl, const VideoFrame& frame, const VideoPlayer& player, ImFont* regular, ImFont* bold,
                    const ImVec2& screen) {
    Color bg = frame.color;
    bg.a = 1.0f;
    // A slow darkening towards the bottom, so the still does not look like a blank screen.
    Color low{bg.r * 0.6f, bg.g * 0.6f, bg.b * 0.6f, 1.0f};
    dl.AddRectFilledMultiColor({0, 0}, screen, ToU32(bg), ToU32(bg), ToU32(low), ToU32(low));
    // The tighter axis decides: 1280 by 720 gives 2/3, which makes the title 56 pixels.
    const float unit = std::min(screen.x / 1920.0f, screen.y / 1080.0f);
    // A grey of 0.7 sums to 2.1 and gets black text, 0.6 sums to 1.8 and gets white.
    Color light = bg.r + bg.g + bg.b > 2.0f ? Color::black() : Color::white();
    Centred(dl, bold, 84.0f * unit, screen.y * 0.36f, screen.x, frame.title, ToU32(light));
    Centred(dl, regular, 44.0f * unit, screen.y * 0.36f + 130.0f * unit, screen.x, frame.caption, ToU32(light, 0.85f));
    // Without a length there is nothing to divide by, so no bar is drawn.
    if (player.length() > 0) {
        float t = static_cast<float>(std::clamp(player.time() / player.length(), 0.0, 1.0));
        float h = std::max(4.0f, 8.0f * unit);
        dl.AddRectFilled({0, screen.y - h}, {screen.x, screen.y}, ToU32(light, 0.2f));
        dl.AddRectFilled({0, screen.y - h}, {screen.x * t, screen.y}, ToU32(light, 0.7f));
    }
}

}  // namespace desktop
