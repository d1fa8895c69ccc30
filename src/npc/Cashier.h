#pragma once
// A walking cashier offered for hire (for cash, or after a rewarded ad).

#include "platform/object.h"

class Cashier : public engine::Component {
public:
    // Walk to the offer spot.
    bool firstPos = false;
    // The cash fee of hiring this candidate.
    float cost = 0;
    // The offer was turned down or ended: walk away.
    void Reject() {}

    // Where it walks ("cashier").
    void DescribeState(nlohmann::ordered_json& out) const override;
};
