#pragma once
// One orderable item of the computer's pages: a product (delivered as boxes of 9 units) or a
// furniture piece, with its icon (child 0), its price (child 2), a quantity set with plus and
// minus, and an add-to-cart button that rests for half a second after making a new cart row.

#include <string>

#include "platform/object.h"
#include "platform/ui.h"

class StoreHandling;

class ProductsBuying : public engine::Component {
public:
    const engine::FieldTable* BindableFields() const override;

    engine::Prefab product;                    // what it orders; its name is the product name
    engine::Prefab info;                       // the template of a cart row
    engine::Ref<engine::Transform> infoPanel;  // where cart rows are made
    engine::Ref<engine::Button> buyButton;
    bool isFurniture = false;
    engine::Ref<engine::Text> quantityText;
    engine::Ref<StoreHandling> store;
    // A furniture piece's price when the catalogue has no row of its name.
    float piecePrice = 0;
    // The licence that makes it orderable; 0: orderable from the start.
    int licence = 0;

    // The quantity one press of plus can reach: far above any order, far below an overflow.
    static constexpr int kMaxQuantity = 9999;
    static constexpr int kBoxUnits = 9;
    static constexpr float kLockSeconds = 0.5f;

    void OnEnable() override;
    void OnDestroy() override;

    void PlusFunctionality();
    void MinusFunctionality();
    void Buy();
    void AddingProduct();
    void Enabler();

    // One box (9 units at the catalogue's cost) or one furniture piece; never negative.
    float OrderPrice() const;
    // The same for any orderable name: a catalogue row makes it a box (or a piece priced by its
    // row), else a furniture piece costs `piecePrice`; 0 for anything else or a price that is no
    // number.
    static float OrderPriceOf(const std::string& name, bool isFurniture, float piecePrice);
    int Quantity() const { return quantity_; }
    std::string ProductName() const { return product ? product.name() : std::string(); }
    // The name the player reads: the catalogue's display name of a product, a piece's own name.
    std::string DisplayName() const;

private:
    int quantity_ = 1;
    void SetQuantity(int q);
    engine::Sprite Icon() const;
};
