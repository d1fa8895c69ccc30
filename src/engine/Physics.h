#pragma once
// The physics service: the Bullet world behind platform/physics.h.
//
// Frame hooks: FixedStep hands changed Transforms to Bullet (static and kinematic colliders,
// teleported bodies), steps exactly dt in one substep and writes the dynamic bodies' poses into
// their Transforms; AfterFixedStep finds the trigger overlaps and new contacts and sends the
// callbacks. Colliders and bodies join when they are enabled and leave when disabled or
// destroyed; pending changes are applied before every step and every query.
//
// Bullet types stay in the sources; this header is read by other services and by tests.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/World.h"
#include "platform/physics.h"

namespace engine {

// A collider that holds still in the scene: enabled, not a trigger, and not moved by a dynamic
// (non-kinematic) body. The navigation mesh is built from these.
struct StaticGeometry {
    const Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    int layer = 0;
    bool kinematic = false;  // belongs to a kinematic Rigidbody, so it may move at run time
    ColliderType type = ColliderType::Box;
    Vector3 center;         // world
    Quaternion rotation;    // world
    Vector3 halfExtents;    // box, world size / 2
    float radius = 0.0f;    // sphere and capsule, world
    float height = 0.0f;    // capsule, end to end, world
    Vector3 axis{0, 1, 0};  // capsule axis, world, unit length
    Bounds bounds;          // world box around it
    uint64_t version = 0;   // changes whenever this collider's shape or pose changes

    // Appends its surface as world-space triangles: x, y, z per vertex, three vertex indices per
    // triangle, outward facing (spheres and capsules as coarse polyhedra).
    void AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const;
};

class PhysicsService final : public EngineService {
public:
    PhysicsService();
    ~PhysicsService() override;

    // The service of the current world, or null.
    static PhysicsService* Current();

    void FixedStep(float dt) override;
    void AfterFixedStep() override;
    void OnComponentDestroyed(Component& component) override;

    // Called by the components as they are enabled and disabled.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    // Applies pending Transform and field changes to the simulation.
    void Sync();

    // Every static collider, as it stands now (pending changes applied first).
    std::vector<StaticGeometry> StaticGeometryList();
    // Changes whenever a collider joins, leaves, moves or changes shape among the static ones.
    uint64_t staticGeometryVersion();

    // Counts for tests and benchmarks.
    struct Stats {
        int colliders = 0;        // registered (enabled, active)
        int bodies = 0;           // registered rigidbodies
        int simulatedBodies = 0;  // rigidbodies in the Bullet world
        int worldObjects = 0;     // Bullet collision objects in the world
        int trackedTriggerPairs = 0;
        int trackedContactPairs = 0;
        uint64_t steps = 0;
    };
    Stats stats() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    static Collider::Proxy*& ProxySlot(Collider& c) { return c.proxy_; }
    static Rigidbody::Body*& BodySlot(Rigidbody& rb) { return rb.body_; }
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
