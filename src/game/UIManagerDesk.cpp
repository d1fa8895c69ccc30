// The counter's controls on the HUD: the leave button and the joystick.

#include "game/UIManager.h"

// The counter's controls come with the docking.
void UIManager::ShowButtonLeaveDesk() {}
void UIManager::HideButtonLeaveDesk() {}
void UIManager::ShowLeaveButtonChild() {}
void UIManager::EnableController() {}
