#pragma once
// A walking cashier offered for hire (for cash, or after a rewarded ad).

#include "platform/object.h"

class Cashier : public engine::Component {
public:
    // Walk to the offer spot.
    bool firstPos = false;
    // The offer was turned down or ended: walk away.
    void Reject() {}
};
