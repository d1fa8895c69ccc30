// The physics service: the Bullet world, joining and leaving of colliders and bodies, handing
// scene changes over before each step and reading the simulated poses back after it.

#include <algorithm>
#include <cmath>

#include "engine/PhysicsImpl.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {

namespace {

// The world whose colliders Bullet's child-pair filter asks about (one world at a time).
PhysicsService::Impl* gActive = nullptr;

// How often the touched Transforms could not all be listed. The list is one for every world:
// whichever takes it hands each collider to its own world, and a world that sees this change
// reads every collider's version.
uint64_t gIncompleteTouches = 0;

// Decides for one pair of child shapes. RebuildCollider stores each collider's Proxy as its
// shape's user pointer, so the way back from Bullet is shape, proxy, collider. With no active
// world every pair passes.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    if (!gActive) return true;
    auto* p0 = static_cast<const Collider::Proxy*>(s0->getUserPointer());
    auto* p1 = static_cast<const Collider::Proxy*>(s1->getUserPointer());
    if (!p0 || !p1) return true;  // a query shape
    return gActive->Allowed(*p0->collider, *p1->collider);
}

// Bodies slower than this (m/s, rad/s) for two seconds go to sleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Floor for half extents and radii, so a collider with a zero size or scale still gives Bullet a
// shape with some volume.
constexpr float kMinSize = 1e-4f;

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
// Any index other than 0 and 1 gives z; the capsule code passes 0 to 2.
float Axis(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
// Bullet takes a mass of zero to mean an immovable body, so zero, negative and NaN masses all end
// up as 1e-7.
float SafeMass(float m) {
    return m > 1e-7f ? m : 1e-7f;
}

// Takes a snapshot of the fields that decide the shape. SyncCollider compares it with the one last
// built, so a field left out here would change without a rebuild. The scale comes in already
// absolute.
ShapeParams ReadParams(const Collider& c, Vector3 scale) {
    ShapeParams p;
    p.type = c.type();
    p.scale = scale;
    p.trigger = c.isTrigger;
    // The shaping fields: the centre and the sizes (box size | sphere radius | capsule radius,
    // height and axis).
    switch (p.type) {
        case ColliderType::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            p.center = box.center;
            p.dims = box.size;
            break;
        }
        case ColliderType::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            p.center = s.center;
            // The unused sizes stay zero, so two snapshots of a sphere differ in dims only when
            // the radius does.
            p.dims = {s.radius, 0, 0};
            break;
        }
        case ColliderType::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            p.center = cap.center;
            // The axis number travels as a float in z and MakeShape casts it back. The clamp keeps
            // it in 0 to 2: a direction of 5 becomes 2, the z axis.
            p.dims = {cap.radius, cap.height, static_cast<float>(std::clamp(cap.direction.value(), 0, 2))};
            break;
        }
    }
    return p;
}

// The same sizes ComputeWorldShape gives, centred at the origin.
btCollisionShape* MakeShape(const ShapeParams& p) {
    // The caller owns the new shape. The collider's centre is left out on purpose: it goes into
    // the pose of the collision object or of the compound's child.
    switch (p.type) {
        case ColliderType::Box: {
            // Bullet boxes take half extents: a size of 2 at scale 3 gives 3. Taking the absolute
            // value lets negative sizes work too.
            Vector3 half = Abs(Vector3::Scale(p.dims, p.scale)) * 0.5f;
            half = {std::max(half.x, kMinSize), std::max(half.y, kMinSize), std::max(half.z, kMinSize)};
            auto* box = new btBoxShape(ToBt(half));
            // The margin is inside the box; keep it small against thin boxes.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderType::Sphere: {
            // A sphere can't be stretched, so the largest axis scale wins: radius 0.5 at scale (1,
            // 2, 3) gives 1.5.
            float r = std::fabs(p.dims.x) * std::max({p.scale.x, p.scale.y, p.scale.z});
            return new btSphereShape(std::max(r, kMinSize));
        }
        case ColliderType::Capsule: {
            int axis = static_cast<int>(p.dims.z);
            // The two axes across the capsule, wrapping round: for axis 1 they are z and x. With
            // radius 0.5 and scale (1, 2, 3), across is 3 and r is 1.5.
            float across = std::max(Axis(p.scale, (axis + 1) % 3), Axis(p.scale, (axis + 2) % 3));
            float r = std::max(std::fabs(p.dims.x) * across, kMinSize);
            // Height is measured end to end, while Bullet wants only the part between the cap
            // centres, so two radii come off. Height 2 at y scale 2 with r 1.5 leaves 4 - 3 = 1. A
            // capsule shorter than its two caps gets 0 and acts as a sphere.
            float cylinder = std::max(std::fabs(p.dims.y) * Axis(p.scale, axis) - 2.0f * r, 0.0f);
            if (axis == 0) return new btCapsuleShapeX(r, cylinder);
            if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
            return new btCapsuleShape(r, cylinder);
        }
    }
    return new btSphereShape(kMinSize);
}

