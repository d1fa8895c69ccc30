#pragma once
// The card a customer holds out at the checkout: a tap opens the card terminal's keypad.

#include "platform/object.h"

class CreditCard : public engine::Component {
public:
    void OnPointerClick(const engine::PointerEventData& data) override;
    // The hired cashier takes the card.
    void CashierHandlingMoney();
};
