// The cost of physics in a store-sized scene: a step with its events, a ray cast (in a still
// store and after a change), and the sync every query starts with; and their floors, the same
// bodies stepped and cast at by Bullet alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include "engine/EngineLog.h"
#include "engine/World.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace {

using namespace engine;

// n static boxes on a grid (shelves and the products on them), a floor, a few trigger zones,
// a few boxes lying on the floor and one kinematic walker crossing the zones.
void BuildStore(int n) {
    auto& floor = GameObject::Create("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {100, 1, 100};
    for (int i = 0; i < n; ++i) {
        auto& go = GameObject::Create("Item");
        go.transform().SetPosition({static_cast<float>(i % 40) * 0.5f - 10.0f, 1.0f + static_cast<float>(i / 1600),
                                    static_cast<float>((i / 40) % 40) * 0.5f - 10.0f});
        go.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    }
    for (int i = 0; i < 20; ++i) {
        auto& zone = GameObject::Create("Zone");
        zone.transform().SetPosition({static_cast<float>(i) * 2.0f - 20.0f, 0.5f, 15.0f});
        auto& box = zone.AddComponent<BoxCollider>();
        box.size = {1, 1, 1};
        box.isTrigger = true;
    }
    for (int i = 0; i < 10; ++i) {
        auto& crate = GameObject::Create("Crate");
        crate.transform().SetPosition({static_cast<float>(i) * 1.5f - 7.0f, 0.5f, 20.0f});
        crate.AddComponent<BoxCollider>();
        crate.AddComponent<Rigidbody>();
    }
}

class Walker : public Component {
public:
    float x = -20.0f;
    void FixedUpdate() override {
        x = x > 20.0f ? -20.0f : x + 0.05f;
        GetComponent<Rigidbody>()->MovePosition({x, 0.5f, 15.0f});
    }
};

void BM_PhysicsStepInAStore(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    World world;
    BuildStore(static_cast<int>(state.range(0)));
    auto& walker = GameObject::Create("Walker");
    walker.AddComponent<CapsuleCollider>().radius = 0.3f;
    walker.AddComponent<Rigidbody>().isKinematic = true;
    walker.AddComponent<Walker>();
    world.Run(2.0f, 0.02f);                   // boxes settle
    for (auto _ : state) world.Frame(0.02f);  // one physics step with its events
}
BENCHMARK(BM_PhysicsStepInAStore)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_RaycastInAStore(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    World world;
    BuildStore(static_cast<int>(state.range(0)));
    world.Run(0.1f, 0.02f);
    RaycastHit hit;
    int hits = 0;
    for (auto _ : state) {
        hits += Physics::Raycast({0.1f, 1.0f, -12.0f}, {0.05f, 0.0f, 1.0f}, hit, 10.0f) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit"] = hits > 0 ? 1 : 0;
    state.counters["distance"] = hits > 0 ? hit.distance : 0.0;
}
BENCHMARK(BM_RaycastInAStore)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same ray with one box moved and one resized before it, as game code does between two
// frames: the sync looks at those two colliders only.
void BM_RaycastAfterOneBoxChanged(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    World world;
    BuildStore(static_cast<int>(state.range(0)));
    world.Run(0.1f, 0.02f);
    Transform& moved = FindByName("Item")->transform();
    auto* resized = FindByName("Floor")->GetComponent<BoxCollider>();
    Vector3 at = moved.position();
    RaycastHit hit;
    int hits = 0;
    float flip = 1.0f;
    for (auto _ : state) {
        flip = -flip;
        moved.SetPosition(at + Vector3{0, 0.01f * flip, 0});
        resized->size = {100, 1.0f + 0.01f * flip, 100};
        hits += Physics::Raycast({0.1f, 1.0f, -12.0f}, {0.05f, 0.0f, 1.0f}, hit, 10.0f) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit"] = hits > 0 ? 1 : 0;
}
BENCHMARK(BM_RaycastAfterOneBoxChanged)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_SyncWithNothingChanged(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    World world;
    BuildStore(static_cast<int>(state.range(0)));
    world.Run(0.1f, 0.02f);
    for (auto _ : state) Physics::SyncTransforms();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyncWithNothingChanged)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

// ---- Bullet alone ----
//
// The floor under BM_PhysicsStepInAStore: the same bodies handed straight to Bullet, stepped with
// the same fixed step, the walker moved the same way, and the trigger zones as ghost objects whose
// overlaps Bullet's broadphase keeps. No components, no sync, no events: what the engine's step
// cannot get under.

struct BareStore {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btGhostObject*> zones;
    btRigidBody* walker = nullptr;
    float walkerX = -20.0f;

    static constexpr int kDynamic = 1, kKinematic = 2, kStatic = 4, kTrigger = 8;

    btCollisionShape* Box(btVector3 half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        return shapes.back().get();
    }
    void Still(btCollisionShape* shape, btVector3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setActivationState(ISLAND_SLEEPING);  // no box update per step
        world.addCollisionObject(o.get(), kStatic, kDynamic);
        objects.push_back(std::move(o));
    }

    explicit BareStore(int n) {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        world.setGravity({0, -9.81f, 0});
        world.setForceUpdateAllAabbs(false);
        Still(Box({50, 0.5f, 50}), {0, -0.5f, 0});
        btCollisionShape* stock = Box({0.15f, 0.15f, 0.15f});
        for (int i = 0; i < n; ++i)
            Still(stock, {static_cast<float>(i % 40) * 0.5f - 10.0f, 1.0f + static_cast<float>(i / 1600),
                         static_cast<float>((i / 40) % 40) * 0.5f - 10.0f});
        btCollisionShape* zone = Box({0.5f, 0.5f, 0.5f});
        for (int i = 0; i < 20; ++i) {
            auto g = std::make_unique<btGhostObject>();
            g->setCollisionShape(zone);
            g->setWorldTransform(btTransform(btQuaternion::getIdentity(), {static_cast<float>(i) * 2.0f - 20.0f, 0.5f, 15.0f}));
            g->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
            g->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(g.get(), kTrigger, kDynamic | kKinematic);
            zones.push_back(g.get());
            objects.push_back(std::move(g));
        }
        btCollisionShape* crate = Box({0.5f, 0.5f, 0.5f});
        btVector3 inertia;
        crate->calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < 10; ++i) {
            auto b = std::make_unique<btRigidBody>(1.0f, nullptr, crate, inertia);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), {static_cast<float>(i) * 1.5f - 7.0f, 0.5f, 20.0f}));
            b->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(b.get(), kDynamic, kDynamic | kKinematic | kStatic | kTrigger);
            objects.push_back(std::move(b));
        }
        shapes.push_back(std::make_unique<btCapsuleShape>(0.3f, 1.4f));
        auto w = std::make_unique<btRigidBody>(0.0f, nullptr, shapes.back().get());
        w->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        w->setActivationState(DISABLE_DEACTIVATION);
        w->setWorldTransform(btTransform(btQuaternion::getIdentity(), {walkerX, 0.5f, 15.0f}));
        world.addRigidBody(w.get(), kKinematic, kDynamic | kTrigger);
        walker = w.get();
        objects.push_back(std::move(w));
    }
    ~BareStore() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    // One step: the walker moved, Bullet stepped, the zones' overlaps read.
    int Step() {
        walkerX = walkerX > 20.0f ? -20.0f : walkerX + 0.05f;
        walker->setWorldTransform(btTransform(btQuaternion::getIdentity(), {walkerX, 0.5f, 15.0f}));
        world.stepSimulation(0.02f, 0, 0.02f);
        int overlaps = 0;
        for (btGhostObject* z : zones) overlaps += z->getNumOverlappingObjects();
        return overlaps;
    }
};

