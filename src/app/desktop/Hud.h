#pragma once
// The HUD drawn from the UI model with Dear ImGui: every graphic of Ui::DrawOrder() at its
// RectTransform::ScreenRect(), so a panel added to the layout appears without code here. Also the
// playing videos, the key badges on buttons, and the crosshair when the scene has none.

#include <map>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"

struct SDL_Window;
struct ImFont;
struct ImDrawList;
union SDL_Event;

namespace desktop {

// A key shown on a button it presses.
struct KeyBadge {
    const engine::GameObject* button;
    std::string key;
};

// What the HUD needs from the controls this frame.
struct HudInput {
    engine::Vector2 keyboardMove;  // W A S D, shown on the joystick's knob
    std::vector<KeyBadge> badges;
    const engine::GameObject* hovered = nullptr;  // the control under the mouse
    bool pressing = false;                        // the primary button is held
};

class Hud {
public:
    // Sets up Dear ImGui over the window's GL context and loads the fonts.
    bool Init(SDL_Window* window, void* glContext);
    void Shutdown();

    // ImGui sees the event first; true when it wants it (its settings window is under the mouse).
    bool ProcessEvent(const SDL_Event& e);
    bool WantsMouse() const;
    bool WantsKeyboard() const;

    // True when what the HUD draws this frame hides the whole 3D view: a video's frame, or an
    // image stretched over the screen in full opacity (the intro video and its black backdrop).
    // The front end then leaves the view undrawn.
    static bool CoversScreen();

    void BeginFrame();
    // Draws the HUD model; `pixelScale` turns the model's pixels into ImGui's window units.
    void Draw(const HudInput& input, float pixelScale);
    void EndFrame();

    ImFont* labelFont() const { return regular_; }
    unsigned int atlasTexture() const;

private:
    void DrawGraphic(ImDrawList& dl, const engine::Graphic& g, const HudInput& input);
    void DrawImage(ImDrawList& dl, const engine::Image& image, const HudInput& input);
    void DrawText(ImDrawList& dl, const engine::Text& text);
    void DrawBadges(ImDrawList& dl, const HudInput& input);
    void DrawCrosshairIfMissing(ImDrawList& dl, bool sceneHasOne);
    // Players outside the HUD; true when one was drawn.
    bool DrawVideos(ImDrawList& dl, const std::vector<const engine::Graphic*>& drawnPlayers);

    bool initialised_ = false;
    ImFont* ui_ = nullptr;       // the settings window
    ImFont* regular_ = nullptr;  // HUD texts and world labels
    ImFont* bold_ = nullptr;
    float pixelScale_ = 1.0f;
    int screenHeight_ = 720;
};

}  // namespace desktop
