// Ray casts and overlap queries, ignored pairs, the layer matrix and layer names.
//
// Rays walk Bullet's broadphase trees to find candidates, nearer boxes first, and test each
// collider's exact shape (PhysicsShapes.cpp, kept with the collider by the sync every query
// starts with), so a ray starting inside a collider passes it, as game code expects. A ray after the nearest hit skips
// every box that starts beyond it. Overlaps use Bullet's contact test against a probe shape.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

#include "engine/PhysicsImpl.h"
#include "platform/log.h"

namespace engine {

namespace {

// The broadphase walks a finite segment; farther than this nothing is hit.
constexpr float kMaxRayReach = 1.0e5f;

float Axis(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// A layer outside 0 to 31 counts as layer 0, which keeps the shift in OnMask within the 32 bits of
// the mask.
int LayerOf(const Collider& c) {
    int layer = c.gameObject().layer;
    return layer >= 0 && layer < 32 ? layer : 0;
}

// The cast to unsigned makes the shift bring in zeros even for a negative mask such as -1, which
// lets every layer through. With mask 5 (binary 101), a collider on layer 2 passes, since 5 >> 2
// is 1, and one on layer 1 is dropped, since 5 >> 1 is 2 and its low bit is 0.
bool OnMask(const Collider& c, int layerMask) {
    return ((static_cast<uint32_t>(layerMask) >> LayerOf(c)) & 1u) != 0;
}

// Collects the hits of one ray. WalkTree feeds it broadphase proxies through process and reads
// Limit back to prune, so each hit recorded here can shorten the rest of the walk.
struct RayCandidates {
    RayCandidates(Vector3 origin_, Vector3 dir_, float maxDistance_, int mask_, bool triggers_)
        : origin(origin_), dir(dir_), maxDistance(maxDistance_), mask(mask_), triggers(triggers_) {}

    void process(const btBroadphaseProxy* proxy) {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        switch (object->getUserIndex()) {
            case kTagCollider:
                Test(*static_cast<const Collider::Proxy*>(object->getUserPointer()));
                break;
            // A body is one object in the broadphase, whose box covers all its solids, so each
            // solid is tested by itself and can give its own hit.
            case kTagBody:
                for (const Collider::Proxy* p : static_cast<const Rigidbody::Body*>(object->getUserPointer())->solids)
                    Test(*p);
                break;
            default:
                break;
        }
    }

    // Boxes entered beyond this cannot hold a hit nearer than the nearest so far (a little slack
    // keeps an equally near collider that joined earlier).
    float Limit() const { return nearest + 1e-4f * (1.0f + nearest); }

    // Order matters for cost: the flag, layer and trigger checks are cheap and come before the
    // exact shape test. Every hit is kept, not only the nearest, because RaycastAll needs them and
    // ties are settled later in Raycast.
    void Test(const Collider::Proxy& p) {
        if (!p.built) return;
        const Collider& c = *p.collider;
        if (!OnMask(c, mask) || (p.trigger() && !triggers)) return;
        float distance;
        Vector3 normal;
        if (!RayShape(p.world, origin, dir, maxDistance, distance, normal)) return;
        RaycastHit hit;
        hit.point = origin + dir * distance;
        hit.normal = normal;
        hit.distance = distance;
        // The walk sees colliders as const, but a RaycastHit hands game code a collider it may
        // change.
        hit.collider = const_cast<Collider*>(&c);
        hits.push_back(hit);
        nearest = std::min(nearest, distance);
    }

    Vector3 origin, dir;
    float maxDistance;
    int mask;
    bool triggers;
    std::vector<RaycastHit> hits;
    // Infinity until the first hit, which makes Limit infinite too, so nothing is pruned before
    // then. After a hit at 10, Limit gives 10 + 0.0001 * 11 = 10.0011.
    float nearest = std::numeric_limits<float>::infinity();
};

// Hands the ray every collision object of the tree whose box it crosses within reach, nearer
// boxes first; with nearestOnly, none that starts beyond the nearest hit found so far.
void WalkTree(const btDbvt& tree, const btVector3& from, const btVector3& inverse, const unsigned signs[3], float reach,
              bool nearestOnly, RayCandidates& ray, std::vector<std::pair<const btDbvtNode*, float>>& stack) {
    // Gives the distance at which the ray enters a node's box. It is negative when the ray starts
    // inside the box, so such a node is never pruned by Limit.
    auto enters = [&](const btDbvtNode* node, float& t) {
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        return btRayAabb2(from, inverse, signs, bounds, t, 0.0f, reach);
    };
    float t = 0.0f;
    if (!tree.m_root || !enters(tree.m_root, t)) return;
    // The stack belongs to the caller and is reused between walks. Clearing it drops old entries
    // but keeps the memory, so a ray seldom allocates; it also means two walks must not share it
    // at the same time.
    stack.clear();
    stack.emplace_back(tree.m_root, t);
    while (!stack.empty()) {
        auto [node, entry] = stack.back();
        stack.pop_back();
        // Checked when the node is popped, not when it is pushed, because hits found in between
        // may have lowered the limit. It skips this node only: entries deeper in the stack are not
        // sorted overall and may still start nearer.
        if (nearestOnly && entry > ray.Limit()) continue;
        if (node->isleaf()) {
            ray.process(static_cast<const btBroadphaseProxy*>(node->data));
            continue;
        }
        float t0 = 0.0f, t1 = 0.0f;
        bool in0 = enters(node->childs[0], t0), in1 = enters(node->childs[1], t1);
        if (in0 && in1) {
            // Visiting the nearer child first tends to find a close hit early, which then prunes
            // the farther one. With entries 2 and 7, the child at 7 is pushed first and the one at
            // 2 is popped next; a hit at 3 then discards the other.
            bool firstNearer = t0 <= t1;  // the nearer one goes on top
            stack.emplace_back(node->childs[firstNearer ? 1 : 0], firstNearer ? t1 : t0);
            stack.emplace_back(node->childs[firstNearer ? 0 : 1], firstNearer ? t0 : t1);
        } else if (in0) {
            stack.emplace_back(node->childs[0], t0);
        } else if (in1) {
            stack.emplace_back(node->childs[1], t1);
        }
    }
}

// Gathers the colliders touching the probe during a contactTest. It holds references to the probe
// and the service, so both must outlive the test, and one collider may be listed several times,
// once per contact point.
struct OverlapContacts : btCollisionWorld::ContactResultCallback {
    OverlapContacts(const PhysicsService::Impl& impl_, const btCollisionObject& probe_) : impl(impl_), probe(probe_) {}

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points where the shapes are close but still apart; only touching or
        // penetrating ones, at distance zero or below, count as overlap.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may pass the probe on either side, so the other object is found by comparing
        // addresses. Its index goes along to ProxyOf because a body's object stands for several
        // colliders.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe ? w1 : w0;
        if (Collider::Proxy* p = impl.ProxyOf(other->getCollisionObject(), other->m_index)) found.push_back(p);
        return 0;
    }

    const PhysicsService::Impl& impl;
    const btCollisionObject& probe;
    std::vector<Collider::Proxy*> found;
};

// Null while there is no current physics service. The game-facing calls below check for it and
// then return false, an empty result or -1, or do nothing.
PhysicsService::Impl* Service() {
    PhysicsService* s = PhysicsService::Current();
    return s ? &s->impl() : nullptr;
}

}  // namespace

namespace {
// A ray's inverse direction and its signs, as the walk of the broadphase's trees takes them.
struct RaySlopes {
    btVector3 inverse;
    unsigned signs[3];
    explicit RaySlopes(Vector3 dir) {
        for (int i = 0; i < 3; ++i) {
            float d = Axis(dir, i);
            inverse[i] = d == 0.0f ? BT_LARGE_FLOAT : 1.0f / d;
            signs[i] = inverse[i] < 0.0f;
        }
    }
};
}  // namespace

bool PhysicsService::Impl::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                   bool hitTriggers, RaycastHit* best, std::vector<RaycastHit>* all) {
    Vector3 dir = direction.normalized();
    if (!(maxDistance >= 0.0f) || dir == Vector3::zero()) return false;
    SyncFor(layerMask);
    float reach = std::min(maxDistance, kMaxRayReach);
    RayCandidates ray(origin, dir, maxDistance, layerMask, hitTriggers);
    const RaySlopes slopes(dir);
    const btVector3& inverse = slopes.inverse;
    const unsigned* signs = slopes.signs;
    // The fixed tree (colliders that have stood still) first: it holds most of the store.
    bool nearestOnly = all == nullptr;
    for (const btDbvt* tree : {&broadphase->m_sets[1], &broadphase->m_sets[0]})
        WalkTree(*tree, ToBt(origin), inverse, signs, reach, nearestOnly, ray, rayStack);
    if (ray.hits.empty()) return false;
    // Equal distances keep the colliders' joining order, so runs repeat exactly.
    auto nearer = [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return PhysicsService::ProxySlot(*x.collider)->order < PhysicsService::ProxySlot(*y.collider)->order;
    };
    if (best) *best = *std::min_element(ray.hits.begin(), ray.hits.end(), nearer);
    if (all) {
        std::sort(ray.hits.begin(), ray.hits.end(), nearer);
        *all = std::move(ray.hits);
    }
    return true;
}

