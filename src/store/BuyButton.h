#pragma once
// The direct-buy button: orders one box (9 units) or one furniture piece at once, without the
// cart. The price is taken from the cash when pressed; after the delivery wait the item is
// brought straight to its drop point. While an order of the button is on its way the button
// rests, so one press is one order.

#include <string>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

class BuyButton : public engine::Component {
public:
    const engine::FieldTable* BindableFields() const override;

    engine::Prefab product;            // what it orders
    engine::Ref<engine::Text> _price;  // shows the order price, "27$"
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> icon;  // the product's icon
    float productPrice = 0;           // the order price, worked out when the button starts
    bool isFurniture = false;
    // What it orders, by template name, when the scene gives a name rather than a template.
    std::string productName;
    // A furniture piece's price when the catalogue has no row of its name.
    float piecePrice = 0;

    static constexpr int kBoxUnits = 9;
    static constexpr int kEnergyPrice = 2;

    void Start() override;
    void OnDestroy() override;
    void DescribeState(nlohmann::ordered_json& out) const override;

    // Pays and starts the wait; nothing happens unless the cash exceeds the price.
    void Buy();
    // One box, or one piece, at the catalogue's cost; never negative.
    float OrderPrice() const;

private:
    // The wait and the delivery; run by the game controller, so closing the computer's panel
    // does not lose an order already paid for.
    engine::Routine Deliver(engine::Prefab product, bool furniture);
    // The order is here: the button can be pressed again and the box or piece is delivered.
    static void Arrive(const engine::Ref<BuyButton>& self, const engine::Prefab& product, bool furniture);
};