// Per-second drag as Bullet's damping: v *= 1 / (1 + drag * dt) each step.
float Damping(float drag, float dt) {
    // Bullet multiplies the velocity by (1 - damping)^dt, so the exponent -1/dt cancels its dt.
    // Drag 1 at dt 0.02 gives 1 - 1.02^-50, about 0.63, and 0.37^0.02 is about 0.98, which is 1 /
    // 1.02. A zero dt would divide by zero, hence the early return.
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// The centre goes through the full Transform, scale included, but the pose itself carries only
// rotation and position because the scale is already in the shape's size.
btTransform ColliderWorldPose(const Collider& c, Vector3 center) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(center)));
}

// Handed to the broadphase by WakeAround: wakes the dynamic bodies whose boxes meet the tested
// box. Plain collision objects, such as static colliders and triggers, fail the upcast and are
// passed over.
struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* rb = btRigidBody::upcast(object); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
        return true;
    }
};

}  // namespace

// Depends on the body and the built flag, both of which change while a collider is detached or
// rebuilt. Callers that need the old answer must ask before calling DetachCollider.
bool Collider::Proxy::IsStaticGeometry() const {
    return built && !trigger() && (!body || body->kinematic);
}

// ---- The service ----

PhysicsService::PhysicsService() : impl_(std::make_unique<Impl>()) {}
PhysicsService::~PhysicsService() = default;

// Null when there is no current world and also when that world has no physics service.
PhysicsService* PhysicsService::Current() {
    World* w = World::Current();
    return w ? w->FindService<PhysicsService>() : nullptr;
}

void PhysicsService::FixedStep(float dt) {
    impl_->Step(dt);
}
void PhysicsService::AfterFixedStep() {
    impl_->AfterStep();
}
// A collider that was disabled earlier has already left, and RemoveCollider then does nothing. Its
// ignored pairs are dropped only here, so they outlive disabling and enabling.
void PhysicsService::OnComponentDestroyed(Component& component) {
    if (auto* c = dynamic_cast<Collider*>(&component)) {
        impl_->RemoveCollider(*c);
        impl_->ForgetCollider(*c);
    } else if (auto* rb = dynamic_cast<Rigidbody*>(&component)) {
        impl_->RemoveBody(*rb);
    }
}
void PhysicsService::AddCollider(Collider& c) {
    impl_->AddCollider(c);
}
void PhysicsService::RemoveCollider(Collider& c) {
    impl_->RemoveCollider(c);
}
void PhysicsService::AddBody(Rigidbody& rb) {
    impl_->AddBody(rb);
}
void PhysicsService::RemoveBody(Rigidbody& rb) {
    impl_->RemoveBody(rb);
}
void PhysicsService::Sync() {
    impl_->Sync();
}
std::vector<StaticGeometry> PhysicsService::StaticGeometryList() {
    return impl_->StaticGeometryList();
}
// Syncs first, so that changes still waiting on the dirty list are counted in the number returned.
uint64_t PhysicsService::staticGeometryVersion() {
    impl_->Sync();
    return impl_->staticVersion;
}

