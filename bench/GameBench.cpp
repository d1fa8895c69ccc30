// The store scene: the cost of a frame at rest and the time from launch to the first frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "engine/EngineLog.h"
#include "engine/World.h"
#include "platform/scenes.h"
#include "platform/settings.h"

namespace {

using namespace engine;

std::string FreshDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cornershop-bench-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? made : tmpl;
}

// Normal play (past the tutorial), store closed, nobody about: the scene's floor cost.
void BM_GamePlayFrameAtRest(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    std::string dir = FreshDataDir();
    {
        WorldOptions o;
        o.dataDir = dir;
        World world(o);
        Settings::SetInt("tutsDone", 1);
        content::RegisterScenes();
        SceneManager::LoadScene(content::kGamePlayScene);
        world.Run(3.0f);
        for (auto _ : state) world.Frame(1.0f / 60.0f);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GamePlayFrameAtRest)->Unit(benchmark::kMicrosecond);

// From a new world (the game's launch) to the end of the store scene's first frame.
void BM_GamePlayStartup(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    std::string dir = FreshDataDir();
    {
        WorldOptions o;
        o.dataDir = dir;
        World warm(o);
        Settings::SetInt("tutsDone", 1);
    }
    for (auto _ : state) {
        WorldOptions o;
        o.dataDir = dir;
        auto world = std::make_unique<World>(o);
        content::RegisterScenes();
        SceneManager::LoadScene(content::kGamePlayScene);
        world->Frame(1.0f / 60.0f);
        // Tearing the world down is not part of a launch.
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GamePlayStartup)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
