#pragma once
// The product catalogue: one row per product the store can stock, in authored order, and the
// player's selling prices kept in the stored settings.

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

// One catalogue row.
struct ItemList {
    engine::Prefab productPrefab;  // its name is the product name: the product's key everywhere
    engine::Sprite productSprite;
    float productOriginalPrice = 0;  // purchase cost of one unit
    float productMarketPrice = 0;    // what customers judge the selling price against
    float productPickedPrice = 0;    // default selling price; follows the player's choice
    float productXP = 0;             // experience for each unit sold
    std::string displayName = {};    // what the player reads; empty: the product name
};

class ProductLIst {
public:
    std::vector<ItemList> products;

    engine::Sprite GetProductSprite(const std::string& name) const;
    // The name the player reads for a product: the row's display name, else the product name
    // itself (also for a name not in the catalogue).
    std::string GetProductDisplayName(const std::string& name) const;
    float GetProductXP(const std::string& name) const;
    float GetProductOriginalPrice(const std::string& name) const;
    float GetProductMarketPrice(const std::string& name) const;
    // The stored selling price, or the row's default when none is stored; 0 for an unknown name.
    float GetProductPickedPrice(const std::string& name) const;
    // Sets the selling price of every row of that name and stores it.
    void SaveProProductPickedPrice(const std::string& name, float value);

    // The stored-settings key of a product's selling price.
    static std::string PickedPriceKey(const std::string& name);
};