// Reads the state as it stands, without a Sync: a body just added counts in bodies but not yet in
// simulatedBodies.
PhysicsService::Stats PhysicsService::stats() const {
    Stats s;
    s.colliders = static_cast<int>(impl_->colliders.size());
    s.bodies = static_cast<int>(impl_->bodies.size());
    for (auto& b : impl_->bodies) s.simulatedBodies += b->inWorld ? 1 : 0;
    s.worldObjects = impl_->world->getNumCollisionObjects();
    s.trackedTriggerPairs = static_cast<int>(impl_->triggerPairs.size());
    s.trackedContactPairs = static_cast<int>(impl_->contactPairs.size());
    s.steps = impl_->steps;
    return s;
}

PhysicsService::Impl::Impl() {
    // Bullet's default pools (4,096 manifolds and algorithms) are zeroed for every world, a few
    // megabytes each time; a store has tens of contacts, and past the pools Bullet allocates.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    // Order matters from here on: the dispatcher, the broadphase, the solver and the world are
    // linked by raw pointers, so each part must exist before the world that uses it.
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    // Static objects only move when we move them (and then update their boxes ourselves).
    world->setForceUpdateAllAabbs(false);
    // Gravity is a global setting, so a new world puts it back to the default. appliedGravity is
    // the copy Sync compares with to notice a later change.
    Physics::gravity = {0.0f, -9.81f, 0.0f};
    appliedGravity = Physics::gravity;
    world->setGravity(ToBt(appliedGravity));
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
    // The callbacks are global to Bullet, so the world built last is the one they ask.
    gActive = this;
    gCompoundChildShapePairCallback = ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
}

// Objects leave the Bullet world before they are freed, and the slots in the components are
// cleared so that no collider or body keeps a pointer to a freed record.
PhysicsService::Impl::~Impl() {
    for (auto& p : colliders) {
        if (p->object) world->removeCollisionObject(p->object.get());
        PhysicsService::ProxySlot(*p->collider) = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) world->removeRigidBody(b->body.get());
        PhysicsService::BodySlot(*b->rb) = nullptr;
    }
    colliders.clear();
    bodies.clear();
    // A world built later may have taken over the callbacks; then they are left alone.
    if (gActive == this) {
        gActive = nullptr;
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
    }
}

// ---- Joining and leaving ----

void PhysicsService::Impl::AddCollider(Collider& c) {
    // Joining twice has no effect. This only registers the collider; its shape and Bullet object
    // are made by SyncCollider once the dirty list is worked through.
    if (PhysicsService::ProxySlot(c)) return;
    auto p = std::make_unique<Collider::Proxy>();
    p->collider = &c;
    p->transform = &c.transform();
    // The slot indexes both colliders and watches, which must keep the same length and order.
    p->slot = colliders.size();
    p->order = ++colliderSequence;
    p->impl = this;
    PhysicsService::ProxySlot(c) = p.get();
    collidersOn[p->transform].push_back(p.get());
    p->transform->CountPhysicsCollider(1);
    watches.push_back({p->transform, 0});
    MarkDirty(*p);  // built at the next sync
    colliders.push_back(std::move(p));
}

void PhysicsService::Impl::MarkDirty(Collider::Proxy& p) {
    // The flag keeps the list free of duplicates, and RemoveCollider relies on that when it erases
    // a single entry.
    if (p.dirty) return;
    p.dirty = true;
    dirty.push_back(&p);
}

// Marks the colliders on and below each touched Transform, since moving a parent moves everything
// under it. The walk uses its own stack instead of recursion.
void PhysicsService::Impl::TakeTouched() {
    if (!Transform::TakeTouched(touched)) ++gIncompleteTouches;
    for (const Transform* top : touched) {
        subtree.assign(1, top);
        while (!subtree.empty()) {
            const Transform* t = subtree.back();
            subtree.pop_back();
            // Prunes the whole branch, this Transform included, so moving a large hierarchy
            // without colliders costs little.
            if (t->physicsCollidersBelow() == 0) continue;
            // With no collider on this very Transform the map lookup is skipped, but the walk
            // still goes on to its children.
            if (t->physicsColliders() == 0) {
            } else if (auto on = collidersOn.find(t); on != collidersOn.end())
                for (Collider::Proxy* p : on->second) MarkDirty(*p);
            subtree.insert(subtree.end(), t->children().begin(), t->children().end());
        }
    }
}

