/*
 * Sits between the mediation SDK and the game: requests come in through the load and show methods,
 * answers come back through listeners that Awake registers. Awake must run before
 * StartAdController, whose initialization answer asks for the first interstitial and, if wanted,
 * the first banner. Flags for loads in flight and ads on screen are raised by requests and lowered
 * by the matching callbacks, so a missing answer blocks further requests of that kind. Both
 * full-screen kinds follow one path: sound off, flags up, show, then a close or failure callback
 * that undoes this.
 */
#include "ads/AdController.h"

#include <algorithm>

#include "ads/AdConstants.h"
#include "ads/DeviceSettingsManager.h"
#include "ads/OrvanAnalysisManager.h"
#include "platform/log.h"
#include "platform/sdk_config.h"
#include "platform/time.h"

using namespace engine;

namespace {
// The configuration entry of the mediation SDK's application key.
constexpr const char* kAppKeyId = "appKey";
constexpr int kLongestRetryPower = 6;  // retries wait at most 2^6 = 64 s
// Invoke and CancelInvoke find a pending retry by these texts, so both calls must use the same
// one, or an old retry would survive its cancelling.
constexpr const char* kLoadInterstitial = "LoadInterstitial";
constexpr const char* kLoadBanner = "LoadBanner";
}  // namespace

double AdController::Now() {
    return Time::realtimeSinceStartup;
}

AdController* AdController::Instance() {
    if (!instance) {
        Debug::LogError("AdController instance is null. Make sure the instance is initialized before accessing it.");
        return nullptr;
    }
    return instance.get();
}

void AdController::Awake() {
    // The duplicate leaves before the session is counted and before it listens to anything.
    // Otherwise one launch would count twice and each SDK answer would be handled by two
    // controllers. The mark is set for OnDestroy, which must not clear the live instance when this
    // copy goes.
    if (instance && instance.get() != this) {
        isDuplicate_ = true;
        Destroy(&gameObject());
        return;
    }
    instance = this;
    if (dontDestroyOnLoad) DontDestroyOnLoad(gameObject());
    AdConstants::CountGameSession();

    // The ad listeners are added here, before StartAdController initializes the SDK, so no answer
    // to a load can come before there is someone to hear it.
    MediationSdk& sdk = Sdk::Mediation();
    sdk.SetMetaData("do_not_sell", "false");
    sdk.SetMetaData("is_child_directed", "false");
    sdk.SetPauseGameWhileAdShowing(true);
    if (IsBannerAdReadyToLoad()) Debug::Log("-------- Initializing Banner ad --------");
    // Heard whatever the flags at creation: a banner asked for once ads are back on must still be
    // answered, or its load would count as in flight for ever.
    sdk.onBannerLoaded.AddListener(*this, [this](const MediationAdInfo& i) { BannerOnAdLoadedEvent(i); });
    sdk.onBannerLoadFailed.AddListener(*this, [this](const MediationError& e) { BannerOnAdLoadFailedEvent(e); });
    // Clicks, screens and leaving the game tell the controller nothing it acts on.
    sdk.onBannerClicked.AddListener(*this, [](const MediationAdInfo&) {});
    sdk.onBannerScreenPresented.AddListener(*this, [](const MediationAdInfo&) {});
    sdk.onBannerScreenDismissed.AddListener(*this, [](const MediationAdInfo&) {});
    sdk.onBannerLeftApplication.AddListener(*this, [](const MediationAdInfo&) {});
    isBannerAdShowing = false;
    // The first interstitial waits adDelay from now.
    ResetInterstitialTime();
    Debug::Log("-------- Initializing interstitial Ad --------");
    sdk.onInterstitialReady.AddListener(*this, [this](const MediationAdInfo& i) { InterstitialOnAdReadyEvent(i); });
    sdk.onInterstitialLoadFailed.AddListener(*this, [this](const MediationError& e) { InterstitialOnAdLoadFailed(e); });
    sdk.onInterstitialShowFailed.AddListener(
        *this, [this](const MediationError& e, const MediationAdInfo& i) { InterstitialOnAdShowFailedEvent(e, i); });
    sdk.onInterstitialClosed.AddListener(*this, [this](const MediationAdInfo& i) { InterstitialOnAdClosedEvent(i); });
    sdk.onInterstitialOpened.AddListener(*this, [](const MediationAdInfo&) {});
    sdk.onInterstitialClicked.AddListener(*this, [](const MediationAdInfo&) {});
    sdk.onInterstitialShowSucceeded.AddListener(*this, [](const MediationAdInfo&) {});
    isInterstitialAdisbeingLoaded = false;
    sdk.onRewardedAvailable.AddListener(*this, [this](const MediationAdInfo& i) { RewardedVideoOnAdAvailable(i); });
    sdk.onRewardedReceivedReward.AddListener(
        *this, [this](const MediationReward& r, const MediationAdInfo& i) { RewardedVideoOnAdRewardedEvent(r, i); });
    sdk.onRewardedClosed.AddListener(*this, [this](const MediationAdInfo& i) { RewardedVideoOnAdClosedEvent(i); });
    sdk.onRewardedShowFailed.AddListener(
        *this, [this](const MediationError& e, const MediationAdInfo& i) { RewardedVideoOnAdShowFailedEvent(e, i); });
    // Opened and clicked tell the controller nothing it acts on.
    sdk.onRewardedOpened.AddListener(*this, [](const MediationAdInfo&) {});
    sdk.onRewardedClicked.AddListener(*this, [](const MediationReward&, const MediationAdInfo&) {});
    sdk.onImpressionDataReady.AddListener(*this, [this](const ImpressionData& d) { ImpressionDataReadyEvent(d); });
    // This holds for the whole game, not only while an ad is up: the display does not go dark for
    // lack of touches.
    Screen::sleepTimeout = Screen::kSleepNever;
    Debug::Log("Start adcontroller");
    // A review runner already placed on the object keeps its own setup; one is added only if there
    // is none, so PromptRateMenu has something to call.
    iapInstance = GetComponent<InappReviewManager>();
    if (!iapInstance) iapInstance = &gameObject().AddComponent<InappReviewManager>();
    // The device tier sets the ad flags and the interstitial interval before any ad is asked for.
    if (auto* deviceSettings = GetComponent<DeviceSettingsManager>()) deviceSettings->ApplyDeviceSettings();
}

