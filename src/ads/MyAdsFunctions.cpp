#include "ads/MyAdsFunctions.h"

#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/sdk_analytics.h"

using namespace engine;

namespace {
constexpr const char* kGamePlayScene = "GamePlay";
}  // namespace

void MyAdsFunctions::Awake() {
    if (!instance) instance = this;
}

void MyAdsFunctions::ShowBannerAd() {
    Debug::Log("ShowBannerAd");
}
void MyAdsFunctions::HideBannerAd() {
    Debug::Log("HideBannerAd");
}
void MyAdsFunctions::HideNativeBannerAd() {
    Debug::Log("HideNativeBannerAd");
}
void MyAdsFunctions::ShowInterstitialAd() {
    Debug::Log("ShowInterstitialAd");
}
void MyAdsFunctions::ShowRewardedAd() {
    Debug::Log("ShowRewardedAd");
    if (rewardedAnswer == RewardedAnswer::None) return;
    const bool watched = rewardedAnswer == RewardedAnswer::Watched;
    // One answer per ad, and only to the store scene's controller.
    Invoke("RewardedAnswer", rewardedAdSeconds, [watched] {
        if (SceneManager::GetActiveSceneName() != kGamePlayScene) return;
        if (auto* gm = GameManager::instance.get()) gm->GiveRewardAfterAd(watched);
    });
}
// Until the analytics manager comes, the game's events go straight to the analytics service.
void MyAdsFunctions::PulseEvent(const std::string& name) {
    Debug::Log("PulseEvent " + name);
    Sdk::Analytics().LogEvent(name);
}
void MyAdsFunctions::TracerEventCallForLevel(int count) {
    Debug::Log("TracerEventCallForLevel " + std::to_string(count));
}
void MyAdsFunctions::AppOpenLevelWinCounter() {
    keys::Set(keys::AppOpenLevelWinCounterString, keys::Get(keys::AppOpenLevelWinCounterString) + 1);
}
