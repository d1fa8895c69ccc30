#pragma once
// What a pad's buttons do in the game, on the HUD model alone (no window): the d-pad moves a
// highlight between the buttons and sliders on screen and A presses the highlighted one; every
// other button gives its named actions (content/HudActions.h: Start pauses and resumes, B backs
// out, A without a highlight uses). The sticks are the controls' (Controls.cpp).

#include "app/desktop/Pad.h"
#include "platform/object.h"

namespace desktop {

class PadControls {
public:
    // Carries out one frame's presses. `settingsOpen`: the desktop's settings window, which B
    // and Start close (and Start opens where there is no pause menu).
    void Apply(const PadFrame& f, bool& settingsOpen);
    // The d-pad's button, or null.
    engine::GameObject* highlight() const;

private:
    void MoveHighlight(engine::Vector2 direction);
    bool PressHighlighted();
    engine::Ref<engine::GameObject> highlight_;
};

}  // namespace desktop
