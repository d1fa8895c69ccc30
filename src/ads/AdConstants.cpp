#include "ads/AdConstants.h"

#include "ads/AdKeys.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/settings.h"

using namespace engine;

bool AdConstants::shouldDisplayAds() {
    return keys::Get(keys::ADS_KEY) == 1;
}
void AdConstants::disableAds() {
    keys::Set(keys::ADS_KEY, 0);
    Settings::Save();
}
void AdConstants::EnableAds() {
    keys::Set(keys::ADS_KEY, 1);
    Settings::Save();
}
bool AdConstants::shouldDisplayRateMenu() {
    return keys::Get(keys::RATE_KEY) == 1;
}
void AdConstants::userHasRatedApp() {
    keys::Set(keys::RATE_KEY, 0);
    Settings::Save();
}
bool AdConstants::shouldDisplayCPMenu() {
    return keys::Get(keys::CP_Menu) == 1;
}
int AdConstants::getGameSession() {
    return keys::Get(keys::GameSession);
}
void AdConstants::CountGameSession() {
    keys::Set(keys::GameSession, getGameSession() + 1);
}
bool AdConstants::CanShowFirstAppOpen() {
    // The test for 0 comes first because a remainder by zero is undefined. With 2, sessions 2 and
    // 4 pass and session 3 does not.
    return firstAppOpenSession != 0 && getGameSession() % firstAppOpenSession == 0;
}
bool AdConstants::isInternetReachable() {
    return Device::internetReachability() != NetworkReachability::NotReachable;
}
void AdConstants::DebugGreen(const std::string& message) {
    Debug::Log("<color=green>" + message + "</color>");
}
std::string AdConstants::Colorize(const std::string& text, const std::string& color, bool bold) {
    return "<color=" + color + ">" + (bold ? "<b>" : "") + text + (bold ? "</b>" : "") + "</color>";
}

// Static members outlive a world, so each one is set back here; the stored keys, the session count
// among them, are left alone.
void AdConstants::ResetForLaunch() {
    isVistaSDKInitilized = isLowEndDevice = limitAds = false;
    showBannerAd = showAdaptiveBannerAd = showNativeBannerAd = showStaticAd = showInterstitialAd = showRewardedAd =
        showRewardedInterstitialAd = showNimbusAppOpen = showVistaAppOpen = true;
    adDelay = 30;
    AdDelayReward = 1;
    sawRewarded = resumeFromAds = IsAdWasShowing = false;
    firstAppOpenSession = 2;
}
