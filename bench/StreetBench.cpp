// The street in front of the store: a store frame with the cars driving and the pavement full
// (30 passers-by), against the same frame with the street switched off.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "StoreBench.h"
#include "engine/EngineLog.h"
#include "engine/World.h"
#include "npc/CarMoving.h"
#include "npc/PedestrianSpawner.h"
#include "platform/object.h"

namespace {

using namespace engine;

constexpr int kWalkers = 30;

struct ScratchDataDir {
    ScratchDataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "cornershop-bench-XXXXXX").string();
        path = mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp");
    }
    ~ScratchDataDir() { std::filesystem::remove_all(path); }
    std::string path;
};

// The store in normal play, closed, with the street as authored; the pavement filled to 30
// walkers before timing. With `street` false the cars and the crowd are switched off.
void StreetFrames(benchmark::State& state, bool street) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    ScratchDataDir scratch;
    auto started = bench_store::StartStore(scratch.path);
    World& world = *started;
    world.Frame(1.0f / 60.0f);
    std::vector<PedestrianSpawner*> crowds = FindObjectsOfType<PedestrianSpawner>();
    if (crowds.empty()) {
        state.SkipWithError("the store scene has no pedestrians");
        return;
    }
    PedestrianSpawner* crowd = crowds.front();
    crowd->maxWalkers = kWalkers;
    // A walker who leaves is replaced within a tenth of a second: the pavement stays full.
    crowd->spawnInterval = 0.1f;
    world.Run(5.0f);
    const int cars = static_cast<int>(FindObjectsOfType<CarMoving>().size());
    if (!street) {
        crowd->gameObject().SetActive(false);
        for (CarMoving* car : FindObjectsOfType<CarMoving>()) car->gameObject().SetActive(false);
    }
    double walkers = 0;
    for (auto _ : state) {
        world.Frame(1.0f / 60.0f);
        walkers += street ? crowd->count() : 0;
    }
    state.counters["pedestrians"] = walkers / static_cast<double>(state.iterations());
    state.counters["cars"] = street ? cars : 0;
}

void BM_BusyStreetFrame(benchmark::State& state) {
    StreetFrames(state, true);
}
BENCHMARK(BM_BusyStreetFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_StreetOffFrame(benchmark::State& state) {
    StreetFrames(state, false);
}
BENCHMARK(BM_StreetOffFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
