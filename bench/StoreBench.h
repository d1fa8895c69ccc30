#pragma once
// What the store-scene benchmarks share.

#include <memory>
#include <string>

#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "engine/World.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "world/InteractableObjects.h"

namespace bench_store {

// A world on `dataDir` with the store scene loaded (its first frame not yet run); with
// `normalPlay` the tutorial is marked done first, so the store starts in normal play.
inline std::unique_ptr<engine::World> StartStore(const std::string& dataDir, bool normalPlay = true) {
    engine::WorldOptions o;
    o.dataDir = dataDir;
    auto world = std::make_unique<engine::World>(o);
    if (normalPlay) engine::Settings::SetInt("tutsDone", 1);
    content::RegisterScenes();
    engine::SceneManager::LoadScene(content::kGamePlayScene);
    return world;
}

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
