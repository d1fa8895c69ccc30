#pragma once
// The one facade the game calls for ads and analytics. Game code reaches it only through
// `instance` and skips every call when there is none: the game plays on without ads.
// Until the ad layer is built, the calls only log what was asked.

#include <string>

#include "game/StoredKeys.h"
#include "platform/object.h"

class MyAdsFunctions : public engine::Component {
public:
    static inline engine::Ref<MyAdsFunctions> instance;
    // Stored int: level-ups counted for the ad and attribution layer.
    static constexpr const char* AppOpenLevelWinCounterString = keys::AppOpenLevelWinCounterString.name;

    // The stand-in's answer to a rewarded ad, until the ad layer is built: none (the ad only
    // logs), or an ad watched to the end or closed early, reported to the game controller
    // after `rewardedAdSeconds` as the ad layer will.
    enum class RewardedAnswer { None, Watched, Closed };
    RewardedAnswer rewardedAnswer = RewardedAnswer::None;
    float rewardedAdSeconds = 0.0f;

    void Awake() override;

    void ShowBannerAd();
    void HideBannerAd();
    void HideNativeBannerAd();
    void ShowInterstitialAd();
    void ShowRewardedAd();
    void PulseEvent(const std::string& name);
    void TracerEventCallForLevel(int count);
    // Adds 1 to the stored level-up counter.
    static void AppOpenLevelWinCounter();
};
