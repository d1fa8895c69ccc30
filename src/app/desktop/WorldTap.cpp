#include "app/desktop/WorldTap.h"

#include <vector>

#include "game/Tags.h"
#include "npc/CreditCard.h"
#include "npc/Money.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "player/NearMiss.h"
#include "store/ProductBuy.h"

namespace desktop {

using namespace engine;

namespace {

// How much further than what the click itself met a product beside it may be met: the counter's
// top under a product on it is a little nearer than the product's side seen from above.
constexpr float kCounterSlack = 0.1f;

// A scanned product or a customer's cash or card: trigger colliders that take taps.
bool TappedAtCounter(const GameObject& go) {
    return go.GetComponent<ProductBuy>() || go.GetComponent<Money>() || go.GetComponent<CreditCard>();
}

bool IsPlayer(const GameObject& go) {
    const Transform* root = &go.transform();
    while (root->parent()) root = root->parent();
    return root->gameObject().CompareTag(tags::kPlayer);
}

// What a tap along the ray lands on: the nearest solid collider or trigger of a product, cash or
// card, past the player's own and past zones and sensors.
const RaycastHit* Tapped(const std::vector<RaycastHit>& hits) {
    for (const RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        GameObject& go = hit.collider->gameObject();
        if (IsPlayer(go)) continue;
        if (hit.collider->isTrigger && !TappedAtCounter(go)) continue;
        return &hit;
    }
    return nullptr;
}

}  // namespace

GameObject* WorldTapTarget(const Ray& ray) {
    const int mask = ~layers::Bit(layers::kIgnoreRaycast);
    const auto cast = [&](Vector3 from) {
        return Physics::RaycastAll(from, ray.direction, Physics::kInfinity, mask, QueryTriggerInteraction::Collide);
    };
    const std::vector<RaycastHit> hits = cast(ray.origin);
    const RaycastHit* tapped = Tapped(hits);
    GameObject* target = tapped ? &tapped->collider->gameObject() : nullptr;
    if (target && TappedAtCounter(*target)) return target;
    float nearest = tapped ? tapped->distance + kCounterSlack : Physics::kInfinity;
    for (Vector3 from : aim::NearMissOrigins(ray.origin, ray.direction)) {
        const std::vector<RaycastHit> beside = cast(from);
        const RaycastHit* h = Tapped(beside);
        if (!h || !TappedAtCounter(h->collider->gameObject()) || h->distance >= nearest) continue;
        nearest = h->distance;
        target = &h->collider->gameObject();
    }
    return target;
}

}  // namespace desktop
