#include "ads/MyAdsFunctions.h"

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AppOpenAdManager.h"
#include "ads/InappReviewManager.h"
#include "ads/OrvanAnalysisManager.h"
#include "game/GameManager.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/sdk_analytics.h"
#include "platform/sdk_attribution.h"

using namespace engine;

namespace {
constexpr float kDialogueSeconds = 10.0f;  // game time: longer while the game is slowed or stopped
}  // namespace

void MyAdsFunctions::Awake() {
    if (!instance) instance = this;
}

void MyAdsFunctions::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

// Every active facade listens, so the outcomes follow the facade's active state.
void MyAdsFunctions::OnEnable() {
    reward_ = AdController::gaveRewardMethod.AddListener(*this, [this] { RewardUser(); });
    cancel_ = AdController::cancelRewardedAdMethod.AddListener(*this, [this] { DontRewardUser(); });
    none_ = AdController::noRewardedVideoMethod.AddListener(*this, [this] { RewardedAdNotAvailable(); });
}

void MyAdsFunctions::OnDisable() {
    AdController::gaveRewardMethod.RemoveListener(reward_);
    AdController::cancelRewardedAdMethod.RemoveListener(cancel_);
    AdController::noRewardedVideoMethod.RemoveListener(none_);
    reward_ = cancel_ = none_ = 0;
}

void MyAdsFunctions::ShowBannerAd() {
    Debug::Log("ShowBannerAd");
    if (auto* banner = threeTierManager.get()) banner->ShowBannerAd(AdController::BannerAdTypes::ADAPTIVE);
}
void MyAdsFunctions::HideBannerAd() {
    Debug::Log("HideBannerAd");
    if (auto* banner = threeTierManager.get()) banner->HideBannerAd(AdController::BannerAdTypes::ADAPTIVE);
}
void MyAdsFunctions::HideNativeBannerAd() {
    Debug::Log("HideNativeBannerAd");
}

void MyAdsFunctions::ShowInterstitialAd() {
    Debug::Log("ShowInterstitialAd");
    AdConstants::resumeFromAds = true;
    if (AdController::instance) AdController::instance->ShowAd(AdController::AdType::INTERSTITIAL);
}
// With no live controller nothing is shown and no answer ever comes.
void MyAdsFunctions::ShowRewardedAd() {
    Debug::Log("ShowRewardedAd");
    AdConstants::resumeFromAds = true;
    if (AdController::instance) AdController::instance->ShowRewardedAd();
}
bool MyAdsFunctions::IsRewardedAdAvailable() const {
    return AdController::instance && AdController::instance->IsRewardedAdAvailable();
}

void MyAdsFunctions::RewardUser() {
    if (SceneManager::GetActiveSceneName() != GameplaySceneName) return;
    if (auto* gm = GameManager::instance.get()) gm->GiveRewardAfterAd(true);
}
void MyAdsFunctions::DontRewardUser() {
    if (SceneManager::GetActiveSceneName() != GameplaySceneName) return;
    if (auto* gm = GameManager::instance.get()) gm->GiveRewardAfterAd(false);
}
// The reward flags are cleared first; then the player is told why nothing came.
void MyAdsFunctions::RewardedAdNotAvailable() {
    const bool online = AdConstants::isInternetReachable();
    DontRewardUser();
    if (online) {
        Debug::Log("Ad Not Available");
        ShowDialogue(rewardedAdNotAvailable);
    } else {
        Debug::Log("Internet Not Available");
        ShowDialogue(internetNotAvailable);
    }
}

void MyAdsFunctions::ShowDialogue(const Prefab& dialogue) {
    if (!dialogue) return;
    // At the template's own place, with no parent: the notice carries its own canvas.
    GameObject& shown = Instantiate(dialogue, static_cast<Transform*>(nullptr));
    Destroy(&shown, kDialogueSeconds);
}

// The game's events go through the analytics manager; a world without one (a test's) sends
// them straight to the analytics service.
void MyAdsFunctions::PulseEvent(const std::string& name) {
    Debug::Log("PulseEvent " + name);
    if (auto* analytics = OrvanAnalysisManager::Instance.get())
        analytics->PulseEvent(name);
    else
        Sdk::Analytics().LogEvent(name);
}
// The level-start event of the attribution service: "Event_" with the level in its one parameter.
void MyAdsFunctions::TracerEventCallForLevel(int count) {
    const std::string n = std::to_string(count);
    Sdk::Attribution().TrackEvent("Event_", {{"Tracer_Level_Num_" + n + "_Start_", n}});
    Debug::Log("Event_Tracer_Level_Num_" + n + "_Start");
}
void MyAdsFunctions::AppOpenLevelWinCounter() {
    const int wins = keys::Get(keys::AppOpenLevelWinCounterString) + 1;
    keys::Set(keys::AppOpenLevelWinCounterString, wins);
    Debug::Log("Total Levels Win = " + std::to_string(wins));
}

void MyAdsFunctions::ShowAppOpenAd() {
    Debug::Log("ShowAppOpenAd");
    AppOpenAdManager::Instance().ShowAdIfAvailable();
}
// The review manager lives on the facade's object; one is added when the object has none.
void MyAdsFunctions::RateUSINAPP() {
    InappReviewManager* review = GetComponent<InappReviewManager>();
    if (!review) review = &gameObject().AddComponent<InappReviewManager>();
    review->showRateMenu();
}
