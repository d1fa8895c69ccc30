#pragma once
// The inside of the physics service, shared by its sources only (Bullet types live here).
//
// Model: a Rigidbody is one btRigidBody whose compound shape holds the solid colliders attached
// to it; a static solid collider and every trigger collider are a btCollisionObject of their
// own. Triggers never pair in the broadphase (the step's pairs, and so its contacts, stay those
// of the solids): after each step every trigger asks the broadphase for what its box meets and
// tests each such pair for a plain overlap (no contact points, no penetration depth), again only
// when either side moved or changed shape since it last looked. A trigger without a body never
// tests another one (the filter groups keep such pairs out: they could report nothing). Layers
// and ignored pairs are filtered per child shape (every shape knows its collider through its
// user pointer).

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Physics.h"

namespace engine {

// Collision filter groups; masks say which groups each kind meets in the broadphase.
namespace PhysicsGroup {
inline constexpr int Dynamic = 1 << 0;
inline constexpr int Kinematic = 1 << 1;
inline constexpr int Static = 1 << 2;
inline constexpr int Trigger = 1 << 3;      // a trigger without a body
inline constexpr int BodyTrigger = 1 << 4;  // a trigger carried by a body
inline constexpr int Query = 1 << 5;        // never in the world: carried by queries and contact tests
inline constexpr int AnyTrigger = Trigger | BodyTrigger;
// The group of a trigger's own object.
inline int TriggerGroup(bool carried) {
    return carried ? BodyTrigger : Trigger;
}
}  // namespace PhysicsGroup

// What a Bullet collision object stands for (its user index; the user pointer is the proxy).
enum PhysicsTag : int { kTagNone = 0, kTagBody = 1, kTagCollider = 2 };

// A collider's shape in world space, straight from its component and Transform.
struct WorldShape {
    ColliderType type = ColliderType::Box;
    Vector3 center;
    Quaternion rotation;
    Vector3 halfExtents;       // box
    float radius = 0.0f;       // sphere, capsule
    float halfSegment = 0.0f;  // capsule: centre to the centre of each cap
    Vector3 axis{0, 1, 0};     // capsule, world, unit
};
WorldShape ComputeWorldShape(const Collider& c);
Bounds ShapeBounds(const WorldShape& s);
// The analytic ray test every query uses: false when the ray starts inside or misses.
bool RayShape(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal);
Vector3 ShapeClosestPoint(const WorldShape& s, Vector3 p);

// The collider's own parameters, without its pose: when they change the shape is rebuilt.
struct ShapeParams {
    ColliderType type = ColliderType::Box;
    Vector3 center;
    Vector3 dims;   // box size | sphere (radius) | capsule (radius, height, direction)
    Vector3 scale;  // absolute lossyScale
    bool trigger = false;
    bool operator==(const ShapeParams&) const = default;
};

// What Sync reads to find the colliders that moved since they were last handed over when the
// list of touched Transforms was incomplete: each collider's Transform and the version last
// handed over, side by side for every collider (in the order of Impl::colliders). Otherwise
// nothing is looked at: a collider whose shaping field is set, or whose Transform (or an
// ancestor's) is touched, goes on Impl::dirty.
struct ColliderWatch {
    const Transform* transform = nullptr;
    uint64_t version = 0;
};

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

struct Collider::Proxy {
    PhysicsService::Impl* impl = nullptr;
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's own, kept for the sync loop
    size_t slot = 0;                       // index in Impl::colliders
    uint64_t order = 0;                    // joining order: events go out in this order
    ShapeParams params;
    std::unique_ptr<btCollisionShape> shape;    // centred on the collider's centre, world size
    std::unique_ptr<btCollisionObject> object;  // own object: static solids and triggers
    Rigidbody::Body* body = nullptr;            // the attached body (solid or trigger)
    int child = -1;                             // index in the body's compound (solids)
    Vector3 localPosition;                      // pose in the body's frame (attached solids)
    Quaternion localRotation;
    uint64_t seenVersion = 0;  // Transform::version last handed over
    uint64_t seenEpoch = 0;    // body set last looked at
    uint64_t stamp = 0;        // last change, for the static geometry list
    bool built = false;
    bool dirty = false;  // on Impl::dirty: a shaping field was set, or it has just joined
    WorldShape world;    // its exact shape as of the last sync, for the rays

