#include "ads/MyAdsFunctions.h"

#include "game/StoredKeys.h"
#include "platform/log.h"

using namespace engine;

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
}
void MyAdsFunctions::PulseEvent(const std::string& name) {
    Debug::Log("PulseEvent " + name);
}
void MyAdsFunctions::TracerEventCallForLevel(int count) {
    Debug::Log("TracerEventCallForLevel " + std::to_string(count));
}
void MyAdsFunctions::AppOpenLevelWinCounter() {
    keys::Set(keys::AppOpenLevelWinCounterString, keys::Get(keys::AppOpenLevelWinCounterString) + 1);
}
