/*
 * Decides which ad switches a device gets and writes them into AdConstants, the state shared with
 * the rest of the ads code. A settings document, or the template's own text when there is none, is
 * parsed into the template copy; the device is then tested by system version and hardware, and
 * last by model name. A test that hits raises the low-end or limit-ads flag and copies that tier's
 * record; only a device with neither flag gets the all-devices record. The template copy must
 * exist before any record can be applied, and the `tier` record keeps what was decided and why.
 */
#include "ads/DeviceSettingsManager.h"

#include <algorithm>

#include "ads/AdConstants.h"
#include "platform/device.h"
#include "platform/log.h"

using namespace engine;

namespace {

// Changes only ASCII letters and leaves other bytes as they are, so the result does not depend on
// the locale.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return s;
}

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

// Copies one record's switches and interval into AdConstants. The all-devices settings leave the
// adaptive banner and the second network's app-open switch as they are; a tier's record sets them.
void CopyIntoConstants(const AdsControl& c, bool withAdaptiveAndAppOpen) {
    AdConstants::showBannerAd = c.banner;
    AdConstants::showNativeBannerAd = c.native;
    AdConstants::showStaticAd = c.staticAd;
    AdConstants::showInterstitialAd = c.interstitialAd;
    AdConstants::showRewardedAd = c.RewardedAd;
    AdConstants::showRewardedInterstitialAd = c.RewardedInterstitialAd;
    AdConstants::showNimbusAppOpen = c.NimbusAppOpenAd;
    AdConstants::adDelay = c.AdDelay;
    if (withAdaptiveAndAppOpen) {
        AdConstants::showAdaptiveBannerAd = c.adaptiveBanner;
        AdConstants::showVistaAppOpen = c.VistaAppOpenAd;
    }
}

// Indexed by the AndroidOS value, so the order must follow the enumeration. The empty text for Any
// keeps that entry out of the version search in CheckDevice.
constexpr const char* kAndroidOSTexts[] = {"",
                                           "Android OS 5.0",
                                           "Android OS 5.1",
                                           "Android OS 6.0",
                                           "Android OS 7.0",
                                           "Android OS 7.1",
                                           "Android OS 8.0",
                                           "Android OS 8.1",
                                           "Android OS 9.0",
                                           "Android OS 10",
                                           "Android OS 11",
                                           "Android OS 12"};

}  // namespace

// The combined case is tested first, since either single test would also accept a device with both
// flags. Until CheckDevice has completed, and after a document that could not be read, the answer
// is "launchDefaults".
std::string DeviceSettingsManager::TierName() const {
    if (!tier.applied) return "launchDefaults";
    if (AdConstants::isLowEndDevice && AdConstants::limitAds) return "lowEnd+limitAds";
    if (AdConstants::isLowEndDevice) return "lowEnd";
    if (AdConstants::limitAds) return "limitAds";
    return "allDevices";
}

// Makes the copy once and returns true at once on later calls. A prefab set on this component
// takes precedence over the registered template, and the copy is placed under this object's
// transform.
bool DeviceSettingsManager::InstantiateTemplate() {
    if (_adsSettings) return true;
    Prefab prefab = _adsSettingsPrefab ? _adsSettingsPrefab : AdsSettingsTemplate();
    GameObject& copy = Instantiate(prefab, &transform());
    _adsSettings = copy.GetComponent<AdsSettings>();
    if (!_adsSettings) {
        Debug::LogError("The ad settings template \"" + prefab.name() + "\" carries no AdsSettings: no ad settings");
        return false;
    }
    return true;
}

