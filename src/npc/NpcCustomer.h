#pragma once
// A customer, from entry to exit. Its walking and shopping come with the customer behaviour.

#include <vector>

#include "game/Enums.h"
#include "platform/object.h"

class NpcCustomer : public engine::Component {
public:
    enums::CustomerState customerState = enums::CustomerState::Shoping;
    engine::Ref<engine::Transform> target;
    std::vector<engine::Ref<engine::GameObject>> boughtProducts;
    float _money = 0;

    // Its state ("customer") and what it has taken ("basket").
    void DescribeState(nlohmann::ordered_json& out) const override;
};