int PhysicsService::Impl::RaycastParallel(const std::vector<Vector3>& origins, Vector3 direction, float maxDistance,
                                          int layerMask, bool hitTriggers, std::vector<RaycastHit>& hits) {
    hits.assign(origins.size(), RaycastHit{});
    Vector3 dir = direction.normalized();
    if (origins.empty() || !(maxDistance >= 0.0f) || dir == Vector3::zero()) return 0;
    SyncFor(layerMask);
    const float reach = std::min(maxDistance, kMaxRayReach);
    const RaySlopes slopes(dir);
    const btVector3& inverse = slopes.inverse;
    const unsigned* signs = slopes.signs;
    // Every ray runs within `spread` of the first on each axis, so every box one of them enters
    // is entered by the first ray when widened by the spread: one walk finds them all.
    const Vector3 first = origins.front();
    float spread = 0.0f;
    for (Vector3 o : origins)
        spread = std::max({spread, std::fabs(o.x - first.x), std::fabs(o.y - first.y), std::fabs(o.z - first.z)});
    const btVector3 widen(spread, spread, spread);
    const btVector3 from = ToBt(first);
    rayLeaves.clear();
    for (const btDbvt* tree : {&broadphase->m_sets[1], &broadphase->m_sets[0]}) {
        if (!tree->m_root) continue;
        rayStack.clear();
        rayStack.emplace_back(tree->m_root, 0.0f);
        while (!rayStack.empty()) {
            const btDbvtNode* node = rayStack.back().first;
            rayStack.pop_back();
            const btVector3 bounds[2] = {node->volume.Mins() - widen, node->volume.Maxs() + widen};
            float t = 0.0f;
            if (!btRayAabb2(from, inverse, signs, bounds, t, 0.0f, reach)) continue;
            if (node->isleaf()) {
                rayLeaves.push_back(node);
            } else {
                rayStack.emplace_back(node->childs[1], 0.0f);
                rayStack.emplace_back(node->childs[0], 0.0f);
            }
        }
    }
    // Each ray tests the colliders of every box it enters itself (a single ray also skips those
    // entered beyond its nearest hit, which cannot hold a nearer one).
    auto nearer = [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return PhysicsService::ProxySlot(*x.collider)->order < PhysicsService::ProxySlot(*y.collider)->order;
    };
    int hitCount = 0;
    for (size_t i = 0; i < origins.size(); ++i) {
        RayCandidates ray(origins[i], dir, maxDistance, layerMask, hitTriggers);
        const btVector3 at = ToBt(origins[i]);
        for (const btDbvtNode* leaf : rayLeaves) {
            const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
            float t = 0.0f;
            if (btRayAabb2(at, inverse, signs, bounds, t, 0.0f, reach))
                ray.process(static_cast<const btBroadphaseProxy*>(leaf->data));
        }
        if (ray.hits.empty()) continue;
        hits[i] = *std::min_element(ray.hits.begin(), ray.hits.end(), nearer);
        ++hitCount;
    }
    return hitCount;
}

