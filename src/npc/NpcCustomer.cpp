#include "npc/NpcCustomer.h"

#include "platform/json.h"

void NpcCustomer::DescribeState(nlohmann::ordered_json& o) const {
    o["customer"] = enums::Name(customerState);
    engine::Json::Value basket = engine::Json::Value::array();
    for (auto& p : boughtProducts)
        if (p) basket.push_back(p->name);
    o["basket"] = std::move(basket);
}
