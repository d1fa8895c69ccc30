// The day-end button and the day's summary panel.

#include "game/StoredKeys.h"
#include "game/UIManager.h"

using namespace engine;

void UIManager::ActiveDayEndButton() {
    if (!dayEndButton) return;
    GameObject& button = dayEndButton->gameObject();
    if (button.activeSelf()) return;
    // The pointing hint (the button's first child) comes with the button the first time only.
    Transform* hint = button.transform().GetChild(0);
    if (keys::Get(keys::endday1) != 0) {
        if (hint) hint->gameObject().SetActive(false);
    } else {
        if (hint) hint->gameObject().SetActive(true);
        keys::Set(keys::endday1, 1);
    }
    button.SetActive(true);
}

void UIManager::DeactivateDayEndButton() {
    if (dayEndButton && dayEndButton->gameObject().activeSelf()) dayEndButton->gameObject().SetActive(false);
}

void UIManager::EnableDaycomplete() {
    if (dayEndPanel) dayEndPanel->SetActive(true);
}

void UIManager::HideDayEndPanel() {
    if (dayEndPanel) dayEndPanel->SetActive(false);
}
