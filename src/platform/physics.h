#pragma once
// Physics: rigid bodies, box, sphere and capsule colliders, ray casts and overlap queries with
// layer masks, ignored pairs, and the trigger and collision events.
//
// A collider follows its object's Transform (position, rotation, lossyScale applied to its
// sizes). It belongs to the nearest enabled Rigidbody on its object or a parent; without one
// it is static. A Rigidbody moves its object: after every physics step the simulated pose is
// written into the Transform; setting the Transform of any collider or body teleports it.
//
// Events, delivered after the physics step to every component (enabled or not) of the objects
// of both sides, and of the rigidbody objects when those differ:
// - OnTriggerEnter / OnTriggerExit once per pair and per overlap, OnTriggerStay in each later
//   step while the pair overlaps. A trigger pair needs a Rigidbody (kinematic counts) on at
//   least one side: two colliders without bodies never report each other.
// - OnCollisionEnter when two solid colliders start touching and at least one of them belongs
//   to a non-kinematic Rigidbody.
// A collider that is disabled, deactivated or destroyed while touching gets no further events
// for its pairs, not even an exit. A pair that becomes ignored (IgnoreCollision, layers) while
// overlapping gets its exit.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class Rigidbody;
struct RaycastHit;

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    Bounds() = default;
    Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Points on the surface count as inside.
    bool Contains(Vector3 p) const;
    // Touching boxes count as intersecting.
    bool Intersects(const Bounds& other) const;
    // Grows the box to include the point.
    void Encapsulate(Vector3 p);
    void Encapsulate(const Bounds& other);
};

enum class ForceMode {
    Force,           // mass x distance / time², spread over the next step
    Acceleration,    // distance / time², whatever the mass
    Impulse,         // mass x distance / time, at once
    VelocityChange,  // distance / time, at once, whatever the mass
};

// Whether ray casts and overlap queries see trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

// Flags for Rigidbody::constraints.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// A simulated body. Its fields are read before every physics step (and before queries).
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;          // kg; values at or below zero read as 1e-7
    float drag = 0.0f;          // linear damping, per second
    float angularDrag = 0.05f;  // angular damping, per second
    bool useGravity = true;
    // A kinematic body is moved only by its Transform and MovePosition; it pushes dynamic bodies
    // and is not pushed.
    bool isKinematic = false;
    // Keeps the body upright (as constraints' FreezeRotation).
    bool freezeRotation = false;
    int constraints = RigidbodyConstraints::None;

    // Metres per second, world space. Setting it wakes the body.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    // Radians per second, world space.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    // Where the physics has the body now (the target of a pending MovePosition is not yet there).
    Vector3 position() const;
    Quaternion rotation() const;

    // Forces and accelerations act during the next physics step only; impulses and velocity
    // changes are added to the velocity at the start of the next step. Ignored while kinematic
    // and while the component is disabled or its object inactive.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // The same with the force given in the body's own frame.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // A kinematic body moves to the position during the next step, pushing dynamic bodies in its
    // way. A dynamic body is moved there at the start of the next step, keeping its velocity; it
    // stops at static and kinematic colliders in the way and slides along them (so a walker does
    // not sink into walls), and pushes dynamic ones aside.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    struct Body;  // the engine's bookkeeping, opaque to game code

private:
    friend class PhysicsService;
    Body* body_ = nullptr;  // set while the component is enabled on an active object
};

enum class ColliderType { Box, Sphere, Capsule };

class Collider;

// A field that shapes a collider (its trigger flag, centre and sizes). It reads as its value
// (`Vector3 s = box.size`, `box.size->x`, `box.size.value()`), and setting it (`box.size = {1,
// 2, 1}`) tells the physics, so the next query or step sees the collider as it is now without
// looking at every collider first.
template <class T>
class ColliderField {
public:
    ColliderField(Collider* owner, T value) : value_(value), owner_(owner) {}
    ColliderField(const ColliderField&) = delete;
    ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
    ColliderField& operator=(const T& value);

    operator const T&() const { return value_; }
    const T& value() const { return value_; }
    const T* operator->() const { return &value_; }

private:
    T value_;
    Collider* owner_;
};

// The base of the collider shapes. Enable and disable it with SetEnabled.
class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps and blocks nothing.
    ColliderField<bool> isTrigger{this, false};

    virtual ColliderType type() const = 0;
    // The world box around the collider as its Transform stands now.
    Bounds bounds() const;
    // The nearest enabled Rigidbody on this object or a parent, or null (a static collider).
    Rigidbody* attachedRigidbody() const;
    // A ray against this collider alone; a ray starting inside it does not hit it.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The point of the collider nearest to a world point (the point itself when inside).
    Vector3 ClosestPoint(Vector3 point) const;

    void OnEnable() override;
    void OnDisable() override;

    struct Proxy;  // the engine's bookkeeping, opaque to game code

