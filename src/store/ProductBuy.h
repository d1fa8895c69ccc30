#pragma once
// The component on every product object: the scan step at the checkout. A scan takes the
// product out of the customer's basket, adds its selling price to the bill at once, flies it to
// the bagging point and, a second later, grants its experience and removes it.

#include "platform/object.h"

class ProductBuy : public engine::Component {
public:
    // The product belongs in a fridge, not on a rack.
    bool isFridgeProduct = false;

    void OnEnable() override;
    // A tap on the product scans it; taps reach it only while its collider is on.
    void OnPointerClick(const engine::PointerEventData& data) override;

    // The player's scan: bill, flight to the bagging point, experience and removal after 1 s.
    engine::Routine CheckProduct();
    // The hired cashier's scan: the same first steps, then Destroyer after 1 s; no sound and no
    // tutorial count.
    void ProductCheck();
    void Destroyer();
    // Grants the product's experience and moves the level bar.
    void Helper();
    // The product has been scanned: it is sold, on its way to the bagging point.
    bool scanned() const { return scanned_; }

private:
    // Collider off, out of the basket, price on the bill, flight to the bagging point.
    void ScanFirstSteps();
    bool scanned_ = false;
};