void DeviceSettingsManager::ApplyDeviceSettings() {
    tier = {};
    if (!InstantiateTemplate()) {
        tier.problem = "no settings template";
        return;
    }
    // The template's model is turned into text so that built-in and fetched settings pass through
    // the same reader. The text is kept, so a later call reads it again instead of the template.
    if (deviceSettingsJson.empty()) deviceSettingsJson = Json::ToText(_adsSettings->deviceSettings);
    // Parsed into a local first, so a document that cannot be read leaves the template's settings
    // and the ad switches untouched.
    DeviceSettings read;
    std::string why;
    if (!ReadDeviceSettings(deviceSettingsJson, read, why)) {
        Debug::LogError("The device settings cannot be read (" + why + "): the ads keep their launch settings");
        tier.problem = why;
        return;
    }
    _adsSettings->deviceSettings = std::move(read);
    CheckDevice();
}

// Runs all three tests, without stopping at the first hit, so `tier.fired` lists each reason. The
// limits are inclusive: with a threshold of 2048, a device reporting 2048 MB is low on memory. The
// result says that a threshold was crossed, even if its settings raise neither flag.
bool DeviceSettingsManager::TestHardware(const DeviceHardwareSettings& hw, const std::string& label) {
    bool fired = false;
    if (Device::systemMemorySize() <= hw.threshold_SystemMemory) {
        Debug::Log("========== " + label + " Has low Ram than threshold =============");
        SetAdsControl(hw.onLowMemorySettings);
        tier.fired.push_back("low memory");
        fired = true;
    }
    if (Device::graphicsMemorySize() <= hw.threshold_GraphicsMemory) {
        Debug::Log("========== " + label + " Has low Graphics than threshold =============");
        SetAdsControl(hw.onlowGraphicsMemorySettings);
        tier.fired.push_back("low graphics memory");
        fired = true;
    }
    // -1 is a device that cannot tell: counted as low.
    float battery = Device::batteryLevel();
    // The level is a fraction and the threshold a percentage: a threshold of 20 becomes 0.2, so a
    // level of 0.15 fires and 0.5 does not.
    if (battery < 0.0f || battery <= static_cast<float>(hw.threshold_BatteryLevel) / 100.0f) {
        Debug::Log("========== " + label + " Has low Battery than threshold =============");
        SetAdsControl(hw.onLowBatterySettings);
        tier.fired.push_back("low battery");
        fired = true;
    }
    return fired;
}

// Runs the tests in order of growing precedence, then fills in the all-devices values if no tier
// was reached. `matched` means that a threshold fired, not merely that the system version was
// found, so a device whose version entry passes every test still goes on to the Any entries.
void DeviceSettingsManager::CheckDevice() {
    DeviceSettings& s = _adsSettings->deviceSettings;
    // The Android entries are the ones walked here; this also makes ApplyDeviceModelSettings
    // compare the device model instead of the system text.
    s.platform = DeviceType::Android;
    const std::string system = Device::operatingSystem();
    bool matched = false;
    for (const AndroidDevice& entry : s.androidSettings) {
        std::string text = GetAndroidOSName(entry);
        if (text.empty() || system.find(text) == std::string::npos) continue;
        Debug::Log("========== " + text + " Detected =============");
        currentAndroidDevice = entry;
        // With several entries for the same version the first one names the tier, though each of
        // them is tested.
        if (tier.entry.empty()) tier.entry = text;
        // The test stands on the left of || so that it runs for each matching entry; the other way
        // round, one hit would skip the tests of the entries after it.
        matched = TestHardware(entry.deviceHardware, text) || matched;
    }
    if (!matched) {
        for (const AndroidDevice& entry : s.androidSettings) {
            if (entry.os != AndroidOS::Any) continue;
            currentAndroidDevice = entry;
            // Replaces a version recorded above whose thresholds did not fire, so the report names
            // the entry tested last.
            tier.entry = "Any";
            TestHardware(entry.deviceHardware, "Any");
        }
    }
    // The device model is the last test: a phone known to struggle is low-end whatever it reports.
    ApplyDeviceModelSettings(lowEndDevicesJson.empty() ? Json::ToText(_adsSettings->lowEndDevices) : lowEndDevicesJson);
    // A device in a tier keeps that tier's values; the all-devices settings are for the others.
    if (!AdConstants::isLowEndDevice && !AdConstants::limitAds) {
        ApplyAllAdsSettings();
        tier.allDevicesSettings = true;
    }
    tier.applied = true;
    // Comes last because it copies and logs the values as the steps above left them.
    ShowReadOnlyProperties();
}

