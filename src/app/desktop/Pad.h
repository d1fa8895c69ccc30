#pragma once
// Game pads through SDL's game-controller API: every pad plugged in (at the start or while
// playing) is opened, one pulled out is closed, and each frame reads the sticks, with their dead
// zone taken out, and the buttons that went down since the last frame. What the buttons do is
// the controls' business (Controls.cpp); which actions they give is the actions' table.

#include <array>
#include <vector>

#include "platform/math.h"

union SDL_Event;
struct _SDL_GameController;

namespace desktop {

enum class PadButton {
    A,
    B,
    X,
    Y,
    LeftShoulder,
    RightShoulder,
    LeftTrigger,
    RightTrigger,
    Back,
    Start,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

// What a pad gave since the last frame.
struct PadFrame {
    engine::Vector2 move;            // left stick: x right, y forward, each -1 ... 1, 0 inside the dead zone
    engine::Vector2 look;            // right stick: x right, y up
    std::vector<PadButton> pressed;  // went down since the last frame, in the order above
    std::array<bool, static_cast<size_t>(PadButton::Count)> held{};
    bool used = false;  // a stick out of its dead zone or a button down
};

// The four below need no SDL (PadControls.cpp has them).
// The name a hint on the HUD gives a pad button ("A", "RT", ...).
const char* PadButtonLabel(PadButton b);
// The named actions a pad button gives (content/HudActions.h), tried in order (the first that
// presses something does); empty for the d-pad, which the controls handle themselves.
const std::vector<const char*>& PadButtonActions(PadButton b);
// A stick's reading (-32768 ... 32767 per axis) with the dead zone taken out, rescaled to 0 ... 1.
engine::Vector2 StickValue(int x, int y);

// The d-pad's highlight: the index of the button (by its centre on screen) a press that way moves
// to from `current`: the nearest that way, a step across the way counting double; `current` when
// none lies that way. With no current button (-1) it is the one nearest `middle`; -1 when there
// are no buttons.
int NextInDirection(const std::vector<engine::Vector2>& centres, int current, engine::Vector2 direction,
                    engine::Vector2 middle);

class Pad {
public:
    // Starts SDL's game-controller part and opens the pads already plugged in; false without it.
    bool Init();
    void Shutdown();
    ~Pad() { Shutdown(); }

    // Pads plugged in or pulled out.
    void Handle(const SDL_Event& e);
    // The sticks of the first pad that is out of its dead zone, and the buttons of every pad.
    PadFrame Poll();
    int connected() const { return static_cast<int>(pads_.size()); }

private:
    void OpenDevice(int deviceIndex);
    bool started_ = false;
    std::vector<_SDL_GameController*> pads_;
    std::array<bool, static_cast<size_t>(PadButton::Count)> wasHeld_{};
};

}  // namespace desktop
