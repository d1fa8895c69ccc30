#include "ads/AdController.h"

#include "ads/AdConstants.h"
#include "ads/OrvanAnalysisManager.h"
#include "ads/DeviceSettingsManager.h"
#include "platform/log.h"
#include "platform/sdk_config.h"
#include "platform/time.h"

using namespace engine;

namespace {
// The configuration entry of the mediation SDK's application key.
constexpr const char* kAppKeyId = "appKey";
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
    if (instance && instance.get() != this) {
        isDuplicate_ = true;
        Destroy(&gameObject());
        return;
    }
    instance = this;
    if (dontDestroyOnLoad) DontDestroyOnLoad(gameObject());
    AdConstants::CountGameSession();

    MediationSdk& sdk = Sdk::Mediation();
    sdk.SetMetaData("do_not_sell", "false");
    sdk.SetMetaData("is_child_directed", "false");
    sdk.SetPauseGameWhileAdShowing(true);
    ResetInterstitialTime();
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
    Debug::Log("Start adcontroller");
    // The device tier sets the ad flags and the interstitial interval before any ad is asked for.
    if (auto* deviceSettings = GetComponent<DeviceSettingsManager>()) deviceSettings->ApplyDeviceSettings();
}

void AdController::OnDestroy() {
    if (!isDuplicate_ && instance.get() == this) instance = nullptr;
}

void AdController::StartAdController() {
    if (started_) return;
    started_ = true;
    MediationSdk& sdk = Sdk::Mediation();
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
}

void AdController::ShowAd(AdType type) {
    switch (type) {
        case AdType::REWARDED:
        case AdType::REWARDED_INTERSTITIAL:
            ShowRewardedAd();
            break;
        case AdType::STATIC:
        case AdType::INTERSTITIAL:
            Debug::Log("-------- Interstitial Ad is not ready yet --------");
            break;
        default:
            break;
    }
}

bool AdController::IsRewardedAdAvailable() const {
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
    AdConstants::sawRewarded = false;
    if (!IsRewardedAdAvailable()) {
        Debug::Log("-------- Rewarded Ad is not ready yet --------");
        NoAdAvailable();
        return;
    }
    if (auto* analytics = OrvanAnalysisManager::Instance.get()) analytics->AdAnalysis(AdType::REWARDED);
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
    updateGameSoundMethod.Invoke(status);
}

void AdController::OnPulseCompleteFetching(const RemoteValues& fetchValue) {
    onPulseRemoteConfigSuccess.Invoke(fetchValue);
}

void AdController::OnApplicationPause(bool isPaused) {
    Sdk::Mediation().OnApplicationPause(isPaused);
}

void AdController::NoAdAvailable() {
    Debug::Log("-------- No Rewarded Ad Available --------");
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
    AdConstants::sawRewarded = true;
}

void AdController::RewardedVideoOnAdClosedEvent(const MediationAdInfo&) {
    rewardedOnScreen_ = false;
    AdConstants::resumeFromAds = false;
    Debug::Log("-------- Rewarded ad dismissed --------");
    ResetRewardedTime();
    UpdateGameSound(true);
    AdConstants::IsAdWasShowing = true;
    DecideForReward();
}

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
    if (shouldResetIntersititialTimeOnReward) ResetInterstitialTime();
    Debug::Log("-------- Gave Reward --------");
    gaveRewardMethod.Invoke();
}

void AdController::CancelReward() {
    Debug::Log("-------- Reward Skipped --------");
    cancelRewardedAdMethod.Invoke();
}
