// Navigation costs: building the mesh of a store-sized floor, and one frame of crowd movement.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineLog.h"
#include "engine/Navigation.h"
#include "engine/NavigationMesh.h"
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

// Where walker i of n starts and where it first heads: rows of ten at one end of the store,
// each aimed at the mirrored place at the other end.
std::pair<Vector3, Vector3> WalkerLeg(int i) {
    float x = -12.0f + static_cast<float>(i % 10) * 2.6f;
    float row = static_cast<float>(i / 10);
    return {{x, 0, -12.0f + row}, {-x, 0, 12.0f - row}};
}

// How far the agents walked is sampled every few steps (a straight line between samples).
constexpr long kSampleEvery = 8;

double Moved(Vector3& seen, Vector3 now) {
    double d = std::hypot(now.x - seen.x, now.z - seen.z);
    seen = now;
    return d;
}

std::vector<Vector3> Starts(int n) {
    std::vector<Vector3> starts;
    for (int i = 0; i < n; ++i) starts.push_back(WalkerLeg(i).first);
    return starts;
}

// The walking is checked, not taken on trust: the agents' mean speed over the run and the legs
// they finished, per agent and minute of walking.
bool ReportWalking(benchmark::State& state, double walked, long arrivals, int n, float dt) {
    double seconds = static_cast<double>(state.iterations()) * dt;
    if (seconds <= 0) return true;
    double meanSpeed = walked / (seconds * n);
    state.counters["meanSpeed"] = meanSpeed;
    state.counters["legsPerMinute"] = static_cast<double>(arrivals) / n / seconds * 60.0;
    // Customers walk at up to 3.5 m/s: a crowd that stands still (or jumps) did not do the work.
    if (seconds >= 1.0 && (meanSpeed < 0.5 || meanSpeed > 4.0)) {
        state.SkipWithError(("the agents did not walk: mean speed " + std::to_string(meanSpeed) + " m/s").c_str());
        return false;
    }
    if (seconds >= 20.0 && arrivals == 0) {
        state.SkipWithError("no agent reached the other end");
        return false;
    }
    return true;
}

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
        auto [from, to] = WalkerLeg(i);
        GameObject& go = GameObject::Create("Walker");
        go.transform().SetPosition(from);
        auto& agent = go.AddComponent<NavMeshAgent>();
        agent.SetDestination(to);
        agents.push_back(&agent);
        legs.emplace_back(from, to);
    }
    const float dt = 1.0f / 60.0f;
    double walked = 0;
    long arrivals = 0, tick = 0;
    std::vector<Vector3> seen = Starts(n);
    for (auto _ : state) {
        nav.AfterPhysics(dt);
        for (int i = 0; i < n; ++i) {
            if (agents[i]->hasPath()) continue;
            std::swap(legs[i].first, legs[i].second);
            agents[i]->SetDestination(legs[i].second);
            ++arrivals;
        }
        if (++tick % kSampleEvery == 0)
            for (int i = 0; i < n; ++i) walked += Moved(seen[i], agents[i]->transform().position());
    }
    state.SetItemsProcessed(state.iterations() * n);
    ReportWalking(state, walked, arrivals, n, dt);
}
// A minute of walking, the same steps for the engine and its floor (a step's cost depends on
// how bunched up the crowd is).
constexpr int kCrowdSteps = 3600;
BENCHMARK(BM_CrowdUpdate)->Arg(20)->Arg(60)->Iterations(kCrowdSteps)->Unit(benchmark::kMicrosecond);

