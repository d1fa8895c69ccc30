/*
 * Turns trigger enters and exits on a ghost into a count, and on each physics step turns that
 * count into a colour and into shown or hidden furniture buttons. Start looks up the floor, player
 * and pedestrian objects the later steps use. Enter and exit share one filter, Ignored, which must
 * answer the same for both or the count drifts. The release of a piece reads Free and applies
 * Ignored to its own box test.
 */
#include "world/Overlappingchanger.h"

#include <algorithm>

#include "game/GameManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/fields.h"
#include "platform/json.h"
#include "player/PlayerInteract.h"
#include "world/InteractableObjects.h"

using namespace engine;

STORE_COMPONENT(Overlappingchanger)

void Overlappingchanger::Start() {
    // The alpha division must happen once: a second run would take 1 to 0.4 and then to 0.16.
    if (started_) return;
    started_ = true;
    enterColor.a /= kAlphaDivisor;
    outColor.a /= kAlphaDivisor;
    objectMat.SetColor(outColor);
    if (GameObject* body = FindWithTag(tags::kPlayer)) player = body->GetComponent<Collider>();
    if (!ground)
        if (GameObject* g = FindWithTag(tags::kGround)) ground = g;
    if (auto* hands = PlayerInteract::instance.get(); hands && hands->colliderTo)
        playerChild = hands->colliderTo->GetComponent<Collider>();
    if (auto* gm = GameManager::instance.get(); gm && gm->padestrianCollider)
        colliderpadestrian = gm->padestrianCollider->GetComponent<Collider>();
}

bool Overlappingchanger::Ignored(const GameObject& other) const {
    // The mover sets mainObject right after creating the ghost; without it the piece itself would
    // not be recognised here.
    if (mainObject && (&other == mainObject.get() || other.transform().IsChildOf(mainObject->transform()))) return true;
    if (ground && &other == ground.get()) return true;
    // Every floor is ground, not only the first one found.
    if (other.CompareTag(tags::kGround)) return true;
    if (other.name == "Collider") return true;
    // The player's own parts never block a placement.
    if (GameObject* body = FindWithTag(tags::kPlayer); body && other.transform().IsChildOf(body->transform()))
        return true;
    return false;
}

void Overlappingchanger::OnTriggerEnter(Collider& other) {
    // Zones, sensors and shelf levels are triggers: only solid things stand in the way.
    if (other.isTrigger || Ignored(other.gameObject())) return;
    ++numOfObjects;
    // One entry per collider: an object with two solid colliders is listed twice, and each exit
    // removes one entry.
    enteredObjects.emplace_back(&other.gameObject());
}

void Overlappingchanger::OnTriggerExit(Collider& other) {
    if (other.isTrigger || Ignored(other.gameObject())) return;
    --numOfObjects;
    auto it = std::find_if(enteredObjects.begin(), enteredObjects.end(),
                           [&](const Ref<GameObject>& o) { return o.get() == &other.gameObject(); });
    if (it != enteredObjects.end()) enteredObjects.erase(it);
}

void Overlappingchanger::ShowButtons(bool visible) {
    auto* ui = UIManager::instance.get();
    if (!ui) return;
    for (auto* b : {ui->_releaseButton.get(), ui->moveFurnitureRight.get(), ui->moveFurnitureLeft.get()})
        if (b && b->gameObject().activeSelf() != visible) b->gameObject().SetActive(visible);
}

void Overlappingchanger::FixedUpdate() {
    // Something that was destroyed while overlapping sends no exit: it no longer counts.
    const size_t before = enteredObjects.size();
    std::erase_if(enteredObjects, [](const Ref<GameObject>& o) { return !o || !o->activeInHierarchy(); });
    // With three listed and one destroyed, before is 3 and the size is 2, so the count drops by 1.
    numOfObjects -= static_cast<int>(before - enteredObjects.size());
    // A count above 0 changes colour and buttons only if the moved piece holds an
    // InteractableObjects; otherwise both stay as they were.
    if (numOfObjects <= 0) {
        numOfObjects = 0;
        objectMat.SetColor(outColor);
        ShowButtons(true);
    } else if (mainObject && mainObject->GetComponentInChildren<InteractableObjects>(true)) {
        objectMat.SetColor(enterColor);
        ShowButtons(false);
    }
    Collider* mine = GetComponent<Collider>();
    for (Collider* c : {player.get(), playerChild.get(), colliderpadestrian.get()})
        if (mine && c && !Physics::GetIgnoreCollision(mine, c)) Physics::IgnoreCollision(mine, c);
}

void Overlappingchanger::DescribeState(nlohmann::ordered_json& out) const {
    out["overlaps"] = numOfObjects;
    out["free"] = Free();
}