protected:
    Collider() = default;

private:
    friend class PhysicsService;
    template <class T>
    friend class ColliderField;
    // A shaping field was set: the physics looks at this collider again at its next sync.
    void FieldChanged();
    Proxy* proxy_ = nullptr;
};

template <class T>
ColliderField<T>& ColliderField<T>::operator=(const T& value) {
    if (value_ == value) return *this;
    value_ = value;
    owner_->FieldChanged();
    return *this;
}

class BoxCollider final : public Collider {
public:
    ColliderField<Vector3> center{this, {}};       // local to the object
    ColliderField<Vector3> size{this, {1, 1, 1}};  // local, scaled by the object's lossyScale
    ColliderType type() const override { return ColliderType::Box; }
};

class SphereCollider final : public Collider {
public:
    ColliderField<Vector3> center{this, {}};
    ColliderField<float> radius{this, 0.5f};  // scaled by the largest axis of the lossyScale
    ColliderType type() const override { return ColliderType::Sphere; }
};

class CapsuleCollider final : public Collider {
public:
    ColliderField<Vector3> center{this, {}};
    ColliderField<float> radius{this, 0.5f};  // scaled by the larger of the two other axes
    ColliderField<float> height{this, 2.0f};  // end to end, caps included; scaled along the axis
    ColliderField<int> direction{this, 1};    // the axis: 0 x, 1 y, 2 z
    ColliderType type() const override { return ColliderType::Capsule; }
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;         // the surface normal at the point, unit length
    float distance = 0.0f;  // from the ray's origin
    Collider* collider = nullptr;

    // The hit collider's Rigidbody, or null.
    Rigidbody* rigidbody() const;
    // The Transform of the hit collider's Rigidbody when it has one, else the collider's own.
    Transform* transform() const;
};

struct ContactPoint {
    Vector3 point;
    Vector3 normal;           // pointing from the other collider towards this one
    float separation = 0.0f;  // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives, seen from the receiving side.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's Rigidbody, or null
    // The other side's velocity minus this side's, as they were before the contact.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;

    // The other Rigidbody's object when there is one, else the other collider's.
    GameObject* gameObject() const;
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    // The first contact point's position (the other collider's centre when there is none).
    Vector3 point() const;
};

namespace Physics {
inline constexpr int AllLayers = ~0;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The gravity applied to every body with useGravity; each world starts with (0, -9.81, 0).
inline Vector3 gravity{0.0f, -9.81f, 0.0f};

// The nearest collider on the mask (bit 1 << layer) that the ray meets within maxDistance.
// Colliders the ray starts inside are not hit. A zero direction hits nothing.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = AllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity, int layerMask = AllLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, int layerMask = AllLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
// The nearest hit of each of several parallel rays, one from each origin, each as Raycast finds
// it (a ray that hits nothing leaves its hit empty: no collider); the sync before the rays and
// the walk of the broadphase are done once for all. Returns how many rays hit.
int RaycastParallel(const std::vector<Vector3>& origins, Vector3 direction, std::vector<RaycastHit>& hits,
                    float maxDistance = kInfinity, int layerMask = AllLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
// Every collider the ray meets, nearest first.
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                   int layerMask = AllLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, int layerMask = AllLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

// Colliders on the mask that overlap the box or sphere (touching counts), each once.
std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = {},
                                  int layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = {}, int layerMask = AllLayers,
              QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

// The pair stops colliding, reporting triggers and being seen by each other; it lasts until
// the pair is allowed again or one of them is destroyed. Either may be null (ignored, logged).
void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
bool GetIgnoreCollision(const Collider* a, const Collider* b);
// The same for every collider on two layers (0 ... 31).
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

// Hands Transform changes to the physics now; queries and steps do this by themselves.
void SyncTransforms();
}  // namespace Physics

// Layer names. Each world starts with the common built-in ones: 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI"; content names the others.
// Colliders on "Ignore Raycast" are left out of the navigation mesh's bake as well.
inline constexpr int kIgnoreRaycastLayer = 2;
namespace LayerMask {
// The mask of the named layers; unknown names add nothing.
int GetMask(std::initializer_list<std::string_view> layerNames);
// The layer of that name, or -1.
int NameToLayer(std::string_view layerName);
// The name of a layer, or "" when it has none.
std::string LayerToName(int layer);
// Names a layer (0 ... 31) for the rest of this world.
void SetLayerName(int layer, std::string name);
}  // namespace LayerMask

}  // namespace engine
