#pragma once
// The ad layer of a test world: the controller and the facade on one object, the mediation
// stand-in quick (ready 0.7 s after start, an ad up for 3 s) and told how rewarded ads end.

#include <string>
#include <vector>

#include "ads/AdController.h"
#include "ads/MyAdsFunctions.h"
#include "platform/object.h"
#include "sdk/SdkService.h"

namespace testing_support {

enum class RewardedEnd { Watched, ClosedEarly, NoFill, FailsToShow };

// Tells the world's mediation stand-in how the next rewarded ads end.
inline void SetRewardedEnd(RewardedEnd end) {
    sdk::SdkConfig config = sdk::SdkConfig::Defaults();
    std::vector<std::string>& f = config.Of(sdk::service::kMediation).failures;
    if (end == RewardedEnd::ClosedEarly) f.push_back(sdk::failure::kCloseEarly);
    if (end == RewardedEnd::NoFill) f.push_back(sdk::failure::kFailLoad);
    if (end == RewardedEnd::FailsToShow) f.push_back(sdk::failure::kFailShow);
    sdk::SdkService::Of().Configure(std::move(config));
}

inline MyAdsFunctions& InstallTestAds(RewardedEnd end = RewardedEnd::Watched) {
    SetRewardedEnd(end);
    engine::GameObject& go = engine::GameObject::Create("Ads");
    auto& controller = go.AddComponent<AdController>();
    auto& ads = go.AddComponent<MyAdsFunctions>();
    controller.StartAdController();
    return ads;
}

}  // namespace testing_support
