#include "npc/CreditCard.h"

// Handing the card over comes with the checkout payment.
void CreditCard::OnPointerClick(const engine::PointerEventData&) {}
void CreditCard::CashierHandlingMoney() {}