// Each world remembers the count it last synced at, so an incomplete list taken by one world is
// noticed by the others as well.
bool PhysicsService::Impl::TouchesUnlisted() const {
    return seenIncompleteTouches != gIncompleteTouches;
}

void PhysicsService::Impl::RemoveCollider(Collider& c) {
    Collider::Proxy* p = PhysicsService::ProxySlot(c);
    if (!p) return;
    DropPairsOf(c);
    // Read before detaching: DetachCollider clears the body, and a collider from a dynamic body
    // would then look static.
    bool wasStatic = p->IsStaticGeometry();
    DetachCollider(*p);
    if (wasStatic) ++staticVersion;
    PhysicsService::ProxySlot(c) = nullptr;
    if (auto on = collidersOn.find(p->transform); on != collidersOn.end()) {
        auto& list = on->second;
        list.erase(std::remove(list.begin(), list.end(), p), list.end());
        if (list.empty()) collidersOn.erase(on);
        // The collider goes before its object's Transform does.
        p->transform->CountPhysicsCollider(-1);
    }
    // A set dirty flag means the proxy is on the list exactly once, so the search finds it.
    if (p->dirty) dirty.erase(std::find(dirty.begin(), dirty.end(), p));
    // Copied out because the move below frees the proxy. The last entry fills the gap: with five
    // colliders, removing slot 1 moves entry 4 there and sets its slot to 1. Both arrays get the
    // same move.
    size_t slot = p->slot;
    if (slot + 1 != colliders.size()) {
        colliders[slot] = std::move(colliders.back());
        colliders[slot]->slot = slot;
        watches[slot] = watches.back();
    }
    colliders.pop_back();
    watches.pop_back();
}

void PhysicsService::Impl::ForgetCollider(const Collider& c) {
    if (ignored.empty()) return;
    // One collider may be part of several ignored pairs, so the scan goes through to the end.
    for (auto it = ignored.begin(); it != ignored.end();) it = it->Has(&c) ? ignored.erase(it) : std::next(it);
}

// Only registers the body; the btRigidBody is made by SyncBody. A second Rigidbody on the same
// object is refused with its slot left null, so a later RemoveBody on it simply returns.
void PhysicsService::Impl::AddBody(Rigidbody& rb) {
    if (PhysicsService::BodySlot(rb)) return;
    if (bodyByObject.count(&rb.gameObject())) {
        Debug::LogError("'" + rb.name() + "' already has a Rigidbody; the second one is not simulated");
        return;
    }
    auto b = std::make_unique<Rigidbody::Body>();
    b->rb = &rb;
    b->slot = bodies.size();
    b->compound = std::make_unique<btCompoundShape>();
    PhysicsService::BodySlot(rb) = b.get();
    bodyByObject[&rb.gameObject()] = b.get();
    bodies.push_back(std::move(b));
    ++epoch;  // colliders on it and below re-attach at the next sync
}

// Every proxy must drop its pointer to the body before the body is freed at the end. Solids lose
// their built flag, so the next sync gives them an object of their own.
void PhysicsService::Impl::RemoveBody(Rigidbody& rb) {
    Rigidbody::Body* b = PhysicsService::BodySlot(rb);
    if (!b) return;
    // Its colliders become static (or join a body further up) at the next sync.
    for (auto& p : colliders) {
        if (p->body != b) continue;
        if (!p->trigger()) p->built = false;  // rebuilt on its own; the compound goes below
        p->body = nullptr;
        p->child = -1;
        // A trigger keeps its object; until a body further up takes it, it is a static one.
        if (p->object && p->object->getBroadphaseHandle())
            p->object->getBroadphaseHandle()->m_collisionFilterGroup = PhysicsGroup::TriggerGroup(false);
    }
    if (b->inWorld) {
        btVector3 lo, hi;
        // The box has to be read while the body still exists in the world; whatever rested on it
        // is woken after it has gone.
        b->body->getAabb(lo, hi);
        world->removeRigidBody(b->body.get());
        WakeAround(lo, hi);
        if (b->kinematic) ++staticVersion;
    }
    bodyByObject.erase(&rb.gameObject());
    PhysicsService::BodySlot(rb) = nullptr;
    size_t slot = b->slot;
    if (slot + 1 != bodies.size()) {
        // This assignment frees the removed body, so nothing may use b from here on.
        bodies[slot] = std::move(bodies.back());
        bodies[slot]->slot = slot;
    }
    bodies.pop_back();
    ++epoch;
}