// Flags are only raised here, never lowered, so one test cannot undo what an earlier one found.
// With neither flag up nothing is copied. When both are up, the limit-ads record is copied second
// and its values stand: a banner switch on in the low-end record and off in the limit-ads record
// ends up off.
void DeviceSettingsManager::SetAdsControl(const DeviceLowMemorySettings& s) {
    if (!_adsSettings) return;
    if (s.lowEndDevice) AdConstants::isLowEndDevice = true;
    if (s.limitAds) AdConstants::limitAds = true;
    const DeviceSettings& settings = _adsSettings->deviceSettings;
    if (AdConstants::isLowEndDevice) {
        Debug::Log("========== Applying Low End Settings =============");
        // Every switch from the low-end record, the second network's app-open one included.
        CopyIntoConstants(settings.lowEndDeviceSettings, true);
    }
    if (AdConstants::limitAds) {
        Debug::Log("========== Applying limit Ads Settings =============");
        CopyIntoConstants(settings.limitadsettings, true);
    }
}

// Meant for a device in no tier: it overwrites the switches without looking at the flags, so
// CheckDevice tests them first.
void DeviceSettingsManager::ApplyAllAdsSettings() {
    if (!_adsSettings) return;
    Debug::Log("applying all settings");
    CopyIntoConstants(_adsSettings->deviceSettings.allDevicesSettings, false);
    Debug::Log("applied all settings");
}

// Replaces the current switches and interval whatever the tier, and leaves both tier flags as they
// are. LowMemoryAdsSettings is what marks the change in the next logged summary.
void DeviceSettingsManager::ApplyLowMemorySettings() {
    if (!_adsSettings) return;
    Debug::Log("========== Applying Low Memory Ads Settings =============");
    LowMemoryAdsSettings = true;
    CopyIntoConstants(_adsSettings->deviceSettings.lowMemorySettings, true);
}

// Takes a snapshot: the fields do not follow AdConstants, so they show later changes only after
// another call.
void DeviceSettingsManager::ShowReadOnlyProperties() {
    showProperity = true;
    lowEndDeviceSettings = AdConstants::isLowEndDevice;
    LimitAdsDeviceSettings = AdConstants::limitAds;
    ShowBanner = AdConstants::showBannerAd;
    ShowNativeBanner = AdConstants::showNativeBannerAd;
    ShowStatic = AdConstants::showStaticAd;
    ShowInterstitial = AdConstants::showInterstitialAd;
    ShowRewarded = AdConstants::showRewardedAd;
    ShowRewardedInterstitial = AdConstants::showRewardedInterstitialAd;
    showAppOpenAd = AdConstants::showNimbusAppOpen;
    std::string summary = "<================ Current Ads Settings ================>";
    auto line = [&summary](const char* label, bool value) { summary += std::string("\n") + label + TrueFalse(value); };
    line("Is Low End: ", AdConstants::isLowEndDevice);
    line("Is Limit Ads: ", AdConstants::limitAds);
    line("Is Low Memory Ads: ", LowMemoryAdsSettings);
    line("Show Banner Ads: ", AdConstants::showBannerAd);
    line("show Native Banner Ad: ", AdConstants::showNativeBannerAd);
    line("Show Static Ad: ", AdConstants::showStaticAd);
    line("Show Interstitial Ad: ", AdConstants::showInterstitialAd);
    line("Show Rewarded Ad: ", AdConstants::showRewardedAd);
    line("Show Rewarded Interstitial Ad: ", AdConstants::showRewardedInterstitialAd);
    line("Show App Open Ad: ", AdConstants::showNimbusAppOpen);
    summary += "\n<================ End ================>";
    Debug::Log(summary);
}

