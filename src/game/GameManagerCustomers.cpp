// The customer pool and its spawn passes, and sending customers home when the store closes.

#include <algorithm>
#include <map>

#include "game/GameManager.h"
#include "npc/NpcCustomer.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"

using namespace engine;

namespace {
constexpr size_t kTutorialCustomers = 3;

bool Stocked(const Ref<InteractableObjects>& shelf) {
    if (!shelf) return false;
    for (auto& p : shelf->productPlacedShelf)
        if (p) return true;
    return false;
}
}  // namespace

void GameManager::CustomersPull() {
    // A destroyed customer is never pooled again; it is dropped from the pool here.
    std::erase_if(customersObjectPooling, [](const GameObjectRef& c) { return !c; });
    // The tutorial's box serves three customers of three products each: no more are in the
    // store at once, so each of them finds its three.
    std::erase_if(customers, [](const GameObjectRef& c) { return !c; });
    for (size_t u = 0; u < shelfes.size(); ++u) {
        ShelfManager* unit = shelfes[u] ? shelfes[u]->GetComponent<ShelfManager>() : nullptr;
        if (!unit) continue;
        for (size_t s = 0; s < unit->shelfList.size(); ++s) {
            if (isTutorial && customers.size() >= kTutorialCustomers) return;
            if (!Stocked(unit->shelfList[s]) || storeState != enums::StoreState::open ||
                timeOfDay != enums::TimeOfDayGame::day || customersObjectPooling.empty())
                continue;
            // The last pooled customer is drawn only when it is the only one.
            const int count = static_cast<int>(customersObjectPooling.size());
            const auto index = static_cast<size_t>(Random::Range(0, count - 1));
            GameObject* customer = customersObjectPooling[index].get();
            auto* npc = customer->GetComponent<NpcCustomer>();
            if (!npc) {
                customersObjectPooling.erase(customersObjectPooling.begin() + static_cast<std::ptrdiff_t>(index));
                continue;
            }
            npc->customerState = enums::CustomerState::Shoping;
            npc->_money = 10;
            npc->ResetDistination(static_cast<int>(u), static_cast<int>(s));
            if (!customerSpawnPose.empty()) {
                const int at = Random::Range(0, static_cast<int>(customerSpawnPose.size()));
                if (auto& pose = customerSpawnPose[static_cast<size_t>(at)])
                    customer->transform().SetPosition(pose->position());
            }
            customersObjectPooling.erase(customersObjectPooling.begin() + static_cast<std::ptrdiff_t>(index));
            customers.emplace_back(customer);
            customer->SetActive(true);
            // On the walkable floor from its first step, never beside it or inside a wall.
            if (auto* agent = customer->GetComponent<NavMeshAgent>(); agent && agent->isActiveAndEnabled())
                agent->Warp(customer->transform().position());
            break;
        }
    }
}

void GameManager::CustomersPush(GameObject* obj) {
    if (!obj) return;
    // A customer sent back before it could leave (an exit it walked into) leaves nothing unpaid
    // in its basket for its next visit.
    if (auto* npc = obj->GetComponent<NpcCustomer>()) npc->PutBackUnpaid();
    obj->SetActive(false);
    std::erase_if(customers, [obj](const GameObjectRef& c) { return !c || c.get() == obj; });
    const bool pooled = std::any_of(customersObjectPooling.begin(), customersObjectPooling.end(),
                                    [obj](const GameObjectRef& c) { return c.get() == obj; });
    if (!pooled) customersObjectPooling.emplace_back(obj);
}

Vector3 GameManager::KillNPC() {
    std::vector<Transform*> exits;
    for (auto& e : killNPC)
        if (e) exits.push_back(e.get());
    if (exits.empty()) return {};
    return exits[static_cast<size_t>(Random::Range(0, static_cast<int>(exits.size())))]->position();
}

// Spawning is driven by the pacing timer alone.
void GameManager::CallPull() {}

void GameManager::OnStoreClosed() {
    // Leaving changes the list (a customer may be pooled at once), so work on a copy.
    const std::vector<GameObjectRef> out = customers;
    for (auto& c : out) {
        auto* npc = c ? c->GetComponent<NpcCustomer>() : nullptr;
        if (!npc) continue;
        const bool emptyHanded = std::none_of(npc->boughtProducts.begin(), npc->boughtProducts.end(),
                                              [](const GameObjectRef& p) { return p; });
        if (emptyHanded)
            npc->Leave();
        else if (npc->customerState == enums::CustomerState::Shoping)
            // Those with products stay to pay: they queue with what they have.
            npc->GotoCashier();
    }
}

InteractableObjects* GameManager::NearestShelfWithRoomFor(const GameObject& product, Vector3 near) const {
    InteractableObjects* best = nullptr;
    float bestDistance = 0;
    for (auto& u : shelfes) {
        auto* unit = u ? u->GetComponent<ShelfManager>() : nullptr;
        if (!unit) continue;
        for (auto& shelf : unit->shelfList) {
            // Only a shelf that already holds this product: an empty one is the player's to fill.
            if (!Stocked(shelf) || !shelf->HasRoomFor(product)) continue;
            const float d = Vector3::Distance(shelf->transform().position(), near);
            if (!best || d < bestDistance) {
                best = shelf.get();
                bestDistance = d;
            }
        }
    }
    return best;
}

void GameManager::PutBackProducts(const std::vector<UnpaidProduct>& products, Vector3 near) {
    // Those no shelf takes, by product, in the order they were taken.
    std::map<std::string, std::vector<GameObject*>> forBoxes;
    for (const UnpaidProduct& u : products) {
        GameObject* product = u.product.get();
        if (!product) continue;
        InteractableObjects* from = u.from.get();
        if (from && from->PutBackOnShelf(product)) continue;
        const Vector3 around = from ? from->transform().position() : near;
        if (InteractableObjects* other = NearestShelfWithRoomFor(*product, around);
            other && other->PutBackOnShelf(product))
            continue;
        forBoxes[product->name].push_back(product);
    }
    for (auto& [name, list] : forBoxes) ReturnToStock(name, list);
}
