#pragma once
// The store scene "GamePlay", built from data/store.json (layout), catalogue.json, furniture.json
// and hud.json, with every template it needs registered first.
//
// store.json: "floors", "walls", "decor" (blocks: {"name", "position", "size", "colour"}), "bounds"
// (blocks without a look or "colour": unseen walls at the world's edges that rays pass), "roof"
// ({"ceilingColour", "colour", "pieces": [{"name", "position" (its ceiling's underside), "size"}]}),
// "player", "sun", "ambient", "sky" ({"sunRise" | "day" | "sunSet" | "night": {"top",
// "horizon", "bottom"}}), "startingTime", "counter" (its spots, docking pose, check-out point and
// card terminal, local to it), "computer", "sign", "mainDoor", "doors", "units" ({"furniture",
// "position", "yaw", "savesPose": the unit an older pose file's single record belongs to}),
// "trashBin", "boxDropPoint", "furnitureDropPoints", "freeBoxPoint", "freeFurniturePoint",
// "freeOffers", "customerPool", "customerColours", "customerSpawnPoints", "customerExitPoints",
// "cashiers", "barricades", "streetLoops", "cars", "snow", "pedestrianZone", "zones", "sounds". A
// pose is [x, y, z] or {"position", "yaw" | "euler"}.

#include <string>

#include "content/Catalogue.h"
#include "content/Furniture.h"

namespace content {

inline constexpr const char* kGamePlayScene = "GamePlay";
inline constexpr const char* kStoreFile = "store.json";

struct StoreContent {
    Catalogue catalogue;
    FurnitureCatalogue furniture;
};

// Reads the catalogue and the furniture from the data folder and registers every template of
// the store: products, furniture (with ghosts and free offers), boxes, the waiting widget,
// customers, cashiers and cars.
StoreContent RegisterStoreContent();

// Builds the whole store scene in the current world.
void BuildStoreScene();

}  // namespace content
