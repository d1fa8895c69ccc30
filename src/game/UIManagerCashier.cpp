// The HUD's side of the hired cashier: the hiring panel the candidates share, and the shift's
// time left while a cashier stands at the counter.

#include "game/UIManager.h"
#include "npc/Cashier.h"

using namespace engine;

void UIManager::GiveHiringPanelTo(Cashier& c) {
    if (!c.hiringPanel) c.hiringPanel = hiringPanel;
    if (!c.hire) c.hire = hireButton;
    if (!c.rejectButton) c.rejectButton = hireRejectButton;
    if (!c.closeButton) c.closeButton = hireCloseButton;
    if (!c.notEnoughMoney) c.notEnoughMoney = hireNotEnoughMoney;
    if (!c.objectiveText) c.objectiveText = hireObjectiveText;
    if (!c.costText) c.costText = hireCostText;
}

void UIManager::ShowCashierShift(bool shown) {
    if (cashierShift && cashierShift->activeSelf() != shown) cashierShift->SetActive(shown);
}

void UIManager::SetCashierShiftText(const std::string& text) {
    if (cashierShiftText && cashierShiftText->text != text) cashierShiftText->text = text;
}
