// The cost of one frame of the engine with many active components.

#include <benchmark/benchmark.h>

#include "engine/EngineLog.h"
#include "engine/World.h"
#include "platform/object.h"
#include "platform/time.h"

namespace {

using namespace engine;

// A trivial component: the least an Update can cost.
class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += Time::deltaTime; }
};

void BM_FrameWithActiveComponents(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) GameObject::Create("spinner").AddComponent<Spinner>();
    world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithActiveComponents)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A frame with routines waiting and scheduled calls pending, as a busy store has.
class Waiter : public Component {
public:
    void Start() override {
        StartRoutine(Loop());
        InvokeRepeating("Tick", 0.5f, 0.5f, [] {});
    }
    Routine Loop() {
        while (true) co_await Wait(1.0f);
    }
};

void BM_FrameWithRoutinesAndScheduledCalls(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    World world;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) GameObject::Create("w").AddComponent<Waiter>();
    world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithRoutinesAndScheduledCalls)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