// The nearest body wins, starting with the collider's own object and going up through the parents.
// Null means the collider stands on its own.
Rigidbody::Body* PhysicsService::Impl::FindOwner(const Collider& c) const {
    if (bodyByObject.empty()) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        auto it = bodyByObject.find(&t->gameObject());
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

// ---- Handing changes over ----

namespace {
// The freeze flags a body's fields ask for.
int FreezeOf(const Rigidbody& rb) {
    return rb.constraints | (rb.freezeRotation ? RigidbodyConstraints::FreezeRotation : 0);
}

// Whether the body is as it was last handed over: most are, and every query's sync looks at them
// all, so this is told in a few comparisons before anything else.
inline bool HandedOver(const Rigidbody::Body& b) {
    const Rigidbody& rb = *b.rb;
    return b.inWorld && !b.shapeDirty && rb.isKinematic == b.kinematic && rb.mass == b.mass && rb.drag == b.drag &&
           rb.angularDrag == b.angularDrag && Time::fixedDeltaTime == b.dampingStep && rb.useGravity == b.gravity &&
           FreezeOf(rb) == b.freeze && rb.transform().version() == b.seenVersion;
}
}  // namespace

void PhysicsService::Impl::Sync() {
    if (!(Physics::gravity == appliedGravity)) {
        appliedGravity = Physics::gravity;
        world->setGravity(ToBt(appliedGravity));
        for (auto& b : bodies) b->gravity = !b->rb->useGravity;  // re-applied below
    }
    // Only the colliders that moved or changed are looked at: those on the dirty list. When the
    // bodies changed, every collider finds its owner again.
    TakeTouched();
    if (syncedEpoch != epoch) {
        for (auto& p : colliders) {
            SyncCollider(*p);
            Remember(*p);
        }
    } else {
        if (TouchesUnlisted()) {
            for (size_t i = 0; i < colliders.size(); ++i) {
                if (watches[i].transform->version() == watches[i].version) continue;
                SyncCollider(*colliders[i]);
                Remember(*colliders[i]);
            }
        }
        for (Collider::Proxy* p : dirty) {
            SyncCollider(*p);
            Remember(*p);
        }
    }
    for (Collider::Proxy* p : dirty) p->dirty = false;
    dirty.clear();
    seenIncompleteTouches = gIncompleteTouches;
    syncedEpoch = epoch;
    for (size_t i = 0; i < bodies.size(); ++i)
        if (!HandedOver(*bodies[i])) SyncBody(*bodies[i]);
}

// A cheaper sync for work that concerns only some layers: colliders off the mask stay dirty for a
// later sync. Changes in gravity or bodies, and incomplete touch lists, need the full Sync.
void PhysicsService::Impl::SyncFor(int layerMask) {
    if (layerMask == ~0 || !(Physics::gravity == appliedGravity) || syncedEpoch != epoch) return Sync();
    TakeTouched();
    if (TouchesUnlisted()) return Sync();
    auto onMask = [layerMask](const Collider::Proxy& p) {
        const int layer = p.collider->gameObject().layer;
        // Mask 5 holds layers 0 and 2: 5 >> 2 has its lowest bit set, 5 >> 1 doesn't. The range
        // check comes first because shifting a 32-bit value by 32 or more is undefined.
        return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(layerMask) >> layer) & 1u) != 0;
    };
    dirtyKept.clear();
    for (Collider::Proxy* p : dirty) {
        if (onMask(*p)) {
            SyncCollider(*p);
            Remember(*p);
            p->dirty = false;
        } else {
            dirtyKept.push_back(p);
        }
    }
    dirty.swap(dirtyKept);
    for (size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody::Body& b = *bodies[i];
        // A body is synced if it isn't in the world yet, has switched between kinematic and
        // dynamic, or has a solid on the mask. The rest wait for a later sync.
        if (!b.body || !b.inWorld || b.rb->isKinematic != b.kinematic ||
            std::any_of(b.solids.begin(), b.solids.end(), [&](Collider::Proxy* p) { return onMask(*p); }))
            SyncBody(b);
    }
}