    bool trigger() const { return params.trigger; }
    // A solid collider that no dynamic body moves.
    bool IsStaticGeometry() const;
};

struct Rigidbody::Body {
    Rigidbody* rb = nullptr;
    size_t slot = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider::Proxy*> solids;  // in compound child order
    bool inWorld = false;
    bool shapeDirty = true;
    // What the simulation was last given.
    bool kinematic = false;
    float mass = -1.0f, drag = -1.0f, angularDrag = -1.0f;
    bool gravity = false;
    int freeze = -1;
    float dampingStep = -1.0f;  // the fixed step the damping was converted for
    uint64_t seenVersion = 0;
    uint64_t stamp = 0;                             // last move of a kinematic body
    btTransform pose = btTransform::getIdentity();  // the pose its Transform was last seen at
    btVector3 preStepVelocity{0, 0, 0};
    // Requests waiting for the next step.
    btVector3 force{0, 0, 0}, deltaV{0, 0, 0};
    bool setVelocity = false, setAngularVelocity = false;
    btVector3 velocity{0, 0, 0}, angularVelocity{0, 0, 0};
    bool movePosition = false, moveRotation = false;
    Vector3 targetPosition;
    Quaternion targetRotation;

    bool dynamic() const { return !kinematic; }
};

// An unordered collider pair, smaller address first.
struct ColliderPair {
    const Collider* a = nullptr;
    const Collider* b = nullptr;
    ColliderPair() = default;
    ColliderPair(const Collider* x, const Collider* y) : a(x < y ? x : y), b(x < y ? y : x) {}
    bool operator==(const ColliderPair&) const = default;
    bool Has(const Collider* c) const { return a == c || b == c; }
};
struct ColliderPairHash {
    size_t operator()(const ColliderPair& p) const {
        auto h = std::hash<const void*>{};
        return h(p.a) * 31u ^ h(p.b);
    }
};
using PairSet = std::unordered_set<ColliderPair, ColliderPairHash>;

struct ContactInfo {
    Vector3 point;
    Vector3 normalOnA;  // pointing from b towards a (a, b as in the pair)
    float separation = 0.0f;
};

struct PhysicsService::Impl {
    Impl();
    ~Impl();

    // Registration.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void ForgetCollider(const Collider& c);  // destroyed: drop ignored pairs
    void MarkDirty(Collider::Proxy& p);      // looked at again at the next sync
    // Puts the colliders under the Transforms touched since they were last taken on the dirty
    // lists of their worlds.
    void TakeTouched();
    // Some Transforms were touched without being listed since the last sync: every collider's
    // version has to be read.
    bool TouchesUnlisted() const;

    // Sync.
    void Sync();
    // Before a query on `layerMask`: brings only what such a query can meet up to date (the
    // colliders on those layers and the bodies carrying them); the rest stays listed for the
    // next full sync. A full sync when the bodies or the gravity changed or touches were lost.
    void SyncFor(int layerMask);
    void SyncCollider(Collider::Proxy& p);
    void Remember(const Collider::Proxy& p);  // the watch takes the proxy's last-seen values
    void RebuildCollider(Collider::Proxy& p, Rigidbody::Body* owner, const ShapeParams& params);
    void DetachCollider(Collider::Proxy& p);
    void PlaceOwnObject(Collider::Proxy& p);
    void SyncBody(Rigidbody::Body& b);
    void RebuildCompound(Rigidbody::Body& b);
    void SetMassProperties(Rigidbody::Body& b);
    void ApplyProperties(Rigidbody::Body& b);
    void TeleportBody(Rigidbody::Body& b, const btTransform& pose, bool transformIsThere);
    void ApplyRequests(Rigidbody::Body& b);
    btVector3 SweptPosition(const Rigidbody::Body& b, btVector3 from, const btTransform& target);
    void PullBody(Rigidbody::Body& b);
    void FollowBodies();
    Rigidbody::Body* FindOwner(const Collider& c) const;
    btTransform BodyPoseFromTransform(const Rigidbody::Body& b) const;
    void LocalPose(const Collider::Proxy& p, const Rigidbody::Body& b, Vector3& pos, Quaternion& rot) const;
    void WakeAround(const btVector3& aabbMin, const btVector3& aabbMax);
    void BumpStatic(Collider::Proxy& p);

