/*
 * Turns drag deltas into view rotation and reports their unscaled length to the game manager.
 * dragValue keeps the last scaled delta until an Update after the drag ends.
 */
#include "player/UI_Drag_New.h"

#include "game/GameManager.h"
#include "platform/ui.h"
#include "player/FirstPersonLook.h"

using namespace engine;

void UI_Drag_New::Update() {
    if (!isDraging) dragValue = Vector2::zero();
}

void UI_Drag_New::OnDrag(const PointerEventData& data) {
    isDraging = true;
    dragValue = data.delta / dragValueDivider;
    if (FPL) FPL->RotateWithTouch(dragValue);
    if (auto* gm = GameManager::instance.get()) gm->LookDragged(data.delta.magnitude());
}

void UI_Drag_New::OnEndDrag(const PointerEventData&) {
    isDraging = false;
}