void PhysicsService::Impl::Remember(const Collider::Proxy& p) {
    watches[p.slot].version = p.seenVersion;
}

// Ends in one of three ways: a rebuild when the owner or any parameter changed, a new pose when
// only the Transform moved, or nothing.
void PhysicsService::Impl::SyncCollider(Collider::Proxy& p) {
    const Collider& c = *p.collider;
    const Transform& t = *p.transform;
    uint64_t version = t.version();
    bool moved = version != p.seenVersion;
    Rigidbody::Body* owner = p.body;
    // The walk up to the owner is skipped when neither the Transform nor the set of bodies has
    // changed since the last look.
    if (!p.built || moved || p.seenEpoch != epoch) owner = FindOwner(c);
    p.seenEpoch = epoch;
    // Without a move the stored scale still holds, which saves computing the lossy scale again.
    ShapeParams params = ReadParams(c, (moved || !p.built) ? Abs(t.lossyScale()) : p.params.scale);
    if (!p.built || owner != p.body || !(params == p.params)) {
        RebuildCollider(p, owner, params);
        p.seenVersion = version;
        p.world = ComputeWorldShape(c);
        return;
    }
    if (moved) {
        if (p.object) {
            PlaceOwnObject(p);
        } else if (p.body) {
            Vector3 pos;
            Quaternion rot;
            LocalPose(p, *p.body, pos, rot);
            // When the whole body moves, its colliders keep their poses relative to it, so the
            // compound is rebuilt only when a collider has shifted on its body.
            if (!(pos == p.localPosition) || !(rot == p.localRotation)) {
                p.localPosition = pos;
                p.localRotation = rot;
                p.body->shapeDirty = true;
            }
        }
        p.world = ComputeWorldShape(c);
    }
    p.seenVersion = version;
}

void PhysicsService::Impl::RebuildCollider(Collider::Proxy& p, Rigidbody::Body* owner, const ShapeParams& params) {
    bool wasStatic = p.IsStaticGeometry();
    DetachCollider(p);
    p.params = params;
    p.body = owner;
    p.shape.reset(MakeShape(params));
    p.shape->setUserPointer(&p);
    if (params.trigger || !owner) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(p.shape.get());
        object->setUserIndex(kTagCollider);
        object->setUserPointer(&p);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (params.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        object->setActivationState(ISLAND_SLEEPING);
        object->setWorldTransform(ColliderWorldPose(*p.collider, params.center));
        using namespace PhysicsGroup;
        if (params.trigger)
            world->addCollisionObject(object.get(), TriggerGroup(owner != nullptr), Query);
        else
            world->addCollisionObject(object.get(), Static, Dynamic | Query);
        p.object = std::move(object);
        if (params.trigger) triggers.push_back(&p);
        if (!params.trigger) {
            btVector3 lo, hi;
            p.object->getCollisionShape()->getAabb(p.object->getWorldTransform(), lo, hi);
            WakeAround(lo, hi);
        }
    } else {
        LocalPose(p, *owner, p.localPosition, p.localRotation);
        owner->solids.push_back(&p);
        owner->shapeDirty = true;
    }
    p.built = true;
    p.stamp = ++stampCounter;
    if (wasStatic || p.IsStaticGeometry()) ++staticVersion;
}

void PhysicsService::Impl::DetachCollider(Collider::Proxy& p) {
    if (p.object) {
        if (auto it = std::find(triggers.begin(), triggers.end(), &p); it != triggers.end()) triggers.erase(it);
        btVector3 lo, hi;
        p.object->getCollisionShape()->getAabb(p.object->getWorldTransform(), lo, hi);
        world->removeCollisionObject(p.object.get());
        p.object.reset();
        if (!p.trigger()) WakeAround(lo, hi);
    }
    if (p.body) {
        auto& solids = p.body->solids;
        auto it = std::find(solids.begin(), solids.end(), &p);
        if (it != solids.end()) {
            solids.erase(it);
            // The compound must let go of the shape before it is freed.
            RebuildCompound(*p.body);
            if (p.body->inWorld) p.body->body->activate(true);
        }
    }
    p.body = nullptr;
    p.child = -1;
    p.shape.reset();
}

