// The payment panels: the cash-change panel with its denominations, the card keypad.

#include "game/UIManager.h"

// The panels come with the checkout payment.
void UIManager::ShowChnagePanel() {}
void UIManager::HideChnagePanel() {}
void UIManager::ShowCardPanel() {}
void UIManager::HideCardPanel() {}
void UIManager::SetMethodPayementCash() {}
void UIManager::SetMethodPayementCard() {}
void UIManager::AddNumber(const std::string&) {}
void UIManager::DeleteOneNumber() {}
void UIManager::ResetCardTotal() {}
std::string UIManager::GetCardTotal() const {
    return textCardTotal ? textCardTotal->text : std::string();
}
std::string UIManager::GetCashierTotal() const {
    return textTotalCashierCard ? textTotalCashierCard->text : std::string();
}
float UIManager::GetCardTotalFloat(bool* ok) const {
    if (ok) *ok = false;
    return 0.0f;
}
void UIManager::GiveColor(float, float) {}
void UIManager::SetTextValueRecieved(float) {}
void UIManager::SetTextValueTotal(float) {}
void UIManager::SetTextValueTotalCard(float) {}
void UIManager::SetTextValueChange(float) {}
void UIManager::SetTextValueGive(float) {}