std::string DeviceSettingsManager::GetAndroidOSName(const AndroidDevice& d) const {
    int v = static_cast<int>(d.os);
    // A value outside the table gives an empty text, which CheckDevice skips; searching for it
    // would otherwise succeed in any system text.
    if (v < 0 || v >= static_cast<int>(std::size(kAndroidOSTexts))) return "";
    return kAndroidOSTexts[v];
}

// Any and values outside the list give an empty text. The version is ten more than the enumeration
// value, so IOS_15, value 5, gives "IOS 15", or "iPadOS 15" when the system text names the tablet
// system.
std::string DeviceSettingsManager::GetIOSOSName(const IOSDevice& d) const {
    int v = static_cast<int>(d.os);
    if (v < static_cast<int>(IOSOS::IOS_11) || v > static_cast<int>(IOSOS::IOS_16)) return "";
    const std::string system = Lower(Device::operatingSystem());
    const std::string tablet = Lower("iPadOS");
    if (d.os == IOSOS::IOS_15) Debug::Log("Device Checking : " + system + " with " + tablet);
    std::string number = std::to_string(10 + v);
    return (system.find(tablet) != std::string::npos ? "iPadOS " : "IOS ") + number;
}

// Replaces the template copy's settings except allDevicesSettings, which stays as it was. No
// device test follows, so the switches in AdConstants do not change here. A document that cannot
// be read changes nothing in the model.
void DeviceSettingsManager::GetJsonText(const std::string& json) {
    if (!InstantiateTemplate()) return;
    DeviceSettings read;
    std::string why;
    if (!ReadDeviceSettings(json, read, why)) {
        Debug::LogError("The device settings cannot be read (" + why + ")");
        return;
    }
    DeviceSettings& s = _adsSettings->deviceSettings;
    s.platform = read.platform;
    s.androidSettings = read.androidSettings;
    s.iosSettings = read.iosSettings;
    s.lowEndDeviceSettings = read.lowEndDeviceSettings;
    s.limitadsettings = read.limitadsettings;
    s.lowMemorySettings = read.lowMemorySettings;
    // An empty list is handled apart because front() needs at least one element.
    std::string first = s.androidSettings.empty() ? "" : std::string(AndroidOSName(s.androidSettings.front().os));
    Debug::Log("Device settings are: " + first);
}

// Marks the device low-end if its description contains a listed name, ignoring case: the entry
// "OPPO CPH1853" matches a model reported as "oppo cph1853". A list that cannot be read ends the
// check without raising a flag, and the tier found by the hardware tests stands.
void DeviceSettingsManager::ApplyDeviceModelSettings(const std::string& json) {
    std::string why;
    if (!Json::FromText(json, lowendDevices, &why)) {
        Debug::LogError("The low-end device list cannot be read (" + why + "): no device is low-end by its model");
        return;
    }
    const bool ios = _adsSettings && _adsSettings->deviceSettings.platform == DeviceType::Ios;
    const std::string model = Device::deviceModel();
    std::string described = ios ? Device::operatingSystem() : model;
    if (ios) Debug::Log("========== Current Device: " + described + json + " =============");
    const std::string lower = Lower(described);
    for (const std::string& name : lowendDevices.Devices) {
        // An empty name is found in every string, so without this check one blank entry would make
        // each device low-end.
        if (name.empty() || lower.find(Lower(name)) == std::string::npos) continue;
        Debug::Log("========== " + model + " Falls in low End Devices =============");
        tier.lowEndModel = name;
        // Raises only the low-end flag. If a hardware test has already raised limitAds,
        // SetAdsControl copies the limit-ads record again on top, so that one still decides.
        SetAdsControl(DeviceLowMemorySettings{true, false});
        // One match is enough; `tier.lowEndModel` keeps the first name in list order.
        return;
    }
}
