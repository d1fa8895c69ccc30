#include "content/Furniture.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "content/ContentData.h"
#include "content/Layers.h"
#include "content/Shapes.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "world/FridgeOpener.h"
#include "world/InteractableObjects.h"
#include "world/Overlappingchanger.h"
#include "world/ShelfManager.h"

using namespace engine;

namespace content {

namespace {
constexpr float kBoard = 0.03f;       // shelf board thickness
constexpr float kPanel = 0.04f;       // side and back panels
constexpr float kSlotHeight = 0.11f;  // a product's centre above its board
constexpr float kStandOff = 0.7f;     // customers stand this far in front of the unit
const Color kGlass{0.75f, 0.9f, 1.0f, 0.35f};
const Color kMarker{1.0f, 0.8f, 0.1f, 1.0f};
const Color kHighlight{1.0f, 1.0f, 0.4f, 0.35f};

// An unknown word leaves out as it was, so the row keeps its default kind until LoadFurniture
// drops it.
bool ParseKind(const std::string& text, FurnitureKind& out) {
    if (text == "rack")
        out = FurnitureKind::Rack;
    else if (text == "fridge")
        out = FurnitureKind::Fridge;
    else if (text == "freezer")
        out = FurnitureKind::Freezer;
    else
        return false;
    return true;
}

// Gives the height of the top face of board i, counted from 0. With firstLevel 0.3 and
// levelSpacing 0.4, the third level (i = 2) is at 1.1.
float LevelHeight(const FurnitureDef& def, int i) {
    return def.firstLevel + def.levelSpacing * static_cast<float>(i);
}

// The unit's look: frame, boards, and for fridges the cabinet. The sides run the unit's whole
// height and depth; the back, top and base fit between them, and the top and base stop at the
// back, and the boards run from just behind the front to the back, so no two pieces share a
// face (two faces in one plane flicker as the view moves).
void BuildModel(const FurnitureDef& def, GameObject& model) {
    const Vector3 s = def.size;
    const Color body = def.colour;
    const float inside = s.x - 2 * kPanel, beforeBack = s.z - kPanel;
    Box(model, "Back", {0, s.y * 0.5f, s.z * 0.5f - kPanel * 0.5f}, {inside, s.y, kPanel}, body);
    Box(model, "Side L", {-s.x * 0.5f + kPanel * 0.5f, s.y * 0.5f, 0}, {kPanel, s.y, s.z}, body);
    Box(model, "Side R", {s.x * 0.5f - kPanel * 0.5f, s.y * 0.5f, 0}, {kPanel, s.y, s.z}, body);
    Box(model, "Top", {0, s.y - kBoard * 0.5f, -kPanel * 0.5f}, {inside, kBoard, beforeBack}, body);
    Box(model, "Base", {0, 0.05f, -kPanel * 0.5f}, {inside, 0.1f, beforeBack}, Color::Lerp(body, Color::black(), 0.3f));
    for (int i = 0; i < def.levels; ++i)
        Box(model, "Board " + std::to_string(i + 1), {0, LevelHeight(def, i) - kBoard * 0.5f, -kPanel * 0.25f},
            {inside, kBoard, s.z - kPanel * 1.5f}, Color::Lerp(body, Color::white(), 0.35f));
}

// Fills one level of a unit. The level object must already stand at its height, because the room
// above it is worked out from its local position, and the ghost must already be registered to be
// found by name. The list of price tags is left to BuildShelfUnit, which has all levels at hand.
void BuildLevel(const FurnitureDef& def, GameObject& level, bool builtIn, GameObject& unit, GameObject& model) {
    const Vector3 s = def.size;
    level.layer = layers::kInteractable;
    auto& shelf = level.AddComponent<InteractableObjects>();
    shelf.type = enums::Type::Shelf;
    shelf.isFridge = def.fridge();
    shelf.isBuiltIn = builtIn;
    shelf.furnitureShelf = &unit;
    shelf.mainObject = &model;
    // Both distances are half the depth plus a margin, so they grow with the unit: a depth of 0.6
    // gives 0.9 and 1.5.
    shelf.zExtended = s.z * 0.5f + 0.6f;
    shelf.forPos = s.z * 0.5f + 1.2f;
    shelf.highlightObject = Templates::Find(def.name + kGhostSuffix);

    // The level's volume is what the targeting ray hits.
    const float room = std::min(def.levelSpacing, s.y - kBoard - (level.transform().localPosition().y)) * 0.95f;
    // The room is the gap to the next level or, if smaller, what is left under the top board. A
    // level at 1.5 in a unit 1.8 high with a spacing of 0.4 has 0.27 left, and 95% of that is
    // about 0.26. The 5% keeps the volumes of neighbouring levels apart, so a ray meets one level
    // at a time. The volume is raised by half its height to start at the board.
    Solid(level, {s.x - 2 * kPanel, room, s.z}, {0, room * 0.5f, 0}, true);

    GameObject& slots = Child(level, "Slots");
    // In width, the 0.1 leaves 5 cm between each side panel and the centre of the outermost slot.
    const float usableW = s.x - 2 * kPanel - 0.1f, usableD = s.z - kPanel - 0.1f;
    // Back rows first, so the front stays the last filled and the first emptied.
    for (int r = def.rows - 1; r >= 0; --r) {
        for (int c = 0; c < def.columns; ++c) {
            // Slots are spread evenly from edge to edge: three columns over a usable width of 0.9
            // stand at -0.45, 0 and 0.45. A single column or row is centred, which also avoids
            // dividing by zero.
            float x = def.columns == 1 ? 0 : -usableW * 0.5f + usableW * c / static_cast<float>(def.columns - 1);
            float z = def.rows == 1 ? 0 : -usableD * 0.5f + usableD * r / static_cast<float>(def.rows - 1);
            GameObject& slot =
                Child(slots, "Slot " + std::to_string(shelf.productsPlaceHolderShelf.size() + 1), {x, kSlotHeight, z});
            // The order of this list is the order in which the slots were made, and the slot names
            // count along with it from 1.
            shelf.productsPlaceHolderShelf.push_back(&slot.transform());
        }
    }
    // The price on a white card at the board's front edge, its figures 4.5 cm tall: read at arm's length.
    shelf.priceTag = &WorldText(level, "PriceTag", {0.08f, -0.02f, -s.z * 0.5f - 0.01f}, " 0 $", Color::black(), 18);
    shelf.priceTag->rectTransform()->sizeDelta = {16, 6};
    WorldImage(shelf.priceTag->gameObject(), "Label Card", {0, 0, 0.003f}, Sprite::Solid("price card", Color::white()),
               {17, 6.5f});
    shelf.icon = &WorldImage(level, "Icon", {-0.08f, -0.02f, -s.z * 0.5f - 0.01f}, {}, {4, 4});
    GameObject& highlight = Box(level, "HighLight", {0, room * 0.5f, 0}, {s.x, room, s.z}, kHighlight);
    highlight.SetActive(false);
    shelf.highLight = &highlight;
}

void BuildFridgeDoor(const FurnitureDef& def, GameObject& unit) {
    const Vector3 s = def.size;
    GameObject& sensor = Child(unit, "DoorSensor", {0, 1.0f, -s.z * 0.5f - 0.75f});
    Solid(sensor, {s.x + 0.6f, 2.0f, 1.5f}, {}, true);
    auto& opener = sensor.AddComponent<FridgeOpener>();
    opener.freezer = def.kind == FurnitureKind::Freezer;
    if (opener.freezer) {
        // A chest lid hinged at the back, swinging up about its x axis: it lies on the top and
        // overlaps the sides by a centimetre, so its faces are in no plane of the cabinet's.
        GameObject& hinge = Child(unit, "DoorHinge", {0, s.y, s.z * 0.5f});
        Box(hinge, "Lid", {0, 0.015f, -s.z * 0.5f}, {s.x + 0.02f, 0.03f, s.z + 0.02f}, kGlass);
        opener.fridgeDoor = &hinge;
        opener.startRotation = 0;
        opener.endRotation = -75;
    } else {
        // A glass door hinged at the front left edge.
        GameObject& hinge = Child(unit, "DoorHinge", {-s.x * 0.5f, 0, -s.z * 0.5f - 0.02f});
        Box(hinge, "Glass", {s.x * 0.5f, s.y * 0.5f, 0}, {s.x, s.y - 0.1f, 0.03f}, kGlass);
        opener.fridgeDoor = &hinge;
        opener.startRotation = 0;
        opener.endRotation = -100;
    }
}

// Builds the preview of a unit: the frame alone, without levels, slots or door, in one see-through
// material and with a trigger volume that can notice what it overlaps.
void BuildGhost(const FurnitureDef& def, GameObject& root) {
    GameObject& model = Child(root, "Model");
    BuildModel(def, model);
    // One material for the whole ghost, recoloured by its overlap indicator.
    Material look = Coloured("Ghost", {0, 1, 0, 0.4f});
    for (auto* r : root.GetComponentsInChildren<MeshRenderer>(true)) r->SetSharedMaterial(look);
    // A little smaller than the unit, so that a wall or a piece it only touches is not in its way.
    Solid(root, def.size - Vector3{0.04f, 0.04f, 0.04f}, {0, def.size.y * 0.5f + 0.02f, 0}, true);
    // A trigger needs a rigid body on one side to report contacts with fixed colliders. Being
    // kinematic and without gravity, this one stays where it is put.
    auto& body = root.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    root.AddComponent<Overlappingchanger>().objectMat = look;
}

// Builds the unit as it is shown while it is on offer. The display is only the frame, with nothing
// to stock; the working unit is referred to through its template.
void BuildOffer(const FurnitureDef& def, GameObject& root) {
    root.layer = layers::kInteractable;
    auto& offer = root.AddComponent<InteractableObjects>();
    offer.type = enums::Type::Ads;
    offer.isAdFurniture = true;
    // Looked up by the plain name, so the unit's own template must be registered before an offer
    // is built.
    offer.InstantiatingFurniture = Templates::Find(def.name);
    GameObject& display = Child(root, "Display");
    BuildModel(def, display);
    offer.AssociateFurniture = &display;
    GameObject& canvas = Child(root, "CanvasAd", {0, def.size.y + 0.35f, -def.size.z * 0.5f});
    offer.adsRemainingTimeTextFur = &WorldText(canvas, "Countdown", {}, "01:00", Color::white(), 32);
    WorldText(canvas, "Caption", {0, 0.15f, 0}, "free with an ad", Color::white(), 20);
    GameObject& highlight = Box(root, "HighLight", {0, def.size.y * 0.5f, 0}, def.size * 1.02f, kHighlight);
    highlight.SetActive(false);
    offer.highLight = &highlight;
    Box(root, "AdBadge", {0, def.size.y + 0.1f, 0}, {0.3f, 0.3f, 0.05f}, {0.9f, 0.2f, 0.6f, 1});
    Marker(root, "Marker", {0, def.size.y + 0.9f, 0}, kMarker, true);
    Solid(root, def.size, {0, def.size.y * 0.5f, 0});
    root.AddComponent<Outline>().SetEnabled(false);
}
}  // namespace

// The name must match exactly. The result points into the list, so it holds only while the
// catalogue lives and its list is not changed; null means there is no such unit.
const FurnitureDef* FurnitureCatalogue::Find(const std::string& name) const {
    for (auto& f : furniture)
        if (f.name == name) return &f;
    return nullptr;
}

// Each row is read to its end even after a problem, so that one run logs all that is wrong with it
// and its members count as asked for. Only at the end does row.ok() decide whether it is kept. A
// file that cannot be read gives an empty catalogue.
FurnitureCatalogue LoadFurniture(const std::string& path) {
    FurnitureCatalogue out;
    std::optional<Json::Value> file = ReadDataFile(path);
    if (!file) return out;
    // Declared after the file, so it is destroyed first and makes its report while the parsed text
    // still exists. That holds for the early return below as well.
    UnknownMemberCheck check(*file, path);
    Fields top(*file, path);
    const Json::Value* rows = top.Array("furniture");
    if (!rows) {
        top.Problem("has no list \"furniture\"");
        return out;
    }
    std::set<std::string> seen;
    for (size_t i = 0; i < rows->size(); ++i) {
        Fields row((*rows)[i], path + " furniture[" + std::to_string(i) + "]");
        FurnitureDef def;
        def.name = row.String("name");
        // A name is taken as soon as it is seen, even if its row is dropped later, so a second row
        // cannot step in under the same name.
        if (def.name.empty())
            row.Problem("has no name");
        else if (!seen.insert(def.name).second)
            row.Problem("repeats the name \"" + def.name + "\"");
        std::string kind = row.String("kind", "rack");
        if (!ParseKind(kind, def.kind)) row.Problem("has an unknown kind \"" + kind + "\"");
        def.size = row.Vec3("size", def.size);
        def.levels = row.Int("levels", def.levels);
        def.columns = row.Int("columns", def.columns);
        def.rows = row.Int("rows", def.rows);
        def.firstLevel = row.Number("firstLevel", def.firstLevel);
        def.levelSpacing = row.Number("levelSpacing", def.levelSpacing);
        def.colour = row.Colour("colour", def.colour);
        def.price = row.Number("price");
        def.licence = row.Int("licence");
        if (def.levels < 1) row.Problem("needs at least one level");
        if (def.levels > kMaxLevels)
            row.Problem("has " + std::to_string(def.levels) + " levels, more than " + std::to_string(kMaxLevels));
        // The upper limits and the test for at least 1 come before slotsPerLevel(), so it is only
        // asked about counts within range.
        if (def.columns > kMaxSlotsAcross || def.rows > kMaxSlotsAcross)
            row.Problem("has " + std::to_string(def.columns) + " columns by " + std::to_string(def.rows) +
                        " rows, more than " + std::to_string(kMaxSlotsAcross) + " of either");
        else if (def.columns < 1 || def.rows < 1 || def.slotsPerLevel() < kMinSlotsPerLevel)
            row.Problem("needs at least " + std::to_string(kMinSlotsPerLevel) + " slots a level");
        // Written as the negation of what must hold, because each comparison with NaN is false and
        // NaN is therefore refused. Infinity is greater than 0 and needs the isfinite tests.
        if (!(def.size.x > 0 && def.size.y > 0 && def.size.z > 0 && std::isfinite(def.size.x) &&
              std::isfinite(def.size.y) && std::isfinite(def.size.z)))
            row.Problem("needs a size of three positive numbers");
        else if (def.size.x > kMaxUnitSize || def.size.y > kMaxUnitSize || def.size.z > kMaxUnitSize)
            row.Problem("is larger than " + std::to_string(static_cast<int>(kMaxUnitSize)) + " m on a side");
        // The height test below would let NaN through, since comparing it gives false, so it has
        // to be caught here.
        if (!std::isfinite(def.firstLevel) || !std::isfinite(def.levelSpacing))
            row.Problem("needs finite level heights");
        // The index of the top level is levels - 1, hence the test for at least one level. Four
        // levels from 0.3 with a spacing of 0.4 put the top one at 1.5, which fits a height of 1.8
        // but not one of 1.4.
        if (def.levels >= 1 && LevelHeight(def, def.levels - 1) >= def.size.y)
            row.Problem("has its top level above its height");
        if (row.ok()) out.furniture.push_back(std::move(def));
    }
    return out;
}

// Builds the working unit under root. The levels come first, since the shared list of price tags
// is gathered from them; the spots and the door depend only on the size and kind. builtIn is just
// passed on to each level.
void BuildShelfUnit(const FurnitureDef& def, GameObject& root, bool builtIn) {
    NameLayers();
    const Vector3 s = def.size;
    auto& manager = root.AddComponent<ShelfManager>();
    GameObject& model = Child(root, "Model");
    BuildModel(def, model);
    GameObject& levels = Child(root, "Levels");
    std::vector<Ref<GameObject>> tags;
    for (int i = 0; i < def.levels; ++i) {
        GameObject& level = Child(levels, "Shelf " + std::to_string(i + 1), {0, LevelHeight(def, i), 0});
        BuildLevel(def, level, builtIn, root, model);
        auto* shelf = level.GetComponent<InteractableObjects>();
        manager.shelfList.push_back(shelf);
        tags.push_back(&shelf->priceTag->gameObject());
    }
    // Needs a pass of its own, because each level gets the tags of all levels and the list is
    // complete only after the loop above.
    for (auto& shelf : manager.shelfList) shelf->priceTags = tags;

    GameObject& spots = Child(root, "StandingSpots");
    // One spot for about every 0.8 m of width, and never fewer than two: a width of 2.4 gives 3,
    // while 1.0 rounds to 1 and is raised to 2.
    const int count = std::max(2, static_cast<int>(std::lround(s.x / 0.8f)));
    for (int i = 0; i < count; ++i) {
        // The added half puts each spot in the middle of its equal share of the width. Three spots
        // over 2.4 m stand at -0.8, 0 and 0.8.
        float x = -s.x * 0.5f + s.x * (i + 0.5f) / static_cast<float>(count);
        GameObject& spot = Child(spots, "Spot " + std::to_string(i + 1), {x, 0, -s.z * 0.5f - kStandOff});
        manager.shelfPositions.push_back(&spot.transform());
    }
    manager.customersSub = &Child(root, "CustomersSub", {0, 0, -s.z * 0.5f - kStandOff});
    // Two percent larger than the unit, so that its faces do not coincide with the panels and
    // flicker.
    GameObject& highlight = Box(root, "HighLight", {0, s.y * 0.5f, 0}, s * 1.02f, kHighlight);
    highlight.SetActive(false);
    Marker(root, "TutorialMarker", {0, s.y + 0.6f, 0}, kMarker, false);
    if (def.fridge()) BuildFridgeDoor(def, root);

    // The unit stands on its base: solid for the player, customers and the navigation mesh.
    Solid(root, s, {0, s.y * 0.5f, 0});
    root.AddComponent<Outline>().SetEnabled(false);
}

// Each builder holds its own copy of the row, so the templates do not depend on the catalogue
// staying alive.
void RegisterFurnitureTemplates(const FurnitureCatalogue& furniture) {
    NameLayers();
    // Ghosts first: units look their ghost up by name when they are built.
    for (const FurnitureDef& def : furniture.furniture)
        Templates::Register(def.name + kGhostSuffix, [def](GameObject& root) { BuildGhost(def, root); });
    for (const FurnitureDef& def : furniture.furniture)
        Templates::Register(def.name, [def](GameObject& root) { BuildShelfUnit(def, root, false); });
    // Offers come after the units for the same reason: BuildOffer looks the unit up by name.
    for (const FurnitureDef& def : furniture.furniture)
        Templates::Register(def.name + kOfferSuffix, [def](GameObject& root) { BuildOffer(def, root); });
}

}  // namespace content