void PhysicsService::Impl::PlaceOwnObject(Collider::Proxy& p) {
    // Holds the box before and after the move; their union is woken, so a body that lost its
    // support reacts as well as one that is now being pushed.
    btVector3 lo0, hi0, lo1, hi1;
    btCollisionObject& object = *p.object;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo0, hi0);
    object.setWorldTransform(ColliderWorldPose(*p.collider, p.params.center));
    // Needed because the world was told not to refresh the boxes of resting objects by itself.
    world->updateSingleAabb(&object);
    // Triggers hold nothing up and are no static geometry, so they need no waking and no new
    // version.
    if (p.trigger()) return;
    // Bodies resting on or against it have to notice.
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo1, hi1);
    lo0.setMin(lo1);
    hi0.setMax(hi1);
    WakeAround(lo0, hi0);
    p.stamp = ++stampCounter;
    ++staticVersion;
}

void PhysicsService::Impl::LocalPose(const Collider::Proxy& p, const Rigidbody::Body& b, Vector3& pos,
                                     Quaternion& rot) const {
    // Walk the local transforms up to the body's object: exact, whatever the body's world pose.
    const Transform& bodyTransform = b.rb->transform();
    Vector3 point = p.params.center;
    Quaternion q;
    // Doesn't run when the collider sits on the body's own object; the point is then just the
    // centre.
    for (const Transform* t = &p.collider->transform(); t && t != &bodyTransform; t = t->parent()) {
        point = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), point);
        q = t->localRotation() * q;
    }
    // A Bullet body has no scale, so the body's own is multiplied in here. Centre (1, 0, 0) on a
    // child at (0, 1, 0) with scale 2 and no rotation gives (2, 1, 0); a body scale of 3 makes it
    // (6, 3, 0).
    pos = Vector3::Scale(bodyTransform.lossyScale(), point);
    rot = q;
}

btTransform PhysicsService::Impl::BodyPoseFromTransform(const Rigidbody::Body& b) const {
    const Transform& t = b.rb->transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

void PhysicsService::Impl::SyncBody(Rigidbody::Body& b) {
    Rigidbody& rb = *b.rb;
    if (HandedOver(b)) return;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kTagBody);
        b.body->setUserPointer(&b);
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        b.pose = BodyPoseFromTransform(b);
        b.body->setWorldTransform(b.pose);
        b.body->setInterpolationWorldTransform(b.pose);
        b.seenVersion = rb.transform().version();
        b.kinematic = rb.isKinematic;
    }
    if (!b.inWorld || rb.isKinematic != b.kinematic) {
        bool wasKinematic = b.kinematic;
        bool wasInWorld = b.inWorld;
        if (b.inWorld) world->removeRigidBody(b.body.get());
        b.inWorld = false;
        b.kinematic = rb.isKinematic;
        int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.body->setCollisionFlags(flags);
        RebuildCompound(b);
        using namespace PhysicsGroup;
        if (b.kinematic) {
            b.body->setLinearVelocity({0, 0, 0});
            b.body->setAngularVelocity({0, 0, 0});
            b.body->forceActivationState(DISABLE_DEACTIVATION);
            world->addRigidBody(b.body.get(), Kinematic, Dynamic | Query);
        } else {
            if (wasInWorld && wasKinematic) {
                b.body->setLinearVelocity({0, 0, 0});
                b.body->setAngularVelocity({0, 0, 0});
            }
            b.body->forceActivationState(ACTIVE_TAG);
            b.body->setDeactivationTime(0);
            world->addRigidBody(b.body.get(), Dynamic, Dynamic | Kinematic | Static | Query);
        }
        b.inWorld = true;
        // Everything is handed over again.
        b.mass = b.drag = b.angularDrag = -1.0f;
        b.freeze = -1;
        b.gravity = !rb.useGravity;
        if (b.kinematic || (wasInWorld && wasKinematic)) {
            b.stamp = ++stampCounter;
            ++staticVersion;
        }
    } else if (b.shapeDirty) {
        RebuildCompound(b);
    }
    ApplyProperties(b);
    uint64_t version = rb.transform().version();
    if (version != b.seenVersion) {
        TeleportBody(b, BodyPoseFromTransform(b), true);
        b.seenVersion = version;
    }
}