std::vector<Collider*> PhysicsService::Impl::Overlap(btCollisionShape& shape, const btTransform& pose, int layerMask,
                                                     bool hitTriggers) {
    Sync();
    // The probe is never added to the world; contactTest only needs its shape and pose. The shape
    // is borrowed from the caller and must live until this call returns.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapContacts contacts(*this, probe);
    using namespace PhysicsGroup;
    contacts.m_collisionFilterGroup = Query;
    // Leaving the trigger groups out lets Bullet reject triggers before it works out contacts.
    // These groups say nothing of game layers, so the layer mask is applied to the results
    // afterwards.
    contacts.m_collisionFilterMask = Dynamic | Kinematic | Static | (hitTriggers ? AnyTrigger : 0);
    world->contactTest(&probe, contacts);
    std::vector<Collider::Proxy*> found;
    std::unordered_set<const Collider::Proxy*> seen;
    for (Collider::Proxy* p : contacts.found) {
        if (!OnMask(*p->collider, layerMask) || (p->trigger() && !hitTriggers)) continue;
        // A box resting on another can yield several contact points for one collider; only the
        // first insertion succeeds, so each collider is returned once.
        if (seen.insert(p).second) found.push_back(p);
    }
    // Contacts arrive in whatever order the broadphase yields them; sorting by joining order makes
    // the result repeatable.
    std::sort(found.begin(), found.end(), [](auto* x, auto* y) { return x->order < y->order; });
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (Collider::Proxy* p : found) out.push_back(p->collider);
    return out;
}