void AdController::OnDestroy() {
    if (!isDuplicate_ && instance.get() == this) instance = nullptr;
}

// Reads the reference directly instead of through Instance(), so calling this with no controller
// does nothing and logs no error.
void AdController::PromptRateMenu(GameObject* /*ratePopUp*/) {
    if (!AdConstants::shouldDisplayRateMenu()) return;
    AdController* controller = instance.get();
    if (controller && controller->iapInstance) controller->iapInstance->showRateMenu();
}

void AdController::StartAdController() {
    // A second start would add the initialization listener again, and the work done on completion
    // would then run twice.
    if (started_) return;
    started_ = true;
    MediationSdk& sdk = Sdk::Mediation();
    // Added before Initialize, so the completion is heard even if the SDK reports it during that
    // call.
    sdk.onSdkInitialized.AddListener(*this, [this] { SdkInitializationCompletedEvent(); });
    sdk.SetMetaData("is_child_directed", "false");
    sdk.SetConsent(true);
    sdk.SetMetaData("do_not_sell", "false");
    sdk.ValidateIntegration();
    Debug::Log(sdk.EngineVersion());
    sdk.Initialize(Sdk::Identifier(SdkNames::kMediation, kAppKeyId));
}

void AdController::SdkInitializationCompletedEvent() {
    AdConstants::DebugGreen("Mediation SDK initialized");
    isSdkInitialized = true;
    // Neither call needs a check here: ShowBanner and LoadInterstitial each look at the stored ad
    // switch themselves and do nothing when ads are off.
    if (showBannerOnIntialization) ShowBanner();
    LoadInterstitial();
}

void AdController::LoadAd(AdType type) {
    // Only the interstitial kinds can be asked to load this way; a rewarded type is ignored, as no
    // method here starts a rewarded load.
    if ((type == AdType::INTERSTITIAL || type == AdType::STATIC) && AdConstants::shouldDisplayAds()) LoadInterstitial();
}

void AdController::ShowAd(AdType type) {
    switch (type) {
        case AdType::REWARDED:
        case AdType::REWARDED_INTERSTITIAL:
            // Goes ahead without asking shouldDisplayAds(), unlike the interstitial case below: a
            // player who has switched ads off can still choose to watch for a reward.
            ShowRewardedAd();
            break;
        case AdType::STATIC:
        case AdType::INTERSTITIAL:
            if (AdConstants::shouldDisplayAds()) ShowInterstitial();
            break;
        default:
            break;
    }
}

bool AdController::IsRewardedAdAvailable() const {
    // The close time starts at minus infinity, so the first rewarded ad never waits. After a close
    // at 100 s with a delay of 1, the next is available from 101 s.
    return Sdk::Mediation().IsRewardedVideoAvailable() && AdConstants::showRewardedAd &&
           Now() >= currentTime_Rewarded + AdConstants::AdDelayReward;
}

