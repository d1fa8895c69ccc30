#include "npc/Money.h"

// Handing the cash over comes with the checkout payment.
void Money::OnPointerClick(const engine::PointerEventData&) {}
void Money::MoneyPayCashier() {}
