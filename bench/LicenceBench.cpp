// The store expansion opening: its service bought on the computer, the barricades hidden and the
// navigation mesh of the store and its street rebuilt before the next query, as when a customer
// next plans a path.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "StoreBench.h"
#include "engine/EngineLog.h"
#include "platform/navigation.h"
#include "platform/settings.h"
#include "store/StoreHandling.h"

namespace {

using namespace engine;

std::string ExpansionDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cornershop-bench-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? made : tmpl;
}

void BM_ExpansionOpening(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    const std::string dir = ExpansionDataDir();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            auto world = bench_store::StartStore(dir);
            Settings::SetInt("_level", 20);
            Settings::SetFloat("PREF_MONEY_COUNT", 100000);
            world->Run(1.0f);
            NavMeshHit hit;
            NavMesh::SamplePosition({0, 0, 0}, hit, 1);  // the mesh as the store started
            state.ResumeTiming();

            StoreHandling::instance->OwnService(2);
            world->Frame(1.0f / 60.0f);
            benchmark::DoNotOptimize(NavMesh::SamplePosition({-12, 0, 4}, hit, 1));

            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ExpansionOpening)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