void AdController::ShowRewardedAd() {
    // A second request while one is on screen (a double tap) waits for the first one's answer:
    // answering it "none" would clear the reward the ad on screen is about to pay.
    if (rewardedOnScreen_) {
        Debug::Log("-------- Rewarded ad already showing --------");
        return;
    }
    // Cleared for each new request, or the reward of an earlier ad would still count when this one
    // is closed without paying.
    AdConstants::sawRewarded = false;
    if (!IsRewardedAdAvailable()) {
        Debug::Log("-------- Rewarded Ad is not ready yet --------");
        NoAdAvailable();
        return;
    }
    if (auto* analytics = OrvanAnalysisManager::Instance.get()) analytics->AdAnalysis(AdType::REWARDED);
    // Sound and flags change before the SDK is called, so a failure reported inside the call finds
    // them set and can undo them. Set afterwards, they would stay up for an ad that is already
    // gone, and later requests would be turned away.
    UpdateGameSound(false);
    AdConstants::resumeFromAds = true;
    rewardedOnScreen_ = true;
    Sdk::Mediation().ShowRewardedVideo();
}

bool AdController::IsRewardedAdReadyToLoad() const {
    return AdConstants::showRewardedAd && !isRewardedAdisbeingLoaded;
}

void AdController::ResetInterstitialTime() {
    currentTime_Interstitial = Now();
}
void AdController::ResetRewardedTime() {
    currentTime_Rewarded = Now();
}

void AdController::UpdateGameSound(bool status) {
    Debug::Log(std::string("-------- Game Sound => ") + (status ? "ON" : "OFF") + " --------");
    // The controller mutes nothing itself; it only tells the listeners, who have to act on the
    // value.
    updateGameSoundMethod.Invoke(status);
}

void AdController::OnPulseCompleteFetching(const RemoteValues& fetchValue) {
    onPulseRemoteConfigSuccess.Invoke(fetchValue);
}

void AdController::OnApplicationPause(bool isPaused) {
    Sdk::Mediation().OnApplicationPause(isPaused);
}

int AdController::RetryDelaySeconds(int attempt) {
    // The clamp keeps the shift small however long the failures go on, and makes attempt 0 wait 2
    // s like attempt 1. Attempt 3 gives 8 s and attempt 9 gives 64 s.
    return 1 << std::clamp(attempt, 1, kLongestRetryPower);
}

double AdController::SecondsUntilInterstitialAllowed() const {
    // Looks at the clock alone, not at whether an ad is loaded. With the interval restarted at 100
    // s and adDelay 30, it answers 18 at 112 s and 0 from 130 s on.
    return std::max(0.0, currentTime_Interstitial + AdConstants::adDelay - Now());
}

// ---- Interstitial ----

// One load at a time; a ready ad needs none (asking for one would leave the load flag up with
// no answer to come). A load started now replaces a pending retry.
void AdController::LoadInterstitial() {
    if (!AdConstants::shouldDisplayAds() || isInterstitialAdisbeingLoaded) return;
    MediationSdk& sdk = Sdk::Mediation();
    if (sdk.IsInterstitialReady()) return;
    CancelInvoke(kLoadInterstitial);
    sdk.LoadInterstitial();
    isInterstitialAdisbeingLoaded = true;
}

void AdController::ShowInterstitial() {
    // Checked again although ShowAd has done so, because this method is public and can be called
    // directly.
    if (!AdConstants::shouldDisplayAds()) return;
    // A full-screen ad already up keeps the screen; this request shows nothing.
    if (interstitialOnScreen_ || rewardedOnScreen_) {
        Debug::Log("-------- A full-screen ad is already showing --------");
        return;
    }
    MediationSdk& sdk = Sdk::Mediation();
    // Both conditions must hold. If only the time is missing, the request ends in
    // LoadInterstitial, which returns at once for a ready ad, so asking too early does not use up
    // the loaded ad.
    if (sdk.IsInterstitialReady() && Now() >= currentTime_Interstitial + AdConstants::adDelay) {
        if (auto* analytics = OrvanAnalysisManager::Instance.get()) analytics->AdAnalysis(AdType::INTERSTITIAL);
        UpdateGameSound(false);
        AdConstants::resumeFromAds = true;
        interstitialOnScreen_ = true;
        ++interstitialsShown_;
        sdk.ShowInterstitial();
        return;
    }
    Debug::Log("-------- Interstitial Ad is not ready yet --------");
    LoadInterstitial();
}

