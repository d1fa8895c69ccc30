#pragma once
// The cash a customer holds out at the checkout: a tap hands it over and opens the change panel.

#include "platform/object.h"

class Money : public engine::Component {
public:
    void OnPointerClick(const engine::PointerEventData& data) override;
    // The hired cashier takes the cash.
    void MoneyPayCashier();
};