void PhysicsService::Impl::RebuildCompound(Rigidbody::Body& b) {
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    for (size_t i = 0; i < b.solids.size(); ++i) {
        Collider::Proxy& p = *b.solids[i];
        // The children are added in the order of solids, so child index i always stands for
        // solids[i].
        p.child = static_cast<int>(i);
        compound.addChildShape(btTransform(ToBt(p.localRotation), ToBt(p.localPosition)), p.shape.get());
    }
    compound.recalculateLocalAabb();
    b.shapeDirty = false;
    // Before SyncBody has created the body there is no mass to set and no box to update.
    if (!b.body) return;
    SetMassProperties(b);
    if (b.inWorld) {
        world->updateSingleAabb(b.body.get());
        if (b.kinematic) {
            b.stamp = ++stampCounter;
            ++staticVersion;
        }
    }
}

void PhysicsService::Impl::SetMassProperties(Rigidbody::Body& b) {
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // A zero mass marks the body static; it is kinematic, and must stay non-static so
        // Bullet derives its velocity from its moves.
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        float mass = SafeMass(b.rb->mass);
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
        // Without colliders the inertia is zero, which Bullet treats as unable to turn. The
        // fallback equals a solid sphere of radius 0.1: a mass of 2 gets 0.008 on each axis.
        if (inertia.isZero()) inertia.setValue(mass * 0.004f, mass * 0.004f, mass * 0.004f);
        body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();
    // Remembers the field as written, not the corrected mass; otherwise a mass of 0 would look
    // changed at every sync.
    b.mass = b.rb->mass;
}

void PhysicsService::Impl::ApplyProperties(Rigidbody::Body& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.mass != b.mass) SetMassProperties(b);
    float dt = Time::fixedDeltaTime;
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingStep) {
        body.setDamping(Damping(rb.drag, dt), Damping(rb.angularDrag, dt));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dampingStep = dt;
    }
    if (rb.useGravity != b.gravity) {
        body.setGravity(rb.useGravity ? ToBt(appliedGravity) : btVector3(0, 0, 0));
        b.gravity = rb.useGravity;
        if (b.dynamic()) body.activate(true);
    }
    int freeze = FreezeOf(rb);
    if (freeze != b.freeze) {
        using namespace RigidbodyConstraints;
        auto factor = [freeze](int flag) { return (freeze & flag) ? 0.0f : 1.0f; };
        body.setLinearFactor({factor(FreezePositionX), factor(FreezePositionY), factor(FreezePositionZ)});
        body.setAngularFactor({factor(FreezeRotationX), factor(FreezeRotationY), factor(FreezeRotationZ)});
        if (freeze & FreezeRotation) body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
        b.freeze = freeze;
    }
}

void PhysicsService::Impl::TeleportBody(Rigidbody::Body& b, const btTransform& pose, bool transformIsThere) {
    btRigidBody& body = *b.body;
    body.setWorldTransform(pose);
    // Set together with the world pose, so that the two don't differ by the length of the jump.
    body.setInterpolationWorldTransform(pose);
    if (b.inWorld) world->updateSingleAabb(&body);
    body.activate(true);
    // When the Transform is not there yet, the pull after the step writes it.
    if (transformIsThere) b.pose = pose;
    // The colliders of a kinematic body move with it and count as static geometry, so its stamp
    // and the version must change.
    if (b.kinematic) {
        b.stamp = ++stampCounter;
        ++staticVersion;
    }
}

void PhysicsService::Impl::WakeAround(const btVector3& aabbMin, const btVector3& aabbMax) {
    if (bodies.empty()) return;
    Waker waker;
    // Widens the box on every side so that bodies merely touching it are found too: a top at y = 1
    // is searched up to 1.05.
    btVector3 pad(0.05f, 0.05f, 0.05f);
    broadphase->aabbTest(aabbMin - pad, aabbMax + pad, waker);
}

}  // namespace engine
