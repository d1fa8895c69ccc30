// The cost --check adds to a frame: the invariants looked at once in the store scene with every
// shelf level full (the most products a store without boxes holds).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "StoreBench.h"
#include "app/Invariants.h"
#include "engine/EngineLog.h"
#include "engine/World.h"
#include "game/Tags.h"
#include "platform/object.h"

namespace {

using namespace engine;

struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "cornershop-bench-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        path = made ? made : tmpl;
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
};

void BM_InvariantsFrame(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    ScratchFolder scratch;
    {
        auto started = bench_store::StartStore(scratch.path);
        started->Run(0.1f);
        bench_store::StoreEveryShelfFull();
    }
    auto started = bench_store::StartStore(scratch.path, /*normalPlay=*/false);
    World& world = *started;
    world.Run(4.0f);
    app::Invariants checks;
    uint64_t frame = 0;
    if (!checks.Check(++frame) || !checks.Check(++frame)) {
        state.SkipWithError(checks.Message().c_str());
        return;
    }
    int products = 0;
    for (GameObject* go : AllGameObjects()) products += go->layer == layers::kProduct;
    state.counters["objects"] = static_cast<double>(AllGameObjects().size());
    state.counters["products"] = products;
    for (auto _ : state) benchmark::DoNotOptimize(checks.Check(++frame));
}
BENCHMARK(BM_InvariantsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
