#include "content/Catalogue.h"

#include <set>

#include "content/ContentData.h"
#include "content/Layers.h"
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

const ProductDef* Catalogue::Find(const std::string& name) const {
    for (auto& p : products)
        if (p.name == name) return &p;
    return nullptr;
}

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
        std::string shape = row.String("shape", "Cube");
        if (!ParseShape(shape, def.shape)) row.Problem("has an unknown shape \"" + shape + "\"");
        def.size = row.Vec3("size", def.size);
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
        if (!row.ok()) continue;
        // Still sellable, but the store would lose money on every unit: worth telling.
        if (!(def.cost < def.marketPrice))
            Debug::LogWarning("Content: " + row.where() + " costs " + std::to_string(def.cost) +
                              ", not below its market price " + std::to_string(def.marketPrice));
        catalogue.products.push_back(std::move(def));
    }
    return catalogue;
}

Sprite ProductIcon(const ProductDef& def) {
    return Sprite::Solid(def.iconText, def.iconColour);
}

namespace {
void BuildProduct(const ProductDef& def, GameObject& root) {
    root.layer = layers::kProduct;
    auto& look = root.AddComponent<MeshRenderer>();
    look.shape = def.shape;
    // The unit primitives of the capsule and cylinder are 2 tall; the size is the product's.
    look.size = (def.shape == PrimitiveType::Capsule || def.shape == PrimitiveType::Cylinder)
                    ? Vector3{def.size.x, def.size.y * 0.5f, def.size.z}
                    : def.size;
    Material m(def.name);
    m.SetColor(def.colour);
    look.SetSharedMaterial(m);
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

void RegisterProductTemplates(const Catalogue& catalogue) {
    NameLayers();
    for (const ProductDef& def : catalogue.products)
        Templates::Register(def.name, [def](GameObject& root) { BuildProduct(def, root); });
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
