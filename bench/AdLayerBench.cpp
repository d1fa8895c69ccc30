// The ad layer's cost per frame while nothing happens and while its loads keep failing: the "Ads"
// object as a run builds it (the controller, the facade, the analytics manager and the session's
// minute timer counting), after its start-up, against the same world without it.

#include <benchmark/benchmark.h>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/MyAdsFunctions.h"
#include "ads/OrvanAnalysisManager.h"
#include "ads/OrvanSessionAnalyticsManager.h"
#include "engine/EngineLog.h"
#include "engine/World.h"
#include "platform/object.h"
#include "sdk/SdkService.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
// Ten minutes of frames: the minute timer is still counting at the last one.
constexpr int kFrames = 36000;

void BuildAdLayer() {
    AdConstants::ResetForLaunch();
    GameObject& go = GameObject::Create("Ads");
    DontDestroyOnLoad(go);
    auto& controller = go.AddComponent<AdController>();
    go.AddComponent<MyAdsFunctions>();
    auto& analytics = go.AddComponent<OrvanAnalysisManager>();
    go.AddComponent<OrvanSessionAnalyticsManager>().SetAllMarks(true);
    analytics.OnPulseInitialized.AddListener(controller, [&controller] { controller.StartAdController(); });
}

// Arg 0: the world alone; 1: with the ad layer, started and its rewarded ad loaded.
void BM_AdLayerIdleFrame(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    World world;
    world.AddService<sdk::SdkService>(&world);
    if (state.range(0)) BuildAdLayer();
    world.Run(5.0f, kFrame);
    for (auto _ : state) world.Frame(kFrame);
    // The layer was up: the SDK started after analytics and a rewarded ad loaded.
    AdController* controller = AdController::instance.get();
    state.counters["rewardedReady"] = controller && controller->IsRewardedAdAvailable() ? 1 : 0;
}
BENCHMARK(BM_AdLayerIdleFrame)->Arg(0)->Arg(1)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// With no fill: every interstitial and rewarded load fails, and the controller asks again after
// 2, 4, ... 64 s the whole ten minutes, each answer coming through the stand-in's queue.
void BM_AdLayerLoadingFrame(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    World world;
    world.AddService<sdk::SdkService>(&world);
    sdk::SdkConfig config = sdk::SdkConfig::Defaults();
    config.Of(sdk::service::kMediation).failures.push_back(sdk::failure::kFailLoad);
    sdk::SdkService::Of().Configure(std::move(config));
    BuildAdLayer();
    world.Run(5.0f, kFrame);
    for (auto _ : state) world.Frame(kFrame);
    AdController* controller = AdController::instance.get();
    state.counters["interstitialRetries"] = controller ? controller->interstitialRetryAttempt : 0;
}
BENCHMARK(BM_AdLayerLoadingFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
