// The counter's controls on the HUD: the leave button and the joystick.

#include "game/UIManager.h"

using namespace engine;

namespace {
void Show(const Ref<GameObject>& go, bool visible) {
    if (go && go->activeSelf() != visible) go->SetActive(visible);
}
bool Shown(const Ref<GameObject>& go) {
    return go && go->activeSelf();
}
}  // namespace

void UIManager::ShowButtonLeaveDesk() {
    Show(_leaveButton, true);
}

void UIManager::HideButtonLeaveDesk() {
    Show(_leaveButton, false);
}

void UIManager::ShowLeaveButtonChild() {
    if (!_leaveButton) return;
    // While a payment panel is open only the hint shows.
    if (!Shown(_leaveButton) && !Shown(_cashierChange) && !Shown(_cashierCard)) ShowButtonLeaveDesk();
    Transform& button = _leaveButton->transform();
    if (button.childCount() > 0) {
        GameObject& hint = button.GetChild(0)->gameObject();
        if (!hint.activeSelf()) hint.SetActive(true);
    }
}

void UIManager::EnableController() {
    Show(_joyStick, true);
}
