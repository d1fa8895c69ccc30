#include "ads/MyAdsFunctions.h"

#include "platform/log.h"
#include "platform/settings.h"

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
    Settings::SetInt(AppOpenLevelWinCounterString, Settings::GetInt(AppOpenLevelWinCounterString, 0) + 1);
}
