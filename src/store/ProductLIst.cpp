#include "store/ProductLIst.h"

#include <algorithm>
#include <cmath>

#include "game/StoredKeys.h"

using namespace engine;

// Every lookup is a linear scan of the authored rows, comparing template names exactly.

Sprite ProductLIst::GetProductSprite(const std::string& name) const {
    for (auto& row : products)
        if (row.productPrefab.name() == name) return row.productSprite;
    return {};
}

std::string ProductLIst::GetProductDisplayName(const std::string& name) const {
    for (auto& row : products)
        if (row.productPrefab.name() == name) return row.displayName.empty() ? name : row.displayName;
    return name;
}

float ProductLIst::GetProductXP(const std::string& name) const {
    for (auto& row : products)
        if (row.productPrefab.name() == name) return row.productXP;
    return 0;
}

float ProductLIst::GetProductOriginalPrice(const std::string& name) const {
    for (auto& row : products)
        if (row.productPrefab.name() == name) return row.productOriginalPrice;
    return 0;
}

float ProductLIst::GetProductMarketPrice(const std::string& name) const {
    for (auto& row : products)
        if (row.productPrefab.name() == name) return row.productMarketPrice;
    return 0;
}

float ProductLIst::GetProductPickedPrice(const std::string& name) const {
    // The last matching row wins; all matching rows share one stored key.
    float price = 0;
    for (auto& row : products) {
        if (row.productPrefab.name() != name) continue;
        price = keys::Get(keys::PREF_PICKED_PRICE(name), row.productPickedPrice);
        // A damaged stored price (not a number, negative) reads as the row's default.
        if (!std::isfinite(price) || price < 0) price = row.productPickedPrice;
    }
    return price;
}

void ProductLIst::SaveProProductPickedPrice(const std::string& name, float value) {
    // A price is never stored negative or not a number.
    if (!std::isfinite(value)) return;
    value = std::max(0.0f, value);
    for (auto& row : products) {
        if (row.productPrefab.name() != name) continue;
        row.productPickedPrice = value;
        keys::Set(keys::PREF_PICKED_PRICE(name), value);
    }
}

std::string ProductLIst::PickedPriceKey(const std::string& name) {
    return keys::PREF_PICKED_PRICE(name).name;
}
