// What saving costs the frame: one stored-settings write, and one save file written whole.
//
// Read the median of the repetitions. A settings write is one committed SQLite transaction
// (write-ahead log, NORMAL sync: no flush to the device per write); a file write is a
// temporary file, fsync, rename and a folder fsync, so it depends on the device.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "engine/EngineLog.h"
#include "engine/Storage.h"
#include "engine/World.h"
#include "game/SaveData.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/math.h"
#include "platform/scenes.h"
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

// The floor under BM_SettingsSetFloat: SQLite alone doing the same write. The same table, the
// same pragmas (1 KB pages, write-ahead log, NORMAL sync, no automatic checkpoint) and the same
// upsert, prepared once and run as a committed statement of its own each time. No copy in
// memory, no bookkeeping: what a settings write cannot get under. The value is read back at the
// end to check the writes were made.
void BM_SettingsSetFloatFloor(benchmark::State& state) {
    ScratchFolder folder;
    const std::string path = folder.path + "/settings.db";
    sqlite3* db = nullptr;
    auto run = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !run("PRAGMA page_size=1024") ||
        !run("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID") ||
        !run("PRAGMA journal_mode=WAL") || !run("PRAGMA synchronous=NORMAL") || !run("PRAGMA wal_autocheckpoint=0")) {
        state.SkipWithError("the settings database could not be made");
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db,
                       "INSERT INTO settings (key, value) VALUES (?1, ?2)"
                       " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    constexpr std::string_view kKey = "PREF_MONEY_COUNT";
    float cash = 100.0f;
    bool ok = upsert != nullptr;
    for (auto _ : state) {
        cash += 0.25f;
        sqlite3_bind_text(upsert, 1, kKey.data(), static_cast<int>(kKey.size()), SQLITE_STATIC);
        sqlite3_bind_double(upsert, 2, static_cast<double>(cash));
        ok = sqlite3_step(upsert) == SQLITE_DONE && ok;
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
    }
    sqlite3_finalize(upsert);
    // The work was done: the last value is on disk.
    sqlite3_stmt* read = nullptr;
    double stored = -1.0;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'PREF_MONEY_COUNT'", -1, &read, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW)
        stored = sqlite3_column_double(read, 0);
    sqlite3_finalize(read);
    sqlite3_close(db);
    if (!ok || stored != static_cast<double>(cash)) state.SkipWithError("the writes did not reach the database");
}
BENCHMARK(BM_SettingsSetFloatFloor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A minute of the ad cashier's shift in the store scene, frame by frame at 60 frames a second.
// worst_frame_ms is the slowest of those frames by the wall clock (a checkpoint of the settings
// log inside a frame shows here as 10 ms or more, and so does the thread being put aside for
// another program on a loaded machine: a scheduler tick is 4 ms); worst_frame_cpu_ms is the
// slowest by the thread's own CPU time, which the machine's load does not reach; timer_writes
// and all_writes count the settings written to disk in that minute (the shift's timer, and
// every key); the time is the whole minute.
void BM_AdCashierShiftFrames(benchmark::State& state) {
    using SteadyClock = std::chrono::steady_clock;
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kFramesInAMinute = 3600;
    engine::SetConsoleLogLevel(engine::ConsoleLogLevel::Off);
    ScratchFolder folder;
    double worst = 0, worstCpu = 0;
    uint64_t timerWrites = 0, allWrites = 0;
    auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        state.PauseTiming();
        engine::WorldOptions o;
        o.dataDir = folder.path;
        auto world = std::make_unique<engine::World>(o);
        engine::Settings::SetInt("tutsDone", 1);
        engine::Settings::SetInt("cashierOnAD", 1);  // a shift hired by watching an ad, just begun
        engine::Settings::SetFloat("adCashierTime", 0.0f);
        content::RegisterScenes();
        engine::SceneManager::LoadScene(content::kGamePlayScene);
        world->Frame(kFrame);
        const uint64_t timerBefore = engine::storage::SettingsDiskWrites("adCashierTime");
        const uint64_t allBefore = engine::storage::SettingsDiskWrites();
        state.ResumeTiming();
        for (int i = 0; i < kFramesInAMinute; ++i) {
            auto start = SteadyClock::now();
            const double startCpu = threadCpu();
            world->Frame(kFrame);
            worstCpu = std::max(worstCpu, threadCpu() - startCpu);
            worst = std::max(worst, std::chrono::duration<double>(SteadyClock::now() - start).count());
        }
        state.PauseTiming();
        timerWrites += engine::storage::SettingsDiskWrites("adCashierTime") - timerBefore;
        allWrites += engine::storage::SettingsDiskWrites() - allBefore;
        if (engine::Settings::GetFloat("adCashierTime") < 59.0f) state.SkipWithError("the ad shift did not run");
        world.reset();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = worst * 1e3;
    state.counters["worst_frame_cpu_ms"] = worstCpu * 1e3;
    const double minutes = static_cast<double>(state.iterations());
    state.counters["timer_writes"] = static_cast<double>(timerWrites) / minutes;
    state.counters["all_writes"] = static_cast<double>(allWrites) / minutes;
}
BENCHMARK(BM_AdCashierShiftFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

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