// ---- Filtering ----

bool PhysicsService::Impl::LayerAllowed(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return true;
    return ((layerIgnore[static_cast<size_t>(layerA)] >> layerB) & 1u) == 0;
}

bool PhysicsService::Impl::Allowed(const Collider& a, const Collider& b) const {
    if (!LayerAllowed(a.gameObject().layer, b.gameObject().layer)) return false;
    // The empty check spares the lookup in the common case where no pair is ignored.
    return ignored.empty() || !ignored.count(ColliderPair(&a, &b));
}

// A trigger carried by a body has an object of its own as well as a body, so its own object is
// looked at first. A collider without one is represented by its body, but only while that body is
// in the world.
btCollisionObject* PhysicsService::Impl::ObjectOf(const Collider::Proxy& p) const {
    if (p.object) return p.object.get();
    if (p.body && p.body->inWorld) return p.body->body.get();
    return nullptr;
}

void PhysicsService::Impl::ResetPair(const Collider::Proxy& a, const Collider::Proxy& b) {
    // Bullet keeps contacts it found earlier; drop them so the pair is judged afresh.
    btCollisionObject* oa = ObjectOf(a);
    btCollisionObject* ob = ObjectOf(b);
    // Two colliders of the same body share one object and have no pair between them. An object
    // without a broadphase handle is not in the world, so it has no cached pair either.
    if (!oa || !ob || oa == ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return;
    btOverlappingPairCache* cache = world->getPairCache();
    if (btBroadphasePair* pair = cache->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle()))
        cache->cleanOverlappingPair(*pair, dispatcher.get());
    // A sleeping body would stay where it rested on contacts that are now gone; waking both lets
    // it start to fall.
    oa->activate(true);
    ob->activate(true);
}

void PhysicsService::Impl::ResetAllPairs() {
    btOverlappingPairCache* cache = world->getPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    // Cleaning frees a pair's cached contacts but leaves the pair in the array, so walking it by
    // index stays valid.
    for (int i = 0; i < pairs.size(); ++i) cache->cleanOverlappingPair(pairs[i], dispatcher.get());
    for (auto& b : bodies)
        if (b->inWorld && b->dynamic()) b->body->activate(true);
}

void PhysicsService::Impl::IgnorePair(Collider& a, Collider& b, bool ignore) {
    ColliderPair key(&a, &b);
    if (!ignore) {
        ignored.erase(key);
        return;
    }
    // A pair that was already ignored needs no second reset, which would wake both bodies for
    // nothing.
    if (!ignored.insert(key).second) return;
    Collider::Proxy* pa = PhysicsService::ProxySlot(a);
    Collider::Proxy* pb = PhysicsService::ProxySlot(b);
    // A collider without a proxy has no contacts to drop; the stored pair is enough for Allowed to
    // see later.
    if (pa && pb) ResetPair(*pa, *pb);
}

// ---- Game-facing calls ----

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    auto* impl = Service();
    // Only Collide includes triggers; any other setting leaves them out.
    return impl && impl->Raycast(origin, direction, maxDistance, layerMask,
                                 triggers == QueryTriggerInteraction::Collide, &hit, nullptr);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastParallel(const std::vector<Vector3>& origins, Vector3 direction, std::vector<RaycastHit>& hits,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    auto* impl = Service();
    if (!impl) {
        hits.assign(origins.size(), RaycastHit{});
        return 0;
    }
    return impl->RaycastParallel(origins, direction, maxDistance, layerMask,
                                 triggers == QueryTriggerInteraction::Collide, hits);
}

