// Navigation costs: building the mesh of a store-sized floor, and one frame of crowd movement.

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "engine/EngineLog.h"
#include "engine/Navigation.h"
#include "engine/World.h"
#include "platform/navigation.h"

namespace {

using namespace engine;

// A 30 x 30 m floor with ten shelf units in two rows, as the store has.
void StoreGeometry(NavGeometry& geometry) {
    geometry.AddBox({0, -0.1f, 0}, {15, 0.1f, 15});
    for (int i = 0; i < 10; ++i) {
        float x = -10.0f + static_cast<float>(i % 5) * 5.0f;
        float z = i < 5 ? -4.0f : 4.0f;
        geometry.AddBox({x, 1, z}, {1.5f, 1, 0.4f});
    }
}

void BM_BuildStoreNavMesh(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    World world;
    auto& nav = world.Service<NavigationService>();
    nav.SetGeometrySource(StoreGeometry);
    for (auto _ : state) {
        bool built = nav.Build();
        benchmark::DoNotOptimize(built);
    }
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_BuildStoreNavMesh)->Unit(benchmark::kMillisecond);

// One movement step of n agents walking between the store's two ends, crossing each other in
// the aisles; an agent that arrives is sent back (as customers get new targets).
void BM_CrowdUpdate(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    World world;
    auto& nav = world.Service<NavigationService>();
    nav.SetGeometrySource(StoreGeometry);
    nav.Build();
    const int n = static_cast<int>(state.range(0));
    std::vector<NavMeshAgent*> agents;
    std::vector<std::pair<Vector3, Vector3>> legs;
    for (int i = 0; i < n; ++i) {
        float x = -12.0f + static_cast<float>(i % 10) * 2.6f;
        float row = static_cast<float>(i / 10);
        Vector3 from{x, 0, -12.0f + row}, to{-x, 0, 12.0f - row};
        GameObject& go = GameObject::Create("Walker");
        go.transform().SetPosition(from);
        auto& agent = go.AddComponent<NavMeshAgent>();
        agent.SetDestination(to);
        agents.push_back(&agent);
        legs.emplace_back(from, to);
    }
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        nav.AfterPhysics(dt);
        for (int i = 0; i < n; ++i) {
            if (agents[i]->hasPath()) continue;
            std::swap(legs[i].first, legs[i].second);
            agents[i]->SetDestination(legs[i].second);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CrowdUpdate)->Arg(20)->Arg(60)->Unit(benchmark::kMicrosecond);

// A rebuild after furniture is placed, with the agents put back into the new crowd.
void BM_RebuildWithAgents(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    World world;
    auto& nav = world.Service<NavigationService>();
    nav.SetGeometrySource(StoreGeometry);
    nav.Build();
    for (int i = 0; i < 20; ++i) {
        GameObject& go = GameObject::Create("Walker");
        go.transform().SetPosition({-12.0f + static_cast<float>(i) * 1.2f, 0, -12});
        go.AddComponent<NavMeshAgent>().SetDestination({12.0f - static_cast<float>(i) * 1.2f, 0, 12});
    }
    for (auto _ : state) {
        bool built = nav.Build();
        benchmark::DoNotOptimize(built);
    }
}
BENCHMARK(BM_RebuildWithAgents)->Unit(benchmark::kMillisecond);

}  // namespace
