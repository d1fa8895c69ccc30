#include "app/autopilot/Sight.h"

#include <map>

#include "app/autopilot/Hands.h"
#include "app/autopilot/PathFollower.h"
#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "platform/physics.h"
#include "player/PlayerInteract.h"
#include "store/ProductBuy.h"
#include "world/InteractableObjects.h"

namespace app::autopilot {

using namespace engine;
using Kind = enums::Type;

namespace {
// A box moving slower than this (m/s) lies still.
constexpr float kLying = 0.2f;
// The store expansion is the second service.
constexpr int kExpansionService = 2;
}  // namespace

GameManager* Gm() {
    return GameManager::instance.get();
}
PlayerInteract* Body() {
    return PlayerInteract::instance.get();
}
InteractableObjects* Io(GameObject* go) {
    return go ? go->GetComponent<InteractableObjects>() : nullptr;
}
InteractableObjects* Carried() {
    PlayerInteract* p = Body();
    return p ? Io(p->pickedObject.get()) : nullptr;
}
int Count(const std::vector<Ref<GameObject>>& list) {
    int n = 0;
    for (auto& p : list) n += p ? 1 : 0;
    return n;
}
GameObject* First(const std::vector<Ref<GameObject>>& list) {
    for (auto& p : list)
        if (p) return p.get();
    return nullptr;
}
bool ColliderOn(const GameObject& go) {
    auto* c = go.GetComponent<Collider>();
    return c && c->isActiveAndEnabled();
}
Vector3 PlayerAt() {
    GameObject* p = hands::Player();
    return p ? p->transform().position() : Vector3();
}
bool Docked() {
    PlayerInteract* p = Body();
    return p && p->deskOccupied;
}
float Cash() {
    return keys::Get(keys::PREF_MONEY_COUNT);
}

std::vector<InteractableObjects*> OfKind(Kind kind) {
    std::vector<InteractableObjects*> out;
    for (InteractableObjects* io : FindObjectsOfType<InteractableObjects>())
        if (io->type == kind && io->isActiveAndEnabled()) out.push_back(io);
    return out;
}

bool FridgeProduct(const std::string& name, const Prefab& prefab) {
    static std::map<std::string, bool> known;
    if (auto it = known.find(name); it != known.end()) return it->second;
    bool fridge = false;
    if (prefab)
        Templates::Inspect(prefab, [&](GameObject& root) {
            auto* kind = root.GetComponent<ProductBuy>();
            fridge = kind && kind->isFridgeProduct;
        });
    known[name] = fridge;
    return fridge;
}
bool FridgeProduct(GameObject& product) {
    auto* kind = product.GetComponent<ProductBuy>();
    return kind && kind->isFridgeProduct;
}

int FreeSlots(const InteractableObjects& shelf) {
    return static_cast<int>(shelf.productsPlaceHolderShelf.size()) - Count(shelf.productPlacedShelf);
}

InteractableObjects* ShelfFor(GameObject& product) {
    const bool fridge = FridgeProduct(product);
    InteractableObjects* best = nullptr;
    float bestScore = 1e9f;
    const Vector3 at = PlayerAt();
    for (InteractableObjects* s : OfKind(Kind::Shelf)) {
        if (s->isFridge != fridge || FreeSlots(*s) <= 0 || !ColliderOn(s->gameObject())) continue;
        GameObject* first = First(s->productPlacedShelf);
        if (first && first->name != product.name) continue;
        // A shelf that holds the product already comes first.
        float score = FlatDistance(at, s->transform().position()) + (first ? 0.0f : 100.0f);
        if (score < bestScore) bestScore = score, best = s;
    }
    return best;
}

bool ExpansionOpen() {
    GameManager* gm = Gm();
    if (!gm || keys::Get(keys::_service(kExpansionService)) != 1 || gm->thingsToDisable.empty()) return false;
    for (auto& b : gm->thingsToDisable)
        if (b && b->activeSelf()) return false;
    return true;
}

GameObject* DescendantNamed(GameObject& root, const std::string& name) {
    Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (child.name == name) return &child;
        if (GameObject* deeper = DescendantNamed(child, name)) return deeper;
    }
    return nullptr;
}

float EmptyShelfShare() {
    int shelves = 0, empty = 0;
    for (InteractableObjects* s : OfKind(Kind::Shelf)) {
        ++shelves;
        empty += Count(s->productPlacedShelf) == 0 ? 1 : 0;
    }
    return shelves > 0 ? static_cast<float>(empty) / shelves : 0.0f;
}

bool StoreHasProducts() {
    for (InteractableObjects* s : OfKind(Kind::Shelf))
        if (Count(s->productPlacedShelf) > 0) return true;
    return false;
}

InteractableObjects* BoxToFetch(bool adBoxes, bool empties) {
    InteractableObjects* best = nullptr;
    float bestDistance = 1e9f;
    const Vector3 at = PlayerAt();
    for (InteractableObjects* b : OfKind(Kind::box)) {
        if (b->carried || (b->isAdBox && !adBoxes) || !ColliderOn(b->gameObject())) continue;
        // A box still flying or falling is left until it lies still.
        if (auto* body = b->GetComponent<Rigidbody>(); body && body->velocity().magnitude() > kLying) continue;
        if (Body() && Body()->pickedObject.get() == &b->gameObject()) continue;
        GameObject* product = First(b->productPlacedBox);
        if (product && !ShelfFor(*product)) continue;
        if (!product && !empties) continue;
        float d = FlatDistance(at, b->transform().position());
        if (d < bestDistance) bestDistance = d, best = b;
    }
    return best;
}

InteractableObjects* Counter() {
    GameManager* gm = Gm();
    return gm ? gm->cashierInteractableScript.get() : nullptr;
}
int Queued() {
    InteractableObjects* c = Counter();
    return c ? Count(c->customersDesk) : 0;
}

GameObject* ProductOnCounter() {
    InteractableObjects* c = Counter();
    if (!c) return nullptr;
    for (auto& spot : c->productsPlaceHolderDesk) {
        if (!spot) continue;
        for (int i = 0; i < spot->childCount(); ++i) {
            GameObject& go = spot->GetChild(i)->gameObject();
            if (go.activeInHierarchy() && go.GetComponent<ProductBuy>() && ColliderOn(go)) return &go;
        }
    }
    return nullptr;
}

bool ComputerUnlocked() {
    GameManager* gm = Gm();
    if (!gm) return false;
    bool unlocked = gm->pc.empty();
    for (auto& c : gm->pc) unlocked = unlocked || (c && c->isActiveAndEnabled());
    return unlocked;
}

}  // namespace app::autopilot