// Hits come back nearest first, with equal distances in joining order. Asking for all of them
// turns off pruning by the nearest hit, so this costs more than a single Raycast.
std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (auto* impl = Service())
        impl->Raycast(origin, direction, maxDistance, layerMask, triggers == QueryTriggerInteraction::Collide, nullptr,
                      &hits);
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    auto* impl = Service();
    if (!impl) return {};
    // Signs are dropped and flat sides thickened, so the probe keeps some volume: (2, 0, -1)
    // becomes (2, 0.0001, 1).
    Vector3 half{std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
                 std::max(std::fabs(halfExtents.z), 1e-4f)};
    btBoxShape box(ToBt(half));
    // The margin is taken out of the box's own half extents, so it must stay well below the
    // smallest of them. A smallest half extent of 0.1 gives 0.025; from 0.16 upwards the cap of
    // 0.04 applies.
    box.setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    return impl->Overlap(box, btTransform(ToBt(orientation.Normalized()), ToBt(center)), layerMask,
                         triggers == QueryTriggerInteraction::Collide);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    auto* impl = Service();
    if (!impl) return {};
    btSphereShape sphere(std::max(std::fabs(radius), 1e-4f));
    return impl->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask,
                         triggers == QueryTriggerInteraction::Collide);
}

bool Physics::CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                       QueryTriggerInteraction triggers) {
    return !OverlapBox(center, halfExtents, orientation, layerMask, triggers).empty();
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b) {
        Debug::LogError("IgnoreCollision needs two colliders; one of them is missing");
        return;
    }
    auto* impl = Service();
    if (!impl || a == b) return;
    impl->IgnorePair(*a, *b, ignore);
}

// Reports only pairs set through IgnoreCollision; a pair kept apart by the layer matrix alone
// gives false.
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    auto* impl = Service();
    return impl && a && b && impl->ignored.count(ColliderPair(a, b));
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Debug::LogError("IgnoreLayerCollision: layers run from 0 to 31, not " + std::to_string(layer1) + " and " +
                        std::to_string(layer2));
        return;
    }
    auto* impl = Service();
    if (!impl) return;
    auto& m = impl->layerIgnore;
    // The old rows are kept to tell whether anything changes, since ResetAllPairs visits every
    // pair and wakes every dynamic body.
    uint32_t before1 = m[static_cast<size_t>(layer1)], before2 = m[static_cast<size_t>(layer2)];
    if (ignore) {
        // Both rows are written to keep the matrix symmetric. Ignoring layers 3 and 5 sets bit 5
        // in row 3 and bit 3 in row 5.
        m[static_cast<size_t>(layer1)] |= 1u << layer2;
        m[static_cast<size_t>(layer2)] |= 1u << layer1;
    } else {
        m[static_cast<size_t>(layer1)] &= ~(1u << layer2);
        m[static_cast<size_t>(layer2)] &= ~(1u << layer1);
    }
    if (ignore && (before1 != m[static_cast<size_t>(layer1)] || before2 != m[static_cast<size_t>(layer2)]))
        impl->ResetAllPairs();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    auto* impl = Service();
    return impl && !impl->LayerAllowed(layer1, layer2);
}

void Physics::SyncTransforms() {
    if (auto* impl = Service()) impl->Sync();
}

// ---- Layer names ----

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    // Unknown names add nothing, so a misspelt one silently narrows the mask. Names on layers 2
    // and 4 give 4 + 16 = 20.
    int mask = 0;
    for (std::string_view name : layerNames)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1 << layer;
    return mask;
}

// If two layers share a name, the lowest number wins, since SetLayerName does not check for
// duplicates.
int LayerMask::NameToLayer(std::string_view layerName) {
    auto* impl = Service();
    if (!impl || layerName.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (impl->layerNames[static_cast<size_t>(i)] == layerName) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    auto* impl = Service();
    if (!impl || layer < 0 || layer > 31) return {};
    return impl->layerNames[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("SetLayerName: layers run from 0 to 31, not " + std::to_string(layer));
        return;
    }
    if (auto* impl = Service()) impl->layerNames[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace engine
