#include "app/desktop/Hud.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/desktop/TextLayout.h"
#include "app/desktop/Video.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/time.h"

namespace desktop {

using namespace engine;

namespace {

constexpr const char* kFontRegular = "DejaVuSans.ttf";
constexpr const char* kFontBold = "DejaVuSans-Bold.ttf";
// HUD fonts are baked large and drawn smaller; text scaled down stays sharp.
constexpr float kHudFontPixels = 64.0f;
constexpr float kUiFontPixels = 18.0f;

ImU32 ToU32(Color c) {
    // Clamps before scaling, so a channel outside 0 to 1 cannot spill into its neighbours in the
    // packed value; 0.5 becomes 128.
    auto b = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
// Moves each channel the share k of the way to white: 0.2 with k = 0.15 gives 0.32. Alpha stays as
// it is, as in Scaled.
Color Lighter(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

// The nearest control among the object and its parents, when it can't be used now.
const Selectable* DisabledControlAbove(const GameObject& go) {
    // The nearest active control decides, usable or not, and inactive ones are passed over. The
    // walk ends at the canvas, but after looking at controls on the canvas object itself.
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        for (auto* s : t->gameObject().GetComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s->interactable ? nullptr : s;
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// The font file of that name, installed with the game or the system's.
ImFont* LoadFont(const char* fileName, float pixels, const ImFontConfig* config) {
    ImGuiIO& io = ImGui::GetIO();
    const std::string found = engine::Files::FontFile(fileName);
    const char* path = found.c_str();
    // Opened once just to see whether it is there, because ImGui treats a font file it cannot load
    // as a programming error and asserts.
    if (FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
        return io.Fonts->AddFontFromFileTTF(path, pixels, config, io.Fonts->GetGlyphRangesDefault());
    }
    std::fprintf(stderr, "cornershop: the font %s is missing; the HUD uses the built-in one\n", path);
    ImFontConfig c;
    c.SizePixels = pixels;
    return io.Fonts->AddFontDefault(&c);
}

// The version line Dear ImGui's shaders start with, as the game's own shaders do.
const char* GlslVersionLine() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es";
#else
    return "#version 330 core";
#endif
}

}  // namespace

bool Hud::Init(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 8.0f;
    ImGui::GetStyle().FrameRounding = 4.0f;
    ui_ = LoadFont(kFontRegular, kUiFontPixels, nullptr);
    ImFontConfig big;
    big.OversampleH = 1;
    big.OversampleV = 1;
    regular_ = LoadFont(kFontRegular, kHudFontPixels, &big);
    bold_ = LoadFont(kFontBold, kHudFontPixels, &big);
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init(GlslVersionLine())) {
        std::fprintf(stderr, "cornershop: the HUD could not start\n");
        return false;
    }
    initialised_ = true;
    return true;
}

void Hud::Shutdown() {
    // A second call, or one without a successful Init, does nothing.
    if (!initialised_) return;
    // The backends go before the context, since they keep their state in it.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    initialised_ = false;
}

bool Hud::ProcessEvent(const SDL_Event& e) {
    return ImGui_ImplSDL2_ProcessEvent(&e);
}
bool Hud::WantsMouse() const {
    return ImGui::GetIO().WantCaptureMouse;
}
bool Hud::WantsKeyboard() const {
    return ImGui::GetIO().WantCaptureKeyboard;
}

unsigned int Hud::atlasTexture() const {
    // ImGui's texture id is an opaque value in which the OpenGL backend keeps the GL texture name.
    return static_cast<unsigned int>(reinterpret_cast<intptr_t>(ImGui::GetIO().Fonts->TexID));
}

void Hud::BeginFrame() {
    // Both backends run before ImGui::NewFrame, which needs the display size, time and input that
    // they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void Hud::EndFrame() {
    // Draws into whatever target is bound, over the 3D view already there.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

namespace {
struct ImRect {
    ImVec2 min, max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};
}  // namespace

// Flips y and divides by the pixel scale. With height 720 and scale 2, a rectangle at (100, 20) of
// 200 x 60 becomes (50, 320) to (150, 350): its upper edge, y = 80, turns into min.y.
static ImRect ToIm(const Rect& r, float scale, int screenHeight) {
    float h = static_cast<float>(screenHeight);
    return {{r.x / scale, (h - r.y - r.height) / scale}, {(r.x + r.width) / scale, (h - r.y) / scale}};
}

namespace {
// A product's picture: its pack's outline in the body's colour with caps, lids and bands in the
// accent, a dark rim so a white pack reads on a white panel, and the short name across the body
// in an ink chosen for the body's colour, ringed with the other ink so it reads on any colour.
void DrawPackIcon(ImDrawList& dl, ImRect r, const Sprite& sprite, Color body, ImFont* font) {
    Color accent = sprite.accent.value_or(Scaled(body, 0.65f));
    accent.a *= body.a;
    const Color rim{0.1f, 0.1f, 0.12f, 0.85f * body.a};
    const Color metal{0.78f, 0.8f, 0.82f, body.a};
    const float side = std::min(r.width(), r.height());
    const ImVec2 c{(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f};
    const float top = c.y - side * 0.46f, bottom = c.y + side * 0.46f;
    const float line = std::max(1.0f, side * 0.025f);
    auto box = [&](float x0, float y0, float x1, float y1, Color col, float round, bool edged = true) {
        dl.AddRectFilled({x0, y0}, {x1, y1}, ToU32(col), round);
        if (edged) dl.AddRect({x0, y0}, {x1, y1}, ToU32(rim), round, 0, line);
    };
    // The body's rectangle, where the name goes.
    float half = side * 0.34f, labelTop = top, labelBottom = bottom;
    const std::string& pack = sprite.pack;
    if (pack == "can") {
        half = side * 0.28f;
        box(c.x - half, top + side * 0.04f, c.x + half, bottom - side * 0.04f, body, side * 0.06f);
        box(c.x - half * 0.92f, top, c.x + half * 0.92f, top + side * 0.07f, metal, side * 0.03f);
        box(c.x - half * 0.92f, bottom - side * 0.07f, c.x + half * 0.92f, bottom, metal, side * 0.03f);
        box(c.x - half, top + side * 0.13f, c.x + half, top + side * 0.2f, accent, 0, false);
        labelTop = top + side * 0.22f;
        labelBottom = bottom - side * 0.1f;
    } else if (pack == "bottle") {
        half = side * 0.25f;
        const float shoulder = top + side * 0.34f;
        box(c.x - half * 0.38f, top, c.x + half * 0.38f, top + side * 0.1f, accent, side * 0.02f);
        box(c.x - half * 0.3f, top + side * 0.09f, c.x + half * 0.3f, shoulder, body, 0);
        dl.AddCircleFilled({c.x, shoulder + half * 0.3f}, half, ToU32(body), 32);
        dl.AddCircle({c.x, shoulder + half * 0.3f}, half, ToU32(rim), 32, line);
        box(c.x - half, shoulder + half * 0.3f, c.x + half, bottom, body, side * 0.05f);
        // Cover the rim of the shoulder's circle inside the body.
        dl.AddRectFilled({c.x - half + line, shoulder + half * 0.3f}, {c.x + half - line, bottom - line}, ToU32(body),
                         side * 0.04f);
        labelTop = shoulder + half * 0.5f;
        labelBottom = bottom - side * 0.05f;
    } else if (pack == "jar") {
        half = side * 0.36f;
        box(c.x - half, top + side * 0.18f, c.x + half, bottom, body, side * 0.1f);
        box(c.x - half * 1.04f, top, c.x + half * 1.04f, top + side * 0.2f, accent, side * 0.04f);
        labelTop = top + side * 0.24f;
    } else if (pack == "bag") {
        half = side * 0.36f;
        box(c.x - half, top + side * 0.06f, c.x + half, bottom - side * 0.06f, body, side * 0.16f);
        box(c.x - half * 0.96f, top, c.x + half * 0.96f, top + side * 0.09f, accent, side * 0.02f);
        box(c.x - half * 0.96f, bottom - side * 0.09f, c.x + half * 0.96f, bottom, accent, side * 0.02f);
        labelTop = top + side * 0.12f;
        labelBottom = bottom - side * 0.12f;
    } else if (pack == "carton") {
        half = side * 0.27f;
        const float roof = top + side * 0.24f;
        box(c.x - half * 0.1f, top, c.x + half * 0.1f, top + side * 0.06f, accent, 0);
        const ImVec2 gable[] = {{c.x - half, roof}, {c.x, top + side * 0.05f}, {c.x + half, roof}};
        dl.AddConvexPolyFilled(gable, 3, ToU32(body));
        dl.AddPolyline(gable, 3, ToU32(rim), 0, line);
        box(c.x - half, roof, c.x + half, bottom, body, side * 0.03f);
        box(c.x - half, roof + side * 0.05f, c.x + half, roof + side * 0.11f, accent, 0, false);
        labelTop = roof + side * 0.12f;
    } else {  // a box
        box(c.x - half, top, c.x + half, bottom, body, side * 0.04f);
        box(c.x - half, top + side * 0.12f, c.x + half, top + side * 0.24f, accent, 0, false);
        labelTop = top + side * 0.26f;
    }
    if (sprite.label.empty() || !font) return;
    // The name as large as fits the body's width (a little inside it) and a third of the picture.
    const float width = half * 2 * 0.92f;
    float size = side * 0.3f;
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, sprite.label.c_str());
    if (extent.x > width && extent.x > 0) {
        size *= width / extent.x;
        extent = font->CalcTextSizeA(size, FLT_MAX, 0, sprite.label.c_str());
    }
    if (size < 4.0f) return;
    const Color ink = Sprite::InkOn(body);
    Color ring = ink.r > 0.5f ? Color{0, 0, 0, 0.55f} : Color{1, 1, 1, 0.55f};
    ring.a *= body.a;
    const ImVec2 at{c.x - extent.x * 0.5f, (labelTop + labelBottom) * 0.5f - extent.y * 0.5f};
    const float o = std::max(1.0f, size * 0.06f);
    for (ImVec2 d : {ImVec2{-o, 0}, ImVec2{o, 0}, ImVec2{0, -o}, ImVec2{0, o}})
        dl.AddText(font, size, {at.x + d.x, at.y + d.y}, ToU32(ring), sprite.label.c_str());
    dl.AddText(font, size, at, ToU32({ink.r, ink.g, ink.b, body.a}), sprite.label.c_str());
}
}  // namespace

void Hud::Draw(const HudInput& input, float pixelScale) {
    // A scale of zero or less becomes 1, as ToIm and DrawText divide by it.
    pixelScale_ = pixelScale > 0 ? pixelScale : 1.0f;
    screenHeight_ = Screen::height;
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    std::vector<const Graphic*> players;
    auto order = Ui::DrawOrder();
    for (Graphic* g : order) {
        // Remembers the graphics whose video DrawGraphic paints, so that DrawVideos does not paint
        // them again on top.
        if (auto* v = g->GetComponent<VideoPlayer>(); v && v->currentFrame()) players.push_back(g);
        // A list item shows only inside its scroll view's viewport.
        std::optional<Rect> clip = Ui::ClipRect(*g);
        if (clip) {
            ImRect c = ToIm(*clip, pixelScale_, screenHeight_);
            // The last argument intersects with the clip already in force instead of replacing it.
            // The pop below uses the same condition, which keeps the stack balanced.
            dl.PushClipRect(c.min, c.max, true);
        }
        DrawGraphic(dl, *g, input);
        if (clip) dl.PopClipRect();
    }
    // DrawVideos stands first because || would skip it whenever the players list is not empty.
    bool videoShown = DrawVideos(dl, players) || !players.empty();
    // A scene with a HUD draws (or hides) its own crosshair.
    DrawCrosshairIfMissing(dl, !order.empty() || videoShown);
    // Last, so the key labels lie over the buttons they belong to.
    DrawBadges(dl, input);
}

namespace {
// An image the HUD paints as one plain rectangle over the whole screen, without any see-through.
// Controls are left out (their colour follows the mouse), and so are pies and part-filled bars.
bool OpaqueOverScreen(const Image& image) {
    const RectTransform* rt = image.rectTransform();
    if (!rt || image.color.a < 1.0f) return false;
    // The sprite's alpha multiplies the image's when drawn, so both must be fully opaque.
    if (image.sprite.color && image.sprite.color->a < 1.0f) return false;
    if (image.type == ImageType::Filled && (image.fillMethod == FillMethod::Radial360 || image.fillAmount() < 1.0f))
        return false;
    const GameObject& go = image.gameObject();
    if (go.GetComponent<Button>() || go.GetComponent<Slider>() || go.GetComponent<Joystick>()) return false;
    if (const Transform* parent = go.transform().parent(); parent && parent->gameObject().GetComponent<Joystick>())
        return false;
    // Compared in screen pixels with y up, and an image that hangs over the edges counts too. Any
    // doubt in this function ends in false, which costs a 3D frame but hides nothing.
    Rect r = rt->ScreenRect();
    return r.x <= 0 && r.y <= 0 && r.x + r.width >= static_cast<float>(Screen::width) &&
           r.y + r.height >= static_cast<float>(Screen::height);
}
}  // namespace

bool Hud::CoversScreen() {
    // Every video frame the HUD shows fills the screen (see DrawGraphic and DrawVideos).
    for (VideoPlayer* v : FindObjectsOfType<VideoPlayer>())
        if (v->isActiveAndEnabled() && v->currentFrame()) return true;
    // Players in the draw order are asked again without the active test, because DrawGraphic makes
    // no such test either.
    for (const Graphic* g : Ui::DrawOrder()) {
        if (auto* v = g->GetComponent<VideoPlayer>(); v && v->currentFrame()) return true;
        if (auto* image = dynamic_cast<const Image*>(g); image && OpaqueOverScreen(*image)) return true;
    }
    return false;
}

void Hud::DrawGraphic(ImDrawList& dl, const Graphic& g, const HudInput& input) {
    // A video with a frame takes the place of its graphic. Without one, the image or text on the
    // same object is drawn as usual.
    if (auto* v = g.GetComponent<VideoPlayer>()) {
        if (const VideoFrame* frame = v->currentFrame()) {
            DrawVideoFrame(dl, *frame, *v, regular_, bold_, ImGui::GetIO().DisplaySize);
            return;
        }
    }
    if (auto* image = dynamic_cast<const Image*>(&g))
        DrawImage(dl, *image, input);
    else if (auto* text = dynamic_cast<const Text*>(&g))
        DrawText(dl, *text);
}

void Hud::DrawImage(ImDrawList& dl, const Image& image, const HudInput& input) {
    const RectTransform* rt = image.rectTransform();
    if (!rt) return;
    ImRect r = ToIm(rt->ScreenRect(), pixelScale_, screenHeight_);
    if (r.width() <= 0 || r.height() <= 0) return;
    Color c = image.color;
    if (image.sprite.color) {
        Color s = *image.sprite.color;
        c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
    }
    const GameObject& go = image.gameObject();
    const Button* button = go.GetComponent<Button>();
    const Slider* slider = go.GetComponent<Slider>();
    const Joystick* stick = go.GetComponent<Joystick>();
    if (button || slider) {
        if (!(button ? button->IsInteractable() : slider->IsInteractable())) {
            c = Scaled(c, 0.5f);
            c.a *= 0.6f;
        } else if (input.hovered == &go) {
            c = input.pressing ? Scaled(c, 0.8f) : Lighter(c, 0.15f);
        }
    }
    if (c.a <= 0.0f) return;
    // The on-screen joystick is a touch screen's: with keys, mouse or a pad it is not drawn (it
    // still takes a drag there), and it shows from the first touch on.
    if (Input::lastDevice() != InputDevice::Touch) {
        const Transform* parent = go.transform().parent();
        if (stick || (parent && parent->gameObject().GetComponent<Joystick>())) return;
    }
    if (!image.sprite.pack.empty()) {
        DrawPackIcon(dl, r, image.sprite, c, bold_);
        return;
    }
    const float shortSide = std::min(r.width(), r.height());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    bool coversScreen = r.width() >= display.x * 0.95f && r.height() >= display.y * 0.95f;
    float rounding = coversScreen || shortSide < 6 ? 0.0f : std::min(shortSide * 0.18f, 16.0f);

    if (stick) {
        ImVec2 centre{(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f};
        dl.AddCircleFilled(centre, shortSide * 0.5f, ToU32(c), 48);
        dl.AddCircle(centre, shortSide * 0.5f, ToU32({1, 1, 1, 0.35f * c.a}), 48, 2.0f);
        return;
    }
    // The knob of an on-screen joystick follows its deflection (and the keyboard's).
    if (const Transform* parent = go.transform().parent()) {
        if (const Joystick* owner = parent->gameObject().GetComponent<Joystick>()) {
            ImRect base = ToIm(owner->area() ? owner->area()->ScreenRect() : Rect{}, pixelScale_, screenHeight_);
            Vector2 d = owner->Direction() + input.keyboardMove;
            float m = d.magnitude();
            if (m > 1) d = d / m;
            float reach = (std::min(base.width(), base.height()) - shortSide) * 0.5f;
            ImVec2 centre{(r.min.x + r.max.x) * 0.5f + d.x * reach, (r.min.y + r.max.y) * 0.5f - d.y * reach};
            dl.AddCircleFilled(centre, shortSide * 0.5f, ToU32(c), 40);
            return;
        }
    }

    if (slider) {
        // Track, the filled part up to the value, and a round handle.
        float t = Mathf::Clamp01(slider->normalizedValue());
        float mid = (r.min.y + r.max.y) * 0.5f;
        float half = std::max(r.height() * 0.2f, 3.0f);
        dl.AddRectFilled({r.min.x, mid - half}, {r.max.x, mid + half}, ToU32(Scaled(c, 0.45f)), half);
        float x = r.min.x + r.width() * t;
        dl.AddRectFilled({r.min.x, mid - half}, {x, mid + half}, ToU32(c), half);
        dl.AddCircleFilled({x, mid}, r.height() * 0.5f, ToU32(Lighter(c, 0.6f)), 32);
        return;
    }

    ImVec2 max = r.max;
    ImVec2 min = r.min;
    ImDrawFlags corners = ImDrawFlags_RoundCornersAll;
    if (image.type == ImageType::Filled) {
        float f = image.fillAmount();
        if (f <= 0.0f) return;
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                max.x = min.x + r.width() * f;
                if (f < 1.0f) corners = ImDrawFlags_RoundCornersLeft;
                rounding = std::min(rounding, r.width() * f * 0.5f);
                break;
            case FillMethod::Vertical:
                min.y = max.y - r.height() * f;
                if (f < 1.0f) corners = ImDrawFlags_RoundCornersBottom;
                rounding = std::min(rounding, r.height() * f * 0.5f);
                break;
            case FillMethod::Radial360: {
                // Clockwise from the top, as a pie.
                ImVec2 centre{(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f};
                const float start = -Mathf::PI * 0.5f;
                dl.PathLineTo(centre);
                dl.PathArcTo(centre, shortSide * 0.5f, start, start + 2 * Mathf::PI * f, 48);
                dl.PathFillConvex(ToU32(c));
                return;
            }
        }
    }
    dl.AddRectFilled(min, max, ToU32(c), rounding, corners);
    if (button) {
        // A darker lip along the bottom reads as something to press.
        ImVec2 lip{min.x, max.y - std::max(3.0f, r.height() * 0.06f)};
        dl.AddRectFilled(lip, max, ToU32(Scaled(c, 0.7f)), rounding, ImDrawFlags_RoundCornersBottom);
    }
}

void Hud::DrawText(ImDrawList& dl, const Text& text) {
    if (text.text.empty() || text.color.a <= 0.0f) return;
    const RectTransform* rt = text.rectTransform();
    if (!rt) return;
    ImRect r = ToIm(rt->ScreenRect(), pixelScale_, screenHeight_);
    const Canvas* canvas = text.canvas();
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Canvas units to pixels to ImGui units: font size 40 at canvas scale 1.5 and pixel scale 2 is
    // drawn at 30.
    float size = static_cast<float>(text.fontSize) * scale / pixelScale_;
    if (size < 1.0f) return;
    ImFont* font = text.bold ? bold_ : regular_;
    auto lines = WrapText(font, size, r.width(), text.text);
    const float lineHeight = size * 1.15f;
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    // AlignY is the share of the spare height left above the block. When the text is taller than
    // its box the spare height is negative, and the block overhangs by the same shares.
    float y = r.min.y + (r.height() - blockHeight) * AlignY(text.alignment);
    Color c = text.color;
    // Fades a label along with the disabled control it sits on.
    if (DisabledControlAbove(text.gameObject())) c.a *= 0.55f;
    // Light text gets a faint shadow so it reads over the 3D view too.
    bool light = c.r + c.g + c.b > 1.8f;
    // The offset grows with the text, 3 units at size 60, but is never under one unit, or small
    // text would lose its shadow.
    float shadow = std::max(1.0f, size * 0.05f);
    for (const TextLine& line : lines) {
        float x = r.min.x + (r.width() - line.width) * AlignX(text.alignment);
        if (light)
            dl.AddText(font, size, {x + shadow, y + shadow}, ToU32({0, 0, 0, 0.35f * c.a}), line.begin, line.end);
        dl.AddText(font, size, {x, y}, ToU32(c), line.begin, line.end);
        y += lineHeight;
    }
}

void Hud::DrawBadges(ImDrawList& dl, const HudInput& input) {
    for (const KeyBadge& b : input.badges) {
        const RectTransform* rt = b.button->GetComponent<RectTransform>();
        // A badge is placed by its button's rectangle; a button without one gets no label.
        if (!rt) continue;
        ImRect r = ToIm(rt->ScreenRect(), pixelScale_, screenHeight_);
        // The label takes 22% of the button's height within fixed bounds: a height of 60 gives
        // 13.2, and anything under 50 gives 11.
        float size = std::clamp(r.height() * 0.22f, 11.0f, 22.0f);
        ImVec2 textSize = bold_->CalcTextSizeA(size, FLT_MAX, 0, b.key.c_str());
        float pad = size * 0.3f;
        ImVec2 min{r.min.x + pad * 0.6f, r.min.y + pad * 0.6f};
        ImVec2 max{min.x + textSize.x + pad * 2, min.y + textSize.y + pad * 0.8f};
        dl.AddRectFilled(min, max, IM_COL32(20, 24, 30, 190), size * 0.3f);
        dl.AddText(bold_, size, {min.x + pad, min.y + pad * 0.4f}, IM_COL32(255, 255, 255, 235), b.key.c_str());
    }
}

void Hud::DrawCrosshairIfMissing(ImDrawList& dl, bool sceneHasOne) {
    if (sceneHasOne) return;
    ImVec2 c{ImGui::GetIO().DisplaySize.x * 0.5f, ImGui::GetIO().DisplaySize.y * 0.5f};
    // The dark disc is a little larger than the light one, leaving a rim that keeps the dot
    // visible on bright ground.
    dl.AddCircleFilled(c, 3.5f, IM_COL32(0, 0, 0, 110), 16);
    dl.AddCircleFilled(c, 2.5f, IM_COL32(255, 255, 255, 230), 16);
}

// Returns true when it has painted a video itself; those already drawn with the HUD do not count,
// which is why Draw also looks at its own list.
bool Hud::DrawVideos(ImDrawList& dl, const std::vector<const Graphic*>& drawnPlayers) {
    bool any = false;
    // Players that are not part of the HUD show on top of everything.
    for (VideoPlayer* v : FindObjectsOfType<VideoPlayer>()) {
        if (!v->isActiveAndEnabled()) continue;
        const VideoFrame* frame = v->currentFrame();
        if (!frame) continue;
        // Compared by game object, since the list holds graphics and this loop holds players.
        bool drawn = std::any_of(drawnPlayers.begin(), drawnPlayers.end(),
                                 [v](const Graphic* g) { return &g->gameObject() == &v->gameObject(); });
        if (!drawn) {
            DrawVideoFrame(dl, *frame, *v, regular_, bold_, ImGui::GetIO().DisplaySize);
            any = true;
        }
    }
    return any;
}

}  // namespace desktop
