#include "content/Catalogue.h"

#include <algorithm>
#include <set>

#include "content/ContentData.h"
#include "content/Layers.h"
#include "content/Shapes.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "store/ProductBuy.h"
#include "store/ProductLIst.h"

using namespace engine;

namespace content {

void NameLayers() {
    LayerMask::SetLayerName(layers::kInteractable, layers::kInteractableName);
    LayerMask::SetLayerName(layers::kProduct, layers::kProductName);
}

// The pointer leads into the products vector, so it is good only until the vector changes or the
// catalogue goes away. Null means no such name.
const ProductDef* Catalogue::Find(const std::string& name) const {
    for (auto& p : products)
        if (p.name == name) return &p;
    return nullptr;
}

// Names match exactly, capitals included. On failure `out` is left untouched.
bool ParseShape(const std::string& name, PrimitiveType& out) {
    static const std::pair<const char*, PrimitiveType> kShapes[] = {
        {"Cube", PrimitiveType::Cube},         {"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule},
        {"Cylinder", PrimitiveType::Cylinder}, {"Plane", PrimitiveType::Plane},   {"Quad", PrimitiveType::Quad},
    };
    for (auto& [n, shape] : kShapes)
        if (name == n) {
            out = shape;
            return true;
        }
    return false;
}

bool ParsePack(const std::string& name, Pack& out) {
    static const std::pair<const char*, Pack> kPacks[] = {
        {"box", Pack::Box}, {"can", Pack::Can}, {"bottle", Pack::Bottle},
        {"jar", Pack::Jar}, {"bag", Pack::Bag}, {"carton", Pack::Carton},
    };
    for (auto& [n, pack] : kPacks)
        if (name == n) {
            out = pack;
            return true;
        }
    return false;
}

Catalogue LoadCatalogue(const std::string& path) {
    Catalogue catalogue;
    std::optional<Json::Value> file = ReadDataFile(path);
    if (!file) return catalogue;
    UnknownMemberCheck check(*file, path);
    Fields top(*file, path);
    const Json::Value* rows = top.Array("products");
    if (!rows) {
        top.Problem("has no list \"products\"");
        return catalogue;
    }
    std::set<std::string> seen;
    for (size_t i = 0; i < rows->size(); ++i) {
        Fields row((*rows)[i], path + " products[" + std::to_string(i) + "]");
        ProductDef def;
        def.name = row.String("name");
        if (def.name.empty())
            row.Problem("has no name");
        else if (!seen.insert(def.name).second)
            row.Problem("repeats the product name \"" + def.name + "\"");
        def.displayName = row.String("displayName");
        if (def.displayName.empty()) {
            if (!def.name.empty())
                Debug::LogWarning("Content: " + row.where() + " (\"" + def.name +
                                  "\") has no display name; the player reads its key");
            def.displayName = def.name;
        }
        std::string shape = row.String("shape", "Cube");
        if (!ParseShape(shape, def.shape)) row.Problem("has an unknown shape \"" + shape + "\"");
        def.size = row.Vec3("size", def.size);
        // A product fits in a hand and on a shelf level.
        constexpr float kMaxProductSize = 2.0f;
        if (!(def.size.x > 0 && def.size.y > 0 && def.size.z > 0 && def.size.x <= kMaxProductSize &&
              def.size.y <= kMaxProductSize && def.size.z <= kMaxProductSize))
            row.Problem("needs a size of three positive numbers of at most 2 m");
        def.colour = row.Colour("colour", def.colour);
        def.cost = row.Number("cost");
        def.marketPrice = row.Number("marketPrice");
        def.sellingPrice = row.Number("sellingPrice", def.marketPrice);
        def.xp = row.Number("xp");
        def.isFridgeProduct = row.Bool("isFridgeProduct");
        def.licence = row.Int("licence");
        def.iconText = def.name.substr(0, 2);
        def.iconColour = def.colour;
        if (const Json::Value* icon = row.Object("icon")) {
            Fields f(*icon, row.where() + " icon");
            def.iconText = f.String("text", def.iconText);
            def.iconColour = f.Colour("colour", def.iconColour);
        }
        def.pack = def.shape == PrimitiveType::Cylinder ? Pack::Can : Pack::Box;
        def.packLabel = def.iconText;
        def.accent = Color::Lerp(def.colour, Color::black(), 0.35f);
        if (const Json::Value* look = row.Object("look")) {
            Fields f(*look, row.where() + " look");
            std::string pack = f.String("pack", "");
            if (!pack.empty() && !ParsePack(pack, def.pack)) f.Problem("has an unknown pack \"" + pack + "\"");
            def.packLabel = f.String("label", def.packLabel);
            def.accent = f.Colour("accent", def.accent);
            if (!f.ok()) row.Problem("has a look that cannot be read");
        }
        if (!row.ok()) continue;
        // Still sellable, but the store would lose money on every unit: worth telling.
        if (!(def.cost < def.marketPrice))
            Debug::LogWarning("Content: " + row.where() + " costs " + std::to_string(def.cost) +
                              ", not below its market price " + std::to_string(def.marketPrice));
        catalogue.products.push_back(std::move(def));
    }
    return catalogue;
}

const char* PackName(Pack pack) {
    switch (pack) {
        case Pack::Box:
            return "box";
        case Pack::Can:
            return "can";
        case Pack::Bottle:
            return "bottle";
        case Pack::Jar:
            return "jar";
        case Pack::Bag:
            return "bag";
        case Pack::Carton:
            return "carton";
    }
    return "box";
}

Sprite ProductIcon(const ProductDef& def) {
    const std::string& label = !def.packLabel.empty() ? def.packLabel : def.iconText;
    return Sprite::Pack(def.iconText, PackName(def.pack), def.iconColour, def.accent, label);
}

// Splits the size into primitives, each with a centre and full extents. "Body" comes first in
// every layout, which MakeLook relies on for naming materials. Bands and rings are slightly larger
// than the body so that their faces stand out from it; at equal size the surfaces would coincide
// and flicker.
std::vector<PackPart> PackParts(const ProductDef& def) {
    const float w = def.size.x, h = def.size.y, d = def.size.z;
    const float bottom = -h * 0.5f, top = h * 0.5f;
    const Color body = def.colour, accent = def.accent;
    const Color metal{0.78f, 0.8f, 0.82f, 1};
    using P = PrimitiveType;
    switch (def.pack) {
        case Pack::Box:
            // A printed band across the upper front and back.
            return {{"Body", P::Cube, {}, {w, h, d}, body},
                    {"Band", P::Cube, {0, h * 0.3f, 0}, {w * 1.01f, h * 0.14f, d * 1.04f}, accent}};
        case Pack::Can: {
            // The rim is 5% of the height but at most 1 cm: 6 mm on a 12 cm can, 1 cm on a 30 cm
            // one. The body gives up two rims, so lid and base stay within the height.
            const float rim = std::min(h * 0.05f, 0.01f);
            return {{"Body", P::Cylinder, {}, {w, h - 2 * rim, d}, body},
                    {"Lid", P::Cylinder, {0, top - rim * 0.5f, 0}, {w * 0.94f, rim, d * 0.94f}, metal},
                    {"Base", P::Cylinder, {0, bottom + rim * 0.5f, 0}, {w * 0.94f, rim, d * 0.94f}, metal},
                    {"Ring", P::Cylinder, {0, top - h * 0.18f, 0}, {w * 1.02f, h * 0.06f, d * 1.02f}, accent}};
        }
        case Pack::Bottle: {
            // The shares add up to 1.02 on purpose: the shoulder's dome ends at 0.76 of the height
            // and the neck starts at 0.74, so they overlap and leave no gap.
            const float bodyH = h * 0.6f, shoulder = h * 0.16f, neckH = h * 0.18f, capH = h * 0.08f;
            // The sphere is centred on the body's top edge: its lower half is hidden in the body
            // and its upper half forms the shoulder.
            const float shoulderY = bottom + bodyH;
            return {
                {"Body", P::Cylinder, {0, bottom + bodyH * 0.5f, 0}, {w, bodyH, d}, body},
                {"Shoulder", P::Sphere, {0, shoulderY, 0}, {w, shoulder * 2, d}, body},
                {"Neck", P::Cylinder, {0, top - capH - neckH * 0.5f, 0}, {w * 0.36f, neckH + 0.002f, d * 0.36f}, body},
                {"Cap", P::Cylinder, {0, top - capH * 0.5f, 0}, {w * 0.42f, capH, d * 0.42f}, accent},
            };
        }
        case Pack::Jar: {
            // The body fills the lower 80% and the lid the upper 20%, so they meet at 0.3 h above
            // the centre. The slightly narrower body lets the lid overhang.
            const float lidH = h * 0.2f;
            return {{"Body", P::Cylinder, {0, -lidH * 0.5f, 0}, {w * 0.96f, h - lidH, d * 0.96f}, body},
                    {"Lid", P::Cylinder, {0, top - lidH * 0.5f, 0}, {w, lidH, d}, accent}};
        }
        case Pack::Bag: {
            // A puffed pouch: a flattened capsule, crimped shut at the top and the bottom.
            const float crimp = h * 0.08f;
            // The capsule ends at 0.46 h from the centre and each crimp covers 0.42 h to 0.5 h, so
            // the body reaches halfway into both.
            return {
                {"Body", P::Capsule, {}, {w * 0.96f, h - crimp, d}, body},
                {"Top crimp", P::Cube, {0, top - crimp * 0.5f, 0}, {w, crimp, d * 0.3f}, accent},
                {"Bottom crimp", P::Cube, {0, bottom + crimp * 0.5f, 0}, {w, crimp, d * 0.3f}, accent},
            };
        }
        case Pack::Carton: {
            // A gable top: a square bar turned 45 degrees on the body, with a fin along its ridge.
            const float fin = h * 0.05f, gable = d * 0.5f;
            // For h 0.24 and d 0.08 the fin is 0.012, the gable 0.04 and the body 0.188, which add
            // up to h. The body's height is positive only while d is less than 1.9 h.
            const float bodyH = h - gable - fin, ridgeBase = bottom + bodyH;
            // A square bar of side d / √2 has a diagonal of d. Turned 45 degrees it is as deep as
            // the body and rises d / 2 above it, exactly the gable's height.
            const float side = d * 0.7071f;
            return {
                {"Body", P::Cube, {0, bottom + bodyH * 0.5f, 0}, {w, bodyH, d}, body},
                {"Gable", P::Cube, {0, ridgeBase, 0}, {w * 0.999f, side, side}, body, 45},
                {"Fin", P::Cube, {0, top - fin * 0.5f, 0}, {w, fin, d * 0.08f}, accent},
                {"Band", P::Cube, {0, bottom + bodyH * 0.82f, 0}, {w * 1.01f, bodyH * 0.12f, d * 1.01f}, accent},
            };
        }
    }
    // Reached only by a pack value outside the cases above: a plain block of the full size.
    return {{"Body", P::Cube, {}, {w, h, d}, body}};
}

// Gives the label's centre and size in the product's space. The heights follow the layouts in
// PackParts: a box's label ends at 0.1 h and its band starts at 0.23 h. Changing a layout there
// means checking the label here.
PackFront PackLabelPlace(const ProductDef& def) {
    const float w = def.size.x, h = def.size.y, d = def.size.z;
    // The middle of the body's front, clear of caps, lids and bands.
    float y = 0, height = h * 0.3f;
    switch (def.pack) {
        case Pack::Box:
            y = -h * 0.05f;
            break;
        case Pack::Can:
            y = -h * 0.08f;
            break;
        case Pack::Bottle:
            y = -h * 0.2f;
            height = h * 0.26f;
            break;
        case Pack::Jar:
            y = -h * 0.12f;
            height = h * 0.4f;
            break;
        case Pack::Bag:
            y = 0;
            break;
        case Pack::Carton:
            y = -h * 0.2f;
            height = h * 0.26f;
            break;
    }
    // A round pack shows a narrower flat face.
    const bool round = def.pack == Pack::Can || def.pack == Pack::Bottle || def.pack == Pack::Jar;
    const float width = w * (round ? 0.8f : 0.9f);
    // The label sits 2 mm in front of the body so that the surface does not hide it. Its height is
    // capped at its width: a bottle 0.07 wide and 0.3 tall gets 0.056 by 0.056, not 0.078 tall.
    return {{0, y, -d * 0.5f - 0.002f}, {width, std::min(height, width)}};
}

namespace {

// What all copies of a product have in common. The two vectors run in parallel: parts[i] is drawn
// with materials[i].
struct ProductLook {
    std::vector<PackPart> parts;
    std::vector<Material> materials;  // one a part, shared by every copy of the product
    PackFront front;
};

ProductLook MakeLook(const ProductDef& def) {
    ProductLook look;
    look.parts = PackParts(def);
    for (const PackPart& part : look.parts) {
        // The first material, the body's, takes the product's name alone; the others add the
        // part's, as in "Milk" and "Milk Cap".
        Material m(look.materials.empty() ? def.name : def.name + " " + part.name);
        m.SetColor(part.colour);
        look.materials.push_back(m);
    }
    look.front = PackLabelPlace(def);
    return look;
}

void BuildProduct(const ProductDef& def, const ProductLook& look, GameObject& root) {
    root.layer = layers::kProduct;
    // The body and the parts that are not turned are drawn on the product itself (so a product is
    // one object with its label); a turned part gets a child of its own.
    for (size_t i = 0; i < look.parts.size(); ++i) {
        const PackPart& part = look.parts[i];
        GameObject* holder = &root;
        if (part.tilt != 0) {
            holder = &Child(root, part.name, part.center);
            holder->transform().SetLocalEulerAngles({part.tilt, 0, 0});
        }
        auto& r = holder->AddComponent<MeshRenderer>();
        r.shape = part.shape;
        r.center = part.tilt != 0 ? Vector3{} : part.center;
        // The unit primitives of the capsule and cylinder are 2 tall; the size is the part's.
        r.size = (part.shape == PrimitiveType::Capsule || part.shape == PrimitiveType::Cylinder)
                     ? Vector3{part.size.x, part.size.y * 0.5f, part.size.z}
                     : part.size;
        r.SetSharedMaterial(look.materials[i]);
    }
    if (!def.packLabel.empty()) {
        // Rectangles of world texts are in centimetres; a font size of 4 is a centimetre of text.
        const Vector2 cm = look.front.size * 100.0f;
        Text& name = WorldText(root, "PackLabel", look.front.center, def.packLabel, Sprite::InkOn(def.colour),
                               std::max(1, static_cast<int>(cm.y * 4.0f)));
        name.rectTransform()->sizeDelta = cm;
        name.raycastTarget = false;
    }
    // Off until the counter lays the product out to be scanned: a product on a shelf or in a
    // box is not tapped, and does not become part of its box's body.
    auto& collider = root.AddComponent<BoxCollider>();
    collider.size = def.size;
    collider.isTrigger = true;
    collider.SetEnabled(false);
    root.AddComponent<Outline>().SetEnabled(false);
    root.AddComponent<ProductBuy>().isFridgeProduct = def.isFridgeProduct;
}
}  // namespace

// Each builder holds its own copy of the definition and look, so the catalogue need not outlive
// this call. MakeLook runs here, once per product, which is what lets the copies share materials.
void RegisterProductTemplates(const Catalogue& catalogue) {
    NameLayers();
    for (const ProductDef& def : catalogue.products)
        Templates::Register(def.name, [def, look = MakeLook(def)](GameObject& root) { BuildProduct(def, look, root); });
}

std::shared_ptr<ProductLIst> BuildProductList(const Catalogue& catalogue) {
    auto list = std::make_shared<ProductLIst>();
    for (const ProductDef& def : catalogue.products) {
        Prefab prefab = Templates::Find(def.name);
        if (!prefab) {
            Debug::LogError("Content: no template for the catalogue product \"" + def.name + "\"");
            continue;
        }
        ItemList row;
        row.productPrefab = prefab;
        row.displayName = def.displayName;
        row.productSprite = ProductIcon(def);
        row.productOriginalPrice = def.cost;
        row.productMarketPrice = def.marketPrice;
        row.productPickedPrice = def.sellingPrice;
        row.productXP = def.xp;
        list->products.push_back(std::move(row));
    }
    return list;
}

}  // namespace content
