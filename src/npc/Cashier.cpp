#include "npc/Cashier.h"

#include "platform/json.h"

void Cashier::DescribeState(nlohmann::ordered_json& o) const {
    o["cashier"] = firstPos ? "to offer spot" : "walking";
}
