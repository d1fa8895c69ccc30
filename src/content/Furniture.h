#pragma once
// Shelf units as authored in data/furniture.json: racks and fridges of a few sizes, each a
// ShelfManager whose levels are InteractableObjects of kind Shelf. The same builder makes the
// orderable templates, the store's built-in units, the moving ghosts and the free offers.
//
// furniture.json: {"furniture": [unit, ...]}; a unit is
//   {"name", "kind" ("rack" | "fridge" | "freezer"), "size": [width, height, depth] metres,
//    "levels", "columns", "rows" (slots per level = columns × rows), "firstLevel" (height of the
//    lowest level), "levelSpacing", "colour", "price", "licence"}.
//
// A unit's children, counting from 0: 0 "Model" (the look, mainObject), 1 "Levels" (the shelf
// levels), 2 "StandingSpots" (ShelfManager::shelfPositions), 3 "CustomersSub", 4 "HighLight",
// 5 "TutorialMarker" (hidden); fridges add 6 "DoorSensor" (FridgeOpener) and 7 "DoorHinge".
// A level's children: 0 "Slots", 1 "PriceTag", 2 "Icon", 3 "HighLight".

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace content {

enum class FurnitureKind { Rack, Fridge, Freezer };

struct FurnitureDef {
    std::string name;
    FurnitureKind kind = FurnitureKind::Rack;
    engine::Vector3 size{1.6f, 1.8f, 0.5f};
    int levels = 3;
    int columns = 3;
    int rows = 3;
    float firstLevel = 0.3f;
    float levelSpacing = 0.45f;
    engine::Color colour = engine::Color::gray();
    float price = 0;
    int licence = 0;

    bool fridge() const { return kind != FurnitureKind::Rack; }
    int slotsPerLevel() const { return columns * rows; }
};

struct FurnitureCatalogue {
    std::vector<FurnitureDef> furniture;
    const FurnitureDef* Find(const std::string& name) const;
};

inline constexpr const char* kFurnitureFile = "furniture.json";
// A level needs room for a whole delivery box.
inline constexpr int kMinSlotsPerLevel = 9;
// Bounds far above any real unit: each level and slot is a scene object of its own.
inline constexpr int kMaxLevels = 16;
inline constexpr int kMaxSlotsAcross = 16;  // columns, and rows, of a level
inline constexpr float kMaxUnitSize = 20.0f;  // metres on any side: larger than the store itself
// Suffixes of the templates made beside each unit.
inline constexpr const char* kGhostSuffix = " Ghost";
inline constexpr const char* kOfferSuffix = " Ad";

// Reads the furniture. A missing or damaged file gives none; a unit that cannot be read (no
// name, a repeated name, fewer than 9 slots a level, more than 16 levels, columns or rows, a size
// that is not a positive number, a member of the wrong type) is skipped.
FurnitureCatalogue LoadFurniture(const std::string& path);

// Fills `root` as a whole unit. A built-in unit is one of the store's own fittings.
void BuildShelfUnit(const FurnitureDef& def, engine::GameObject& root, bool builtIn);

// Registers, for every unit: the unit under its name, its ghost under name + " Ghost" and its
// free offer under name + " Ad" (kind Ads, showing the unit and creating it when taken).
void RegisterFurnitureTemplates(const FurnitureCatalogue& furniture);

}  // namespace content
