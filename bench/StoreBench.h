#pragma once
// What the store-scene benchmarks share.

#include <string>

#include "platform/object.h"
#include "platform/settings.h"
#include "world/InteractableObjects.h"

namespace bench_store {

// Writes the stored contents of every shelf level of the loaded store as full (a rack's levels
// with chips, a fridge's with milk): the next start of the store restores them.
inline void StoreEveryShelfFull() {
    for (InteractableObjects* shelf : engine::FindObjectsOfType<InteractableObjects>()) {
        if (shelf->type != enums::Type::Shelf) continue;
        const std::string stem = shelf->ShelfStem();
        engine::Settings::SetString(stem + "product", shelf->isFridge ? "Morning Milk" : "BBQ Pringles1");
        engine::Settings::SetInt(stem + "Count", static_cast<int>(shelf->productsPlaceHolderShelf.size()));
    }
}

}  // namespace bench_store
