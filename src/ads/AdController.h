#pragma once
// Drives the ad-mediation SDK: starts it, and turns a rewarded ad's callbacks into one of three
// outcomes for its listeners (reward, cancel, none available). The game reaches it only through
// MyAdsFunctions. One live controller, on a persistent object; a second one removes itself.
//
// Times are the device clock as the world keeps it (real seconds since start), so pacing holds
// the same in a headless run as on the desktop.
//
// Interstitials are paced: at most one per AdConstants::adDelay seconds, counted from the
// controller's creation, from the close of the last one and from a granted reward. Failed
// interstitial and banner loads are retried after 2, 4, ... 64 s, one load at a time.
// "ADS_KEY" 0 switches interstitials and banners off; rewarded ads still run.

#include <limits>
#include <map>
#include <string>

#include "ads/InappReviewManager.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/sdk_mediation.h"
#include "platform/sdk_remoteconfig.h"

class AdController : public engine::Component {
public:
    enum class AdType {
        STATIC = 0,
        INTERSTITIAL = 1,
        REWARDED = 2,
        REWARDED_INTERSTITIAL = 3,
        NO_AD = 4,
        OPEN_AD = 5,
        OPEN_AD_MAX = 6,
        INTERSTITIAL_LIMITED = 7
    };
    enum class BannerAdTypes { BANNER = 0, ADAPTIVE = 1, NATIVE = 2, IDLE_NATIVE = 3 };
    enum class BannerShowing { None = 0, Banner = 1, Adaptive = 2, Native = 3 };

    bool isAdaptiveBanner = false;
    bool shouldBannerIgnoreNotchArea = false;
    bool showBannerOnIntialization = false;
    bool canDestoryBanner = true;
    int bannerPosition = engine::MediationBannerPosition::kBottom;
    bool shouldResetIntersititialTimeOnReward = true;
    bool dontDestroyOnLoad = true;
    bool isSdkInitialized = false;
    int bannerRetryAttempt = 0;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    bool isBannerAdShowing = false;
    bool isBannerAdisbeingLoaded = false;
    bool isInterstitialAdisbeingLoaded = false;
    bool isRewardedAdisbeingLoaded = false;

    static inline engine::Ref<AdController> instance;

    // Listeners of the controller; the facade listens to the three rewarded outcomes.
    static inline engine::Event<> gaveRewardMethod;           // a rewarded ad closed after paying
    static inline engine::Event<> noRewardedVideoMethod;      // none could be shown, or it failed to
    static inline engine::Event<> cancelRewardedAdMethod;     // a rewarded ad closed without paying
    static inline engine::Event<bool> updateGameSoundMethod;  // false before a full-screen ad, true after
    // Remote configuration has been fetched: every active value by key.
    using RemoteValues = std::map<std::string, engine::RemoteConfigValue>;
    static inline engine::Event<const RemoteValues&> onPulseRemoteConfigSuccess;

    engine::Ref<InappReviewManager> iapInstance;  // the review runner on the controller's object

    double currentTime_Interstitial = 0;  // when the interstitial interval last restarted
    double currentTime_Rewarded = -std::numeric_limits<double>::infinity();  // the last rewarded close

    // The live controller; logs an error and answers null when there is none.
    static AdController* Instance();

    void Awake() override;
    void OnDestroy() override;

    // Starts the SDK with the application key from configuration.
    void StartAdController();

    void LoadAd(AdType type);
    void ShowAd(AdType type);

    // Mediation banner.
    void ShowBanner();
    void LoadBanner();
    void HideBanner();
    void ToggleBannerVisibility(bool show);
    bool IsBannerAdReadyToLoad() const;
    bool IsBannerAdAvailable() const;
    void ShowBannerAd(BannerAdTypes) {}
    void HideBannerAd(BannerAdTypes) {}
    void DestroyBannerAd(BannerAdTypes) {}

    // Interstitial.
    void LoadInterstitial();
    void ShowInterstitial();
    // Seconds a failed load waits before the next one: 2, 4, 8, 16, 32, then 64 from the sixth.
    static int RetryDelaySeconds(int attempt);
    // Seconds until the pacing lets the next interstitial show (0 when it may show now).
    double SecondsUntilInterstitialAllowed() const;
    bool interstitialOnScreen() const { return interstitialOnScreen_; }
    bool rewardedOnScreen() const { return rewardedOnScreen_; }
    bool bannerLoadInFlight() const { return bannerLoadInFlight_; }
    // Interstitials put up on screen since start-up.
    int interstitialsShown() const { return interstitialsShown_; }
    // How the last rewarded request ended: "", "reward", "cancel" or "none".
    const std::string& lastRewardedOutcome() const { return lastRewardedOutcome_; }

    // A rewarded video is loaded, rewarded ads are on and AdDelayReward has passed since the last close.
    bool IsRewardedAdAvailable() const;
    void ShowRewardedAd();
    bool IsRewardedAdReadyToLoad() const;
    void resetRewardedAdisbeingLoaded() { isRewardedAdisbeingLoaded = false; }
    void ResetInterstitialTime();
    void ResetRewardedTime();
    void UpdateGameSound(bool status);
    void UpdateGame_Sounds_Banners(bool status) { UpdateGameSound(status); }
    void OnApplicationPause(bool isPaused) override;
    // Called by the remote configuration once fetched values are in: tells the listeners.
    void OnPulseCompleteFetching(const RemoteValues& fetchValue);
    // Starts the review routine of the live controller's review runner while the player has not
    // gone to rate yet ("RATE_KEY" 1). The pop-up is not used.
    static void PromptRateMenu(engine::GameObject* ratePopUp);

    // The SDK's banner and interstitial callbacks.
    void BannerOnAdLoadedEvent(const engine::MediationAdInfo& info);
    void BannerOnAdLoadFailedEvent(const engine::MediationError& error);
    void InterstitialOnAdReadyEvent(const engine::MediationAdInfo& info);
    void InterstitialOnAdLoadFailed(const engine::MediationError& error);
    void InterstitialOnAdShowFailedEvent(const engine::MediationError& error, const engine::MediationAdInfo& info);
    void InterstitialOnAdClosedEvent(const engine::MediationAdInfo& info);

    // The SDK's rewarded callbacks.
    void RewardedVideoOnAdAvailable(const engine::MediationAdInfo& info);
    void RewardedVideoOnAdRewardedEvent(const engine::MediationReward& reward, const engine::MediationAdInfo& info);
    void RewardedVideoOnAdClosedEvent(const engine::MediationAdInfo& info);
    void RewardedVideoOnAdShowFailedEvent(const engine::MediationError& error, const engine::MediationAdInfo& info);
    void SdkInitializationCompletedEvent();
    void ImpressionDataReadyEvent(const engine::ImpressionData& impressionData);

private:
    void NoAdAvailable();
    void DecideForReward();
    void GaveReward();
    void CancelReward();
    static double Now();
    bool isDuplicate_ = false;
    bool rewardedOnScreen_ = false;  // asked to show, not yet closed or failed
    bool interstitialOnScreen_ = false;
    bool bannerLoadInFlight_ = false;  // either banner path, adaptive included
    std::string lastRewardedOutcome_;
    int interstitialsShown_ = 0;
    bool started_ = false;
};
