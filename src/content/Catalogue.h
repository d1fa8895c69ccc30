#pragma once
// The product catalogue as authored in data/catalogue.json, and what is built from it: one
// product template per row (registered under the product's exact name) and the shared
// ProductLIst that the game controller and the HUD read.
//
// catalogue.json: {"products": [row, ...]} in authored order; a row is
//   {"name" (the product's key: its template, stored prices, save files), "displayName" (what the
//    player reads: panels, labels, the day's summary), "shape" ("Cube" | "Sphere" | "Capsule" | "Cylinder"), "size":
//    [x, y, z] metres, "colour": "#rrggbb", "cost", "marketPrice", "sellingPrice", "xp", "isFridgeProduct", "licence"
//    (0 = orderable from the start), "icon": {"text", "colour"}, "look": {"pack" ("box" | "can" | "bottle" | "jar" |
//    "bag" | "carton"), "label", "accent": "#rrggbb"}}.
// The look says how the product is drawn: its pack, the short name printed on the pack's front and
// the colour of its cap, lid, rims, crimps or band. Without it a cylinder is a can, anything else a
// box, labelled with the icon's text.

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/rendering.h"
#include "platform/ui.h"

class ProductLIst;

namespace content {

// The pack a product comes in: each is drawn as a few primitives inside the product's size.
enum class Pack { Box, Can, Bottle, Jar, Bag, Carton };

struct ProductDef {
    std::string name;
    std::string displayName;  // the name on every panel and label; the key when the row has none
    engine::PrimitiveType shape = engine::PrimitiveType::Cube;
    engine::Vector3 size{0.12f, 0.2f, 0.08f};
    engine::Color colour = engine::Color::white();
    float cost = 0;          // productOriginalPrice: one unit bought
    float marketPrice = 0;   // productMarketPrice
    float sellingPrice = 0;  // productPickedPrice: the default selling price
    float xp = 0;            // productXP: for each unit sold
    bool isFridgeProduct = false;
    int licence = 0;
    std::string iconText;  // the short label drawn on the icon
    engine::Color iconColour = engine::Color::white();
    Pack pack = Pack::Box;
    std::string packLabel;  // the short name on the pack's front
    engine::Color accent = engine::Color::white();
};

struct Catalogue {
    std::vector<ProductDef> products;
    const ProductDef* Find(const std::string& name) const;
};

inline constexpr const char* kCatalogueFile = "catalogue.json";
// The product the tutorial is played with; it is the catalogue's first row.
inline constexpr const char* kTutorialProduct = "BBQ Pringles1";

// Reads the catalogue. A missing or damaged file gives an empty catalogue; a row that cannot be
// read (no name, a repeated name, a member of the wrong type) is skipped. Both are logged. A row
// without a display name is kept, shown under its key, with a warning naming it.
Catalogue LoadCatalogue(const std::string& path);

// The icon of a product: its pack's outline in the pack's colours, with its short name (the pack's
// label) on it.
engine::Sprite ProductIcon(const ProductDef& def);

// The primitive named in the data; false for an unknown name.
bool ParseShape(const std::string& name, engine::PrimitiveType& out);

// The pack named in the data ("can", "bottle", ...); false for an unknown name.
bool ParsePack(const std::string& name, Pack& out);
// The pack's name in the data.
const char* PackName(Pack pack);

// One primitive of a product's look, in the product's own space (metres, centred on it).
struct PackPart {
    const char* name;
    engine::PrimitiveType shape;
    engine::Vector3 center;
    engine::Vector3 size;  // outer size: a cylinder or capsule of size (w, h, d) is h tall
    engine::Color colour;
    float tilt = 0;  // degrees about x (the carton's gable)
};
// The primitives a product is drawn with: the body first, then its cap, lid, rims, crimps or
// band. Every part stays inside the product's size.
std::vector<PackPart> PackParts(const ProductDef& def);
// Where the name on the pack stands: the centre of its rectangle on the front face (-z) and the
// rectangle's size in metres.
struct PackFront {
    engine::Vector3 center;
    engine::Vector2 size;
};
PackFront PackLabelPlace(const ProductDef& def);

// Registers one template per row under the product's name: the product's look, a BoxCollider (a
// trigger, off until the counter lays the product out), a switched-off Outline and its ProductBuy.
void RegisterProductTemplates(const Catalogue& catalogue);

// The catalogue rows with their templates (as registered now); rows whose template is missing
// are left out and logged.
std::shared_ptr<ProductLIst> BuildProductList(const Catalogue& catalogue);

}  // namespace content
