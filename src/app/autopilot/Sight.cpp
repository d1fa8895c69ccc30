#include "app/autopilot/Sight.h"

#include <algorithm>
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
// A box is carried to the shelves once they have room for this many of its units (or all of them).
constexpr int kWorthATrip = 5;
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
        // A shelf that holds the product already comes first, the emptiest of them first.
        const float distance = FlatDistance(at, s->transform().position());
        float score = first ? Count(s->productPlacedShelf) + distance * 0.1f : 100.0f + distance;
        if (score < bestScore) bestScore = score, best = s;
    }
    return best;
}

int RoomFor(const std::string& name) {
    int room = 0;
    for (InteractableObjects* s : OfKind(Kind::Shelf))
        if (GameObject* first = First(s->productPlacedShelf); first && first->name == name) room += FreeSlots(*s);
    return room;
}

int EmptyLevels(bool fridge) {
    int empty = 0;
    for (InteractableObjects* s : OfKind(Kind::Shelf))
        if (s->isFridge == fridge && !First(s->productPlacedShelf) && ColliderOn(s->gameObject())) ++empty;
    return empty;
}

int UnitsInBoxes(const std::string& name) {
    int units = 0;
    for (InteractableObjects* b : OfKind(Kind::box))
        if (GameObject* first = First(b->productPlacedBox); first && first->name == name)
            units += Count(b->productPlacedBox);
    return units;
}

int BoxesComing(const std::string& name) {
    GameManager* gm = Gm();
    int n = 0;
    if (gm)
        for (const Prefab& p : gm->productsRef) n += p && p.name() == name ? 1 : 0;
    return n;
}

int BoxesComing() {
    GameManager* gm = Gm();
    return gm ? static_cast<int>(gm->productsRef.size()) : 0;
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

int BoxesShort() {
    std::map<std::string, bool> products;
    int empty = 0;
    for (InteractableObjects* s : OfKind(Kind::Shelf)) {
        if (GameObject* first = First(s->productPlacedShelf))
            products[first->name] = true;
        else if (ColliderOn(s->gameObject()))
            ++empty;
    }
    int boxes = 0;
    for (const auto& [name, _] : products) {
        const int need =
            RoomFor(name) + ReserveBoxes() * kBoxUnits - UnitsInBoxes(name) - kBoxUnits * BoxesComing(name);
        if (need > kBoxUnits / 2) boxes += (need + kBoxUnits / 2) / kBoxUnits;
    }
    return boxes + empty;
}

int ReserveBoxes() {
    GameManager* gm = Gm();
    return Night() || (gm && gm->clockHours >= kEvening) ? kNightReserveBoxes : kReserveBoxes;
}

bool Night() {
    GameManager* gm = Gm();
    return gm && !gm->clockRunning && gm->timeOfDay == enums::TimeOfDayGame::night;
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
        // A box kept in reserve waits until the shelves have room for a good part of it.
        if (product && EmptyLevels(FridgeProduct(*product)) == 0 &&
            RoomFor(product->name) < std::min(Count(b->productPlacedBox), kWorthATrip))
            continue;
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
