#include "app/Ads.h"

#include <algorithm>
#include <optional>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdKeys.h"
#include "ads/AdsSettings.h"
#include "ads/AppOpenAdManager.h"
#include "ads/DeviceSettingsManager.h"
#include "ads/InappReviewManager.h"
#include "ads/MyAdsFunctions.h"
#include "ads/OrvanAnalysisManager.h"
#include "ads/OrvanSessionAnalyticsManager.h"
#include "ads/PulseRemoteConfig.h"
#include "ads/SummitAppTracking.h"
#include "ads/ThreeTierManager.h"
#include "content/AdNotices.h"
#include "platform/device.h"
#include "platform/object.h"
#include "sdk/SdkService.h"

namespace app {

namespace {

void OverrideRewardedAnswer(const std::string& rewardedAds) {
    if (rewardedAds.empty()) return;
    sdk::SdkService& service = sdk::SdkService::Of();
    sdk::SdkConfig config = service.config();
    sdk::ServiceConfig& mediation = config.Of(sdk::service::kMediation);
    auto& f = mediation.failures;
    const char* forced[] = {sdk::failure::kFailInit, sdk::failure::kFailLoad, sdk::failure::kFailShow,
                            sdk::failure::kCloseEarly};
    for (const char* name : forced) f.erase(std::remove(f.begin(), f.end(), name), f.end());
    if (rewardedAds == "closed") f.push_back(sdk::failure::kCloseEarly);
    if (rewardedAds == "none") f.push_back(sdk::failure::kFailLoad);
    if (rewardedAds == "watched") mediation.fill = 1.0;
    service.Configure(std::move(config));
}

}  // namespace

ForcedAds ForcedAdsOf(const std::string& option, ForcedAds whenUnset) {
    if (option == "on") return ForcedAds::On;
    if (option == "off") return ForcedAds::Off;
    return whenUnset;
}

std::string ChooseForcedAds(ForcedAds choice) {
    switch (choice) {
        case ForcedAds::On:
            // Stored even where nothing was, so a desktop's later runs know it was chosen.
            if (!keys::Has(keys::ADS_KEY) || !AdConstants::shouldDisplayAds()) AdConstants::EnableAds();
            break;
        case ForcedAds::Off:
            if (AdConstants::shouldDisplayAds()) AdConstants::disableAds();
            break;
        case ForcedAds::OffUntilChosen:
            if (!keys::Has(keys::ADS_KEY)) AdConstants::disableAds();
            break;
        case ForcedAds::AsStored:
            break;
    }
    if (!keys::Has(keys::ADS_KEY)) return "";
    return AdConstants::shouldDisplayAds() ? "on" : "off";
}

void InstallAds(const std::string& rewardedAds, const std::string& sdkFile) {
    AdConstants::ResetForLaunch();
    sdk::SdkService& service = sdk::SdkService::Of();
    if (!sdkFile.empty()) service.Configure(sdk::LoadConfig(sdkFile));
    if (std::optional<bool> online = service.config().online)
        engine::Device::SetInternetReachability(*online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                        : engine::NetworkReachability::NotReachable);
    OverrideRewardedAnswer(rewardedAds);
    engine::GameObject& go = engine::GameObject::Create("Ads");
    engine::DontDestroyOnLoad(go);
    // The device tier and the remote values: the controller applies the tier when it is made,
    // and the remote values are fetched once the object has started.
    go.AddComponent<DeviceSettingsManager>()._adsSettingsPrefab = AdsSettingsTemplate();
    auto& controller = go.AddComponent<AdController>();
    go.AddComponent<PulseRemoteConfig>().fetchOnStart = true;
    auto& ads = go.AddComponent<MyAdsFunctions>();
    ads.rewardedAdNotAvailable = content::RewardedAdNotAvailableNotice();
    ads.internetNotAvailable = content::InternetNotAvailableNotice();
    go.AddComponent<InappReviewManager>();
    // The second network's banner at the foot of the screen, adaptive to its width.
    ads.threeTierManager = &go.AddComponent<ThreeTierManager>();
    // Analytics start first; the mediation SDK is started once their start-up has ended.
    auto& analytics = go.AddComponent<OrvanAnalysisManager>();
    go.AddComponent<OrvanSessionAnalyticsManager>().SetAllMarks(true);
    analytics.OnPulseInitialized.AddListener(controller, [&controller] { controller.StartAdController(); });
    // App-open ads: the second network starts a second after launch, the first loaded ad shows
    // at once on every second launch (the first launch goes straight to the game), and each
    // return to the foreground shows one. Both live on objects of their own: a second copy of
    // either removes its whole object.
    AppOpenAdManager::ResetForLaunch();
    AppOpenAdManager::ConfigOpenApp = AdConstants::CanShowFirstAppOpen();
    SummitAppTracking::outcome = "none";
    VistaInitlizationManager::Instance();
    AppOpenAdLauncher::Instance();
}

}  // namespace app