void AdController::InterstitialOnAdReadyEvent(const MediationAdInfo&) {
    Debug::Log("-------- Interstitial loaded --------");
    isInterstitialAdisbeingLoaded = false;
    // A success ends the run of failures, so the next one starts again from a 2 s wait.
    interstitialRetryAttempt = 0;
}

void AdController::InterstitialOnAdLoadFailed(const MediationError& error) {
    // Counted before the delay is worked out, so the first failure is attempt 1 and waits 2 s, the
    // second 4 s.
    ++interstitialRetryAttempt;
    const int delay = RetryDelaySeconds(interstitialRetryAttempt);
    Debug::Log("-------- Interstitial failed to load with error code: " + error.description + " --------");
    // Must be down before the retry fires, since LoadInterstitial returns while it is up.
    isInterstitialAdisbeingLoaded = false;
    CancelInvoke(kLoadInterstitial);
    Invoke(kLoadInterstitial, static_cast<float>(delay), [this] { LoadInterstitial(); });
}

// A failed show does not restart the interval: the next request may show at once.
void AdController::InterstitialOnAdShowFailedEvent(const MediationError& error, const MediationAdInfo&) {
    interstitialOnScreen_ = false;
    AdConstants::resumeFromAds = false;
    Debug::Log("-------- Interstitial failed to display with error code: " + error.description + " --------");
    UpdateGameSound(true);
    LoadInterstitial();
}

void AdController::InterstitialOnAdClosedEvent(const MediationAdInfo&) {
    interstitialOnScreen_ = false;
    AdConstants::resumeFromAds = false;
    AdConstants::IsAdWasShowing = true;
    Debug::Log("-------- Interstitial dismissed --------");
    // The interval runs from the close, not from the opening, so the time spent watching does not
    // count towards it. The next ad is requested right below and has the whole interval to load.
    ResetInterstitialTime();
    UpdateGameSound(true);
    LoadInterstitial();
}

// ---- Mediation banner ----

bool AdController::IsBannerAdReadyToLoad() const {
    return AdConstants::shouldDisplayAds() && AdConstants::showBannerAd;
}

bool AdController::IsBannerAdAvailable() const {
    return AdConstants::shouldDisplayAds() && AdConstants::showBannerAd && !isBannerAdisbeingLoaded;
}

void AdController::ShowBanner() {
    Debug::Log("-------- Banner show called--------");
    if (!AdConstants::shouldDisplayAds()) {
        Debug::Log("-------- Ads Disabled--------");
        return;
    }
    // A banner that has already loaded is only displayed again; no new load is asked for.
    if (isBannerAdShowing) {
        Debug::Log("-------- Showing banner ad --------");
        Sdk::Mediation().DisplayBanner();
        return;
    }
    // A second call while the first banner loads waits for that one.
    if (!bannerLoadInFlight_) LoadBanner();
}

void AdController::LoadBanner() {
    // Repeats the check in ShowBanner because the retry timer calls this method directly and may
    // fire while another load is running.
    if (bannerLoadInFlight_) return;
    MediationSdk& sdk = Sdk::Mediation();
    MediationBannerSize size = sdk.StandardBannerSize(shouldBannerIgnoreNotchArea);
    if (isAdaptiveBanner) {
        Debug::Log("-------- Loading Adaptive ad --------");
        // The width comes first because the adaptive height is worked out from it.
        size.width = sdk.DeviceScreenWidth();
        size.height = sdk.MaximalAdaptiveHeight(size.width);
        size.adaptive = true;
        sdk.LoadBanner(size, bannerPosition);
    } else {
        sdk.LoadBanner(size, bannerPosition);
        Debug::Log("-------- Loading Banner ad --------");
        isBannerAdisbeingLoaded = true;
    }
    bannerLoadInFlight_ = true;
}

void AdController::BannerOnAdLoadedEvent(const MediationAdInfo&) {
    Debug::Log("-------- Banner ad Loaded ");
    Sdk::Mediation().DisplayBanner();
    if (auto* analytics = OrvanAnalysisManager::Instance.get())
        analytics->AdAnalysis(isAdaptiveBanner ? BannerAdTypes::ADAPTIVE : BannerAdTypes::BANNER);
    // Ends the timed retries: the failure handler schedules one only while this is true, and no
    // method of the controller sets it back.
    canDestoryBanner = false;
    isBannerAdShowing = true;
    isBannerAdisbeingLoaded = false;
    bannerLoadInFlight_ = false;
    bannerRetryAttempt = 0;
}

