#include "npc/NpcCustomer.h"

#include "platform/json.h"

// The walking and shopping come with the customer behaviour; until then a customer stands still.

void NpcCustomer::OnEnable() {}
void NpcCustomer::Update() {}
void NpcCustomer::ResetDistination(int, int) {}
void NpcCustomer::GetProduct() {}
void NpcCustomer::GoNextSection() {}
void NpcCustomer::GotoShelf() {}
void NpcCustomer::GoNextShelf() {}
void NpcCustomer::GotoCashier() {}
void NpcCustomer::Leave() {}

bool NpcCustomer::IsArrived() const {
    const engine::Vector3 p = transform().position();
    return p.x == target.x && p.z == target.z;
}

void NpcCustomer::Pay() {}
void NpcCustomer::UnPay() {}
void NpcCustomer::Grin() {}
void NpcCustomer::Normal() {}
void NpcCustomer::Approval() {}
void NpcCustomer::Setleave() {}
void NpcCustomer::ProductsRemoval() {}
void NpcCustomer::ParentSet() {}

void NpcCustomer::DescribeState(nlohmann::ordered_json& o) const {
    o["customer"] = enums::Name(customerState);
    engine::Json::Value basket = engine::Json::Value::array();
    for (auto& p : boughtProducts)
        if (p) basket.push_back(p->name);
    o["basket"] = std::move(basket);
}
