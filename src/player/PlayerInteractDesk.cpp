// Serving at the counter: docking the camera behind it and leaving it.

#include "player/PlayerInteract.h"

using namespace engine;

// Docking comes with the checkout counter.
void PlayerInteract::InteractDesk() {}
void PlayerInteract::FocusCam() {}
void PlayerInteract::UnFocusCam() {}
Routine PlayerInteract::Unfocus() {
    co_return;
}
