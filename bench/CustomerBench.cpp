// A busy store: 20 customers shopping and queueing among 10 stocked shelf units, served by a
// hired cashier so that they keep coming and going. The frame of that store is measured beside
// its floor (the physics step and the crowd update of the same scene alone), and one whole day
// from 07:00 to 21:00 is run headless against the clock.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "StoreBench.h"
#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "engine/EngineLog.h"
#include "engine/World.h"
#include "game/GameManager.h"
#include "npc/NpcCustomer.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "world/InteractableObjects.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCustomers = 20;

std::string FreshDir(const char* stem) {
    std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    char* made = mkdtemp(tmpl.data());
    return made ? made : tmpl;
}

// The authored data with a bigger store: ten shelf units and a pool of 20 customers. The game
// reads it through STORE_DATA_DIR for as long as this lives.
struct BusyStoreData {
    std::string content = FreshDir("cornershop-bench-data");
    std::string save = FreshDir("cornershop-bench-save");
    std::string previous;

    // `asAuthored`: the store of data/ unchanged (three shelf units, a pool of 12).
    explicit BusyStoreData(bool asAuthored = false) {
        if (const char* old = std::getenv("STORE_DATA_DIR")) previous = old;
        for (const auto& e : fs::directory_iterator(STORE_DATA_DIR))
            fs::copy(e.path(), fs::path(content) / e.path().filename(), fs::copy_options::recursive);
        setenv("STORE_DATA_DIR", content.c_str(), 1);
        if (asAuthored) return;
        std::ifstream in(fs::path(content) / "store.json");
        nlohmann::ordered_json store = nlohmann::ordered_json::parse(in);
        in.close();
        auto unit = [](const char* kind, float x, float z, float yaw) {
            return nlohmann::ordered_json{{"furniture", kind}, {"position", {x, 0, z}}, {"yaw", yaw}};
        };
        store["units"] = {
            unit("Rack Small", -5.5f, 1.5f, 0),      unit("Rack Small", -2.0f, 1.5f, 0),
            unit("Rack Small", 1.5f, 1.5f, 0),       unit("Rack Small", -5.5f, -1.5f, 0),
            unit("Rack Small", -2.0f, -1.5f, 0),     unit("Rack Small", 5.0f, 2.0f, 0),
            unit("Rack Small", -5.5f, -4.2f, 0),     unit("Fridge Upright", -5.0f, 5.55f, 0),
            unit("Fridge Upright", -1.5f, 5.55f, 0), unit("Fridge Upright", 2.0f, 5.55f, 0),
        };
        store["customerPool"] = kCustomers;
        std::ofstream(fs::path(content) / "store.json") << store.dump(2);
    }
    ~BusyStoreData() {
        if (previous.empty())
            unsetenv("STORE_DATA_DIR");
        else
            setenv("STORE_DATA_DIR", previous.c_str(), 1);
        fs::remove_all(content);
        fs::remove_all(save);
    }
};

// Normal play with a cashier on a long shift, and every shelf level full: the stored shelf keys
// are written in a first world, and the second world restores them.
std::unique_ptr<World> BusyStore(const BusyStoreData& data) {
    {
        auto world = bench_store::StartStore(data.save);
        Settings::SetInt("_service1", 1);
        Settings::SetInt("cashierOn", 1);
        Settings::SetFloat("totalTimeInMinutes", 1.0e6f);
        world->Run(0.1f);
        bench_store::StoreEveryShelfFull();
    }
    auto world = bench_store::StartStore(data.save, /*normalPlay=*/false);
    world->Run(2.0f);
    for (InteractableObjects* io : FindObjectsOfType<InteractableObjects>())
        if (io->type == enums::Type::board) io->OpenTheStore();
    return world;
}

int CustomersOut() {
    GameManager* gm = GameManager::instance.get();
    return gm ? static_cast<int>(gm->customers.size()) : 0;
}

// Runs the busy store until every customer is out and some are queued, at most two game minutes.
bool FillTheStore(World& world) {
    return world.RunUntil(
        [] {
            GameManager* gm = GameManager::instance.get();
            if (!gm || !gm->cashierInteractableScript) return false;
            return CustomersOut() >= kCustomers && !gm->cashierInteractableScript->customersDesk.empty();
        },
        120.0f);
}

void Count(benchmark::State& state) {
    int shopping = 0, queueing = 0, leaving = 0;
    for (NpcCustomer* c : FindObjectsOfType<NpcCustomer>()) {
        if (c->customerState == enums::CustomerState::Shoping) ++shopping;
        if (c->customerState == enums::CustomerState::CheckOut) ++queueing;
        if (c->customerState == enums::CustomerState::Leave) ++leaving;
    }
    state.counters["shopping"] = shopping;
    state.counters["queueing"] = queueing;
    state.counters["leaving"] = leaving;
}

// The busy store, run until it is full of customers; null (the benchmark skipped) when it does
// not fill.
std::unique_ptr<World> FilledBusyStore(benchmark::State& state, const BusyStoreData& data) {
    auto world = BusyStore(data);
    if (!FillTheStore(*world)) {
        state.SkipWithError("the store did not fill with customers");
        return nullptr;
    }
    world->measureSteps = true;
    world->stepSeconds = 0;
    return world;
}

// One frame of the busy store. "floor" is what the physics steps and the crowd's movement took
// inside these very frames (µs a frame), "ratio" the frame over that floor.
void BM_BusyStoreFrame(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    BusyStoreData data;
    auto world = FilledBusyStore(state, data);
    if (!world) return;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) world->Frame(kFrame);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    Count(state);
    state.counters["out"] = CustomersOut();
    state.counters["floor"] = world->stepSeconds / frames * 1e6;
    state.counters["ratio"] = wall / world->stepSeconds;
}
BENCHMARK(BM_BusyStoreFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The floor of that frame alone: the physics steps (a step of 0.02 s five frames in six) and the
// crowd's movement of the busy store, timed inside its running frames, so the customers walk,
// spawn and queue as they do in play.
void BM_BusyStorePhysicsAndCrowd(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    BusyStoreData data;
    auto world = FilledBusyStore(state, data);
    if (!world) return;
    for (auto _ : state) {
        const double before = world->stepSeconds;
        world->Frame(kFrame);
        state.SetIterationTime(world->stepSeconds - before);
    }
    state.counters["out"] = CustomersOut();
}
BENCHMARK(BM_BusyStorePhysicsAndCrowd)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseManualTime();

// One whole day from 07:00 to 21:00 (840 s of game time at 60 frames a second), as the headless
// runner plays it: every shelf full, the store open all day, a cashier serving. "speedup" is game
// time over wall time. Arg 0: the store as authored (three shelf units, 12 customers); arg 1: the
// busy store above (ten units, 20 customers).
void BM_WholeDayHeadless(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    BusyStoreData data(/*asAuthored=*/state.range(0) == 0);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = BusyStore(data);
        state.ResumeTiming();
        const float gameStart = Time::time;
        const auto start = std::chrono::steady_clock::now();
        const bool night = world->RunUntil(
            [] {
                GameManager* gm = GameManager::instance.get();
                return gm && gm->timeOfDay == enums::TimeOfDayGame::night;
            },
            900.0f);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!night) {
            state.SkipWithError("the day did not end by 21:00");
            return;
        }
        state.counters["gameSeconds"] = Time::time - gameStart;
        state.counters["speedup"] = (Time::time - gameStart) / wall;
        state.counters["sold"] = Settings::GetFloat("productsselling");
        state.PauseTiming();
        world.reset();
        fs::remove_all(data.save);
        fs::create_directories(data.save);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WholeDayHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
