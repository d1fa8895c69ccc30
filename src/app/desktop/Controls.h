#pragma once
// Keyboard, mouse and game pads onto the game's input model: W A S D (or the keys the player chose)
// and the left stick on the "Horizontal" and "Vertical" axes, look drags (the mouse, the right
// stick) sent to the HUD object "LookSurface", the wheel on the scroll value, clicks on the HUD
// through the screen pointer events (the same path tests use), clicks on the world as taps on the
// object under the mouse, and keys and pad buttons that give the named actions the HUD's elements
// answer (content/HudActions.h). The d-pad moves a highlight between the buttons on screen and A
// presses it; Esc and Start open the pause menu. The HUD's hints name the keys or the pad's
// buttons, after the device last used.

#include <functional>
#include <string>
#include <vector>

#include "app/desktop/Fingers.h"
#include "app/desktop/Hud.h"
#include "app/desktop/Pad.h"
#include "app/desktop/PadControls.h"
#include "platform/math.h"
#include "platform/object.h"

union SDL_Event;

namespace desktop {

class Window;
struct DesktopSettings;

class Controls {
public:
    Controls(Window& window, Hud& hud, DesktopSettings& settings);

    // The ray through a screen point (model pixels, origin bottom-left) of the view drawn.
    std::function<engine::Ray(engine::Vector2)> screenRay;

    void Handle(const SDL_Event& e);
    // Sends what built up since the last frame: the axes, one pointer move, one look drag, the
    // pad's presses. `dt`: the frame's real seconds (the right stick turns the view per second).
    void BeginFrame(float dt = 1.0f / 60.0f);
    // Starts the pads (the desktop; a screenshot run has none).
    void EnablePads() { pad_.Init(); }

    HudInput hudInput() const;
    bool settingsOpen = false;
    bool quitRequested = false;
    bool screenshotRequested = false;  // F12
    bool padLastUsed() const { return padLastUsed_; }

private:
    engine::Vector2 ToModel(int x, int y) const;
    void Escape();
    void LeftDown(engine::Vector2 at);
    void LeftUp(engine::Vector2 at);
    void TapWorld(engine::Vector2 at);
    void BeginLook(engine::Vector2 at, int button);
    void EndLook();
    void SetMouseLook(bool on);
    void UpdateAxes();
    void PadFrameStep(const PadFrame& f, float dt);
    void PauseOrBack();
    // The actions a key gives, in the table's order, and a press of the first that reaches an element.
    std::vector<const char*> ActionsOf(int key) const;
    bool PressKey(int key);

    // A touch screen's first finger comes as the mouse (SDL's own), the others through fingers_.
    engine::Vector2 FingerToModel(float x, float y) const;
    Fingers fingers_;
    bool mouseFingerDown_ = false;
    int64_t mouseFinger_ = 0;

    Window& window_;
    Hud& hud_;
    DesktopSettings& settings_;

    engine::Vector2 mouse_;  // model pixels
    bool leftDown_ = false;
    bool pressOverHud_ = false;
    engine::Vector2 pressAt_;
    float pressTravel_ = 0;
    bool moveToSend_ = false;

    bool looking_ = false;      // a look drag is going on (right button, or mouse look)
    bool lookAfterAd_ = false;  // the right button went down on a full-screen ad
    bool mouseLook_ = false;    // Tab: the mouse is captured and always looks
    engine::Ref<engine::GameObject> lookTarget_;
    engine::Vector2 lookDelta_;
    int idleLookFrames_ = 0;

    float axisH_ = 0, axisV_ = 0;
    bool axesSet_ = false;

    Pad pad_;
    engine::Vector2 padMove_;
    bool padLook_ = false;  // the look drag going on is the right stick's
    bool padLastUsed_ = false;
    PadControls padControls_;
};

}  // namespace desktop