void BM_PhysicsStepInAStoreFloor(benchmark::State& state) {
    BareStore store(static_cast<int>(state.range(0)));
    for (int i = 0; i < 150; ++i) store.Step();  // boxes settle and sleep
    store.broadphase.m_sets[1].optimizeTopDown();  // the still boxes' tree, balanced
    int64_t overlaps = 0;
    for (auto _ : state) overlaps += store.Step();
    // The work was done: the walker met the zones, and the crates rest on the floor.
    int touching = 0;
    for (int i = 0; i < store.dispatcher.getNumManifolds(); ++i)
        touching += store.dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0 ? 1 : 0;
    state.counters["zoneOverlaps"] = static_cast<double>(overlaps) / static_cast<double>(state.iterations());
    state.counters["touching"] = touching;
    if (overlaps == 0 || touching < 10) state.SkipWithError("the floor did not do the store's work");
}
BENCHMARK(BM_PhysicsStepInAStoreFloor)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The floor under BM_RaycastInAStore: the same ray through the same bodies, as Bullet's own
// closest-hit ray test (the world's broadphase walk and its convex ray casts), after the same
// five steps. No sync, no layers, no components. The ray has to hit the box the engine's ray
// hits (the grid's 262nd, 5.0 m away; with 100 boxes it meets nothing within its 10 m).
void BM_RaycastInAStoreFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BareStore store(n);
    for (int i = 0; i < 5; ++i) store.Step();
    const btVector3 from{0.1f, 1.0f, -12.0f};
    const btVector3 to = from + btVector3{0.05f, 0.0f, 1.0f}.normalized() * 10.0f;
    const btCollisionObject* expected = n > 261 ? store.objects[1 + 261].get() : nullptr;  // after the floor
    int64_t right = 0;
    for (auto _ : state) {
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        store.world.rayTest(from, to, ray);
        right += ray.m_collisionObject == expected ? 1 : 0;
        benchmark::DoNotOptimize(ray.m_hitPointWorld);
    }
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    store.world.rayTest(from, to, ray);
    state.counters["hit"] = ray.hasHit() ? 1 : 0;
    state.counters["distance"] = ray.hasHit() ? ray.m_closestHitFraction * 10.0 : 0.0;
    if (right != static_cast<int64_t>(state.iterations())) state.SkipWithError("the ray did not hit the expected box");
}
BENCHMARK(BM_RaycastInAStoreFloor)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