// Retried until the first banner has loaded, not after it.
void AdController::BannerOnAdLoadFailedEvent(const MediationError& error) {
    Debug::Log("-------- Banner ad failed to load with error code: " + error.description + " --------");
    isBannerAdShowing = false;
    isBannerAdisbeingLoaded = false;
    bannerLoadInFlight_ = false;
    ++bannerRetryAttempt;
    // The pending retry is cancelled before a new one is set, so repeated failures leave one
    // timer, not several.
    if (canDestoryBanner) {
        CancelInvoke(kLoadBanner);
        Invoke(kLoadBanner, static_cast<float>(RetryDelaySeconds(bannerRetryAttempt)), [this] { LoadBanner(); });
    }
    showBannerOnIntialization = false;
}

void AdController::HideBanner() {
    // The banner is destroyed, not just covered, so the flag must go down: the next ShowBanner
    // then loads a new one instead of displaying one that no longer exists.
    isBannerAdShowing = false;
    bannerLoadInFlight_ = false;
    Debug::Log("-------- Hiding Banner ad --------");
    Sdk::Mediation().DestroyBanner();
}

void AdController::ToggleBannerVisibility(bool show) {
    if (!isBannerAdShowing) return;
    if (show)
        ShowBanner();
    else
        HideBanner();
}

// ---- Rewarded ----

void AdController::NoAdAvailable() {
    Debug::Log("-------- No Rewarded Ad Available --------");
    // Stored before the event goes out, so a listener that reads lastRewardedOutcome() sees this
    // request's result. GaveReward and CancelReward keep the same order.
    lastRewardedOutcome_ = "none";
    noRewardedVideoMethod.Invoke();
}

void AdController::RewardedVideoOnAdAvailable(const MediationAdInfo&) {
    Debug::Log("-------- Rewarded ad loaded --------");
    isRewardedAdisbeingLoaded = false;
    CancelInvoke("resetRewardedAdisbeingLoaded");
    rewardedRetryAttempt = 0;
}

void AdController::RewardedVideoOnAdRewardedEvent(const MediationReward&, const MediationAdInfo&) {
    Debug::Log("-------- Rewarded ad received reward --------");
    // Only noted here; nothing is paid until the ad closes. The close handler decides by this
    // flag, so the SDK's reward callback has to come before its close callback.
    AdConstants::sawRewarded = true;
}

void AdController::RewardedVideoOnAdClosedEvent(const MediationAdInfo&) {
    // The flags and the sound are put right before DecideForReward calls the listeners, so they
    // find the screen free and the game audible when they handle the result.
    rewardedOnScreen_ = false;
    AdConstants::resumeFromAds = false;
    Debug::Log("-------- Rewarded ad dismissed --------");
    ResetRewardedTime();
    UpdateGameSound(true);
    AdConstants::IsAdWasShowing = true;
    DecideForReward();
}

// The listeners hear this as "none", just as when no ad was available. The rewarded close time
// stays as it was, so a new attempt does not have to wait AdDelayReward.
void AdController::RewardedVideoOnAdShowFailedEvent(const MediationError&, const MediationAdInfo&) {
    ++rewardedRetryAttempt;
    rewardedOnScreen_ = false;
    AdConstants::resumeFromAds = false;
    Debug::Log("-------- Rewarded ad failed to display --------");
    UpdateGameSound(true);
    NoAdAvailable();
}

// Paid impressions of every format go to the analytics; without its manager they are dropped.
void AdController::ImpressionDataReadyEvent(const ImpressionData& impressionData) {
    if (auto* analytics = OrvanAnalysisManager::Instance.get()) analytics->PaidAdAnalytics(&impressionData);
}

// The reward is decided once, when the ad closes.
void AdController::DecideForReward() {
    if (AdConstants::sawRewarded) {
        Debug::Log("DecideForReward GaveReward");
        GaveReward();
    } else {
        Debug::Log("DecideForReward CancelReward");
        CancelReward();
    }
}

void AdController::GaveReward() {
    // Spares the player an interstitial right after a rewarded ad: a reward at 200 s with adDelay
    // 30 holds interstitials back until 230 s. A cancelled ad leaves the interval alone.
    if (shouldResetIntersititialTimeOnReward) ResetInterstitialTime();
    Debug::Log("-------- Gave Reward --------");
    lastRewardedOutcome_ = "reward";
    gaveRewardMethod.Invoke();
}

void AdController::CancelReward() {
    Debug::Log("-------- Reward Skipped --------");
    lastRewardedOutcome_ = "cancel";
    cancelRewardedAdMethod.Invoke();
}
