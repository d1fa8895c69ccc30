// The cost of physics in a store-sized scene: a step with its events, a ray cast (in a still
// store and after a change), and the sync every query starts with.

#include <benchmark/benchmark.h>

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

}  // namespace
