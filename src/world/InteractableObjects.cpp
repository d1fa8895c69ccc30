#include "world/InteractableObjects.h"

#include "platform/json.h"

namespace {
engine::Json::Value Names(const std::vector<engine::Ref<engine::GameObject>>& objects) {
    engine::Json::Value out = engine::Json::Value::array();
    for (auto& o : objects)
        if (o) out.push_back(o->name);
    return out;
}
}  // namespace

void InteractableObjects::DescribeState(nlohmann::ordered_json& o) const {
    o["type"] = enums::Name(type);
    switch (type) {
        case enums::Type::Shelf:
            o["products"] = Names(productPlacedShelf);
            o["slots"] = productsPlaceHolderShelf.size();
            break;
        case enums::Type::box:
            o["product"] = _mainProduct ? _mainProduct.name() : "";
            o["products"] = Names(productPlacedBox);
            o["open"] = open;
            break;
        case enums::Type::desk:
            o["queue"] = Names(customersDesk);
            o["serving"] = targetCustomer ? targetCustomer->name : "";
            break;
        case enums::Type::board:
            o["open"] = openBoard && openBoard->activeSelf();
            break;
        default:
            break;
    }
}
