// Moving furniture: the navigation mesh of the whole store scene rebuilt after a rack is put
// down somewhere else, as the release does (the rack moved, the mesh marked, the next query
// building it).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "StoreBench.h"
#include "engine/EngineLog.h"
#include "engine/Navigation.h"
#include "game/GameManager.h"
#include "platform/navigation.h"

namespace {

using namespace engine;

void BM_NavMeshRebuildAfterPutDown(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    const std::string dir = (std::filesystem::temp_directory_path() / "furniture-bench").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        auto world = bench_store::StartStore(dir);
        world->Run(0.5f, 1.0f / 60.0f);
        auto* gm = GameManager::instance.get();
        if (!gm || gm->shelfes.size() < 2 || !gm->shelfes[1]) {
            state.SkipWithError("the store has no second rack");
            return;
        }
        Transform& rack = gm->shelfes[1]->transform();
        const Vector3 spots[2] = {rack.position(), {2.0f, 0.0f, 2.5f}};
        int next = 1;
        NavMeshHit hit;
        for (auto _ : state) {
            rack.SetPosition(spots[next]);
            next = 1 - next;
            NavMesh::Rebuild();
            bool found = NavMesh::SamplePosition({0, 0, -4}, hit, 1.0f);
            benchmark::DoNotOptimize(found);
        }
        if (auto* nav = NavigationService::Current()) {
            state.counters["polygons"] = nav->polygonCount();
            state.counters["tiles"] = nav->tilesBuiltLast();
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavMeshRebuildAfterPutDown)->Unit(benchmark::kMillisecond);

}  // namespace
