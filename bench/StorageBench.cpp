// What saving costs the frame: one stored-settings write, and one save file written whole.
//
// Read the median of the repetitions. A settings write is one committed SQLite transaction
// (write-ahead log, NORMAL sync: no flush to the device per write); a file write is a
// temporary file, fsync, rename and a folder fsync, so it depends on the device.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Storage.h"
#include "game/SaveData.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/math.h"
#include "platform/settings.h"

namespace {

// The store's own save-file record: what the game really writes.
using SavedGame = GameData;

// A fresh data folder for one benchmark, removed afterwards.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "storage-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
};

void BM_SettingsSetFloat(benchmark::State& state) {
    ScratchFolder folder;
    engine::OpenStorage(folder.path);
    float cash = 100.0f;
    for (auto _ : state) {
        cash += 0.25f;  // a new value every time, so every call commits
        engine::Settings::SetFloat("PREF_MONEY_COUNT", cash);
    }
    engine::CloseStorage();
}
BENCHMARK(BM_SettingsSetFloat)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveFile200Objects(benchmark::State& state) {
    ScratchFolder folder;
    SavedGame game;
    for (int i = 0; i < 200; ++i) {
        float f = static_cast<float>(i);
        game.instantiatedObjects.push_back({i % 3 ? "Crunchy Oats" : "Shelf Tall",
                                            {f * 0.37f, 0.0f, 13.5f - f * 0.11f},
                                            engine::Quaternion::AngleAxis(f * 7.0f, engine::Vector3::up()),
                                            i % 3 ? 9 : 0});
    }
    const std::string path = folder.path + "/gamedata.json";
    for (auto _ : state) {
        game.instantiatedObjects[0].quantity = static_cast<int>(state.iterations() % 9);
        benchmark::DoNotOptimize(engine::Json::SaveFile(path, game));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(engine::Json::ToText(game).size()));
}
BENCHMARK(BM_SaveFile200Objects)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The text alone, without the disk.
void BM_ToText200Objects(benchmark::State& state) {
    SavedGame game;
    for (int i = 0; i < 200; ++i) {
        float f = static_cast<float>(i);
        game.instantiatedObjects.push_back(
            {"Crunchy Oats", {f * 0.37f, 0.0f, 13.5f - f * 0.11f}, engine::Quaternion::identity(), 9});
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::Json::ToText(game));
}
BENCHMARK(BM_ToText200Objects)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