    // Steps and events.
    void Step(float dt);
    void AfterStep();
    void FindTriggerPairs(PairSet& out);
    void FindContactPairs(PairSet& out,
                          std::unordered_map<ColliderPair, std::vector<ContactInfo>, ColliderPairHash>& contacts);
    void DropPairsOf(const Collider& c);

    // Filtering.
    bool Allowed(const Collider& a, const Collider& b) const;
    bool LayerAllowed(int layerA, int layerB) const;
    Collider::Proxy* ProxyOf(const btCollisionObject* object, int childIndex) const;
    btCollisionObject* ObjectOf(const Collider::Proxy& p) const;
    void ResetPair(const Collider::Proxy& a, const Collider::Proxy& b);
    void IgnorePair(Collider& a, Collider& b, bool ignore);
    void ResetAllPairs();

    // Queries.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                 RaycastHit* best, std::vector<RaycastHit>* all);
    std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, int layerMask, bool hitTriggers);
    int RaycastParallel(const std::vector<Vector3>& origins, Vector3 direction, float maxDistance, int layerMask,
                        bool hitTriggers, std::vector<RaycastHit>& hits);
    std::vector<const btDbvtNode*> rayLeaves;  // leaves a bundle of parallel rays may enter
    std::vector<std::pair<const btDbvtNode*, float>> rayStack;  // boxes a ray still has to look into

    // Static geometry.
    std::vector<StaticGeometry> StaticGeometryList();

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<Collider::Proxy>> colliders;
    std::vector<ColliderWatch> watches;       // one per collider, same order
    std::vector<Collider::Proxy*> triggers;   // the built triggers, each with its own object
    std::vector<Collider::Proxy*> dirty;      // joined, moved or reshaped since the last sync
    std::vector<Collider::Proxy*> dirtyKept;  // scratch for SyncFor
    uint64_t syncedEpoch = 0;                 // the body set the last sync saw
    uint64_t seenIncompleteTouches = 0;       // when it changes, every collider's version is read
    std::vector<Transform*> touched;          // scratch for TakeTouched
    std::vector<const Transform*> subtree;
    // The colliders on each object, by its Transform: a touched subtree is looked up here rather
    // than by asking every component of every object under it whether it is a collider.
    std::unordered_map<const Transform*, std::vector<Collider::Proxy*>> collidersOn;
    std::vector<std::unique_ptr<Rigidbody::Body>> bodies;
    std::unordered_map<const GameObject*, Rigidbody::Body*> bodyByObject;
    uint64_t colliderSequence = 0;
    uint64_t epoch = 1;  // bumped whenever a body joins or leaves
    uint64_t stampCounter = 1;
    uint64_t staticVersion = 1;
    uint64_t steps = 0;
    int balancedLeaves = 0;  // the fixed tree's size when it was last rebuilt balanced
    Vector3 appliedGravity{0, -9.81f, 0};

    PairSet ignored;
    std::array<uint32_t, 32> layerIgnore{};  // bit j of [i]: layers i and j do not meet
    std::array<std::string, 32> layerNames{};

    // What the trigger pass last found for each pair it looked at, keyed by the two proxies'
    // unique ids (the trigger's first): the poses and shapes it tested, and the children of the second object
    // (-1: the object itself) that overlap the first. Looked at again only when one side moved.
    struct TriggerOverlap {
        btTransform pose0, pose1;
        const btCollisionShape* shape0 = nullptr;
        const btCollisionShape* shape1 = nullptr;
        int revision1 = 0;  // the second one's compound
        uint64_t pass = 0;
        std::vector<int> children;
    };
    std::unordered_map<uint64_t, TriggerOverlap> triggerOverlaps;
    uint64_t triggerPass = 0;
    std::vector<uint64_t> staleOverlaps;            // scratch
    std::vector<btCollisionObject*> triggerMeets;  // scratch: what a trigger's box meets
    struct Mobile {
        btCollisionObject* object;
        const btDbvtVolume* volume;  // its box in the broadphase, as the broadphase's trees hold it
    };
    std::vector<Mobile> triggerMobiles;  // scratch: the bodies and carried triggers of this pass

    // Pairs as of the last step.
    PairSet triggerPairs;
    PairSet contactPairs;
};

}  // namespace engine