// The floor under BM_CrowdUpdate: the same mesh, agents, parameters and legs handed straight to
// Detour's crowd, as a careful Detour user would drive it: avoidance only for agents with
// others near and not on their last stretch, a step, then each agent's arrival test and the next
// leg asked of the crowd's path queue.
void BM_CrowdUpdateFloor(benchmark::State& state) {
    NavGeometry geometry;
    StoreGeometry(geometry);
    std::string error;
    auto mesh = nav::BuildMesh(geometry, NavBuildSettings{}, error);
    if (!mesh) {
        state.SkipWithError(("no mesh: " + error).c_str());
        return;
    }
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(nav::kInitialCrowd, nav::kCrowdMaxRadius, mesh->navMesh);
    crowd->getEditableFilter(0)->setIncludeFlags(nav::kWalkFlag);
    nav::SetAvoidanceStyles(*crowd);

    // A NavMeshAgent's default settings, as the engine hands them to the crowd.
    const float radius = 0.3f;
    dtCrowdAgentParams params{};
    params.radius = radius;
    params.height = 1.8f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = std::max(2.0f, radius * 12.0f);
    params.pathOptimizationRange = std::max(5.0f, radius * 30.0f);
    params.separationWeight = 0.0f;
    params.obstacleAvoidanceType = static_cast<unsigned char>(nav::PriorityBand(50));  // priority 50
    params.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
    const float walkIn = std::max(0.6f, 2.0f * radius);

    struct End {
        float pos[3];
        dtPolyRef ref = 0;
    };
    auto snap = [&](Vector3 p, End& end) {
        float c[3] = {p.x, p.y, p.z};
        mesh->query->findNearestPoly(c, nav::kSnapExtents, &mesh->filter, &end.ref, end.pos);
    };
    const int n = static_cast<int>(state.range(0));
    std::vector<int> index(n);
    std::vector<std::pair<End, End>> legs(n);
    std::vector<bool> straight(n, false);
    for (int i = 0; i < n; ++i) {
        auto [from, to] = WalkerLeg(i);
        snap(from, legs[i].first);
        snap(to, legs[i].second);
        index[i] = crowd->addAgent(legs[i].first.pos, &params);
        crowd->requestMoveTarget(index[i], legs[i].second.ref, legs[i].second.pos);
    }
    const float dt = 1.0f / 60.0f;
    double walked = 0;
    long arrivals = 0, tick = 0;
    std::vector<Vector3> seen = Starts(n);
    bool looked = false;  // the crowd has looked for each agent's neighbours
    for (auto _ : state) {
        // An agent with nobody near, or on its last stretch, walks without avoidance (as the
        // engine's agents do).
        for (int i = 0; i < n && looked; ++i) {
            dtCrowdAgent* ag = crowd->getEditableAgent(index[i]);
            if (nav::Avoids(straight[i], ag->nneis == 0))
                ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            else
                ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        }
        looked = true;
        crowd->update(dt, nullptr);
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(index[i]);
            const float* goal = legs[i].second.pos;
            float d = dtVdist2D(ag->npos, goal);
            if (d <= nav::kArrivalDistance) {
                // It stands on its goal (as an engine agent lands on its destination), then turns back.
                dtCrowdAgent* standing = crowd->getEditableAgent(index[i]);
                dtVcopy(standing->npos, goal);
                dtVset(standing->vel, 0, 0, 0);
                dtVset(standing->dvel, 0, 0, 0);
                dtVset(standing->nvel, 0, 0, 0);
                standing->corridor.reset(legs[i].second.ref, goal);
                std::swap(legs[i].first, legs[i].second);
                crowd->requestMoveTarget(index[i], legs[i].second.ref, legs[i].second.pos);
                ++arrivals;
                d = dtVdist2D(ag->npos, legs[i].second.pos);
            }
            straight[i] = d < walkIn;
        }
        if (++tick % kSampleEvery == 0)
            for (int i = 0; i < n; ++i) walked += Moved(seen[i], nav::FromArray(crowd->getAgent(index[i])->npos));
    }
    state.SetItemsProcessed(state.iterations() * n);
    ReportWalking(state, walked, arrivals, n, dt);
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_CrowdUpdateFloor)->Arg(20)->Arg(60)->Iterations(kCrowdSteps)->Unit(benchmark::kMicrosecond);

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
