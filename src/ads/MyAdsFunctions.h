#pragma once
// The one facade the game calls for ads and analytics. Game code reaches it only through
// `instance` and skips every call when there is none: the game plays on without ads.
// A rewarded ad goes to the ad controller; its outcome comes back as exactly one call of
// GameManager::GiveRewardAfterAd, and only while the store scene is active.

#include <string>

#include "ads/AdKeys.h"
#include "ads/ThreeTierManager.h"
#include "platform/event.h"
#include "platform/object.h"

class MyAdsFunctions : public engine::Component {
public:
    static inline engine::Ref<MyAdsFunctions> instance;
    // Stored int: level-ups counted for the ad and attribution layer.
    static constexpr const char* AppOpenLevelWinCounterString = keys::AppOpenLevelWinCounterString.name;

    std::string MainMenuSceneName = "MainMenu";
    std::string GameplaySceneName = "GamePlay";
    // The second network's banner loader; without one the banner calls do nothing.
    engine::Ref<ThreeTierManager> threeTierManager;
    // The notices shown for 10 s when a rewarded ad was asked for and none could be shown.
    engine::Prefab internetNotAvailable;
    engine::Prefab rewardedAdNotAvailable;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ShowBannerAd();
    void HideBannerAd();
    void ShowAdaptiveBannerAd() {}
    void HideAdaptiveBannerAd() {}
    void ShowNativeBannerAd() {}
    // No native banner is shown; the request is only logged.
    void HideNativeBannerAd();
    // May show nothing (ads off, none loaded, the interval not yet over); the caller goes on.
    void ShowInterstitialAd();
    void ShowRewardedAd();
    bool IsInterstitialAdAvailable() const { return false; }
    bool IsRewardedAdAvailable() const;
    void PulseEvent(const std::string& name);
    void TracerEventCallForLevel(int count);
    // Adds 1 to the stored level-up counter.
    static void AppOpenLevelWinCounter();
    // Shows the app-open ad when one is ready, or starts loading one.
    void ShowAppOpenAd();

    // The controller's rewarded outcomes.
    void RewardUser();
    void DontRewardUser();
    void RewardedAdNotAvailable();
    // Shows a copy of the notice for 10 s of game time, then removes it.
    void ShowDialogue(const engine::Prefab& dialogue);

    // Starts the platform's review flow, with no gate (the day's end asks for it).
    void RateUSINAPP();

private:
    engine::ListenerId reward_ = 0, cancel_ = 0, none_ = 0;
};
