#pragma once
// The cashier standing behind the counter while one is hired.

#include "platform/object.h"
#include "platform/ui.h"

class CashierStanding : public engine::Component {
public:
    // Shows the shift's remaining time.
    engine::Ref<engine::Text> timeText;
    void TakeMoney() {}
};
