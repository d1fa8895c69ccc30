#pragma once
// Classes the device into its ad tier and writes that tier's ad flags and interstitial interval
// into AdConstants. Runs once, when the ad controller on the same object is created, before any
// ad is asked for.
//
// The settings document is read into a copy of the settings template. The device's system text
// is matched against the document's Android entries; each matching entry tests system memory,
// graphics memory and battery against its thresholds ("at most" is low; a battery that cannot
// be read counts as low). When no versioned entry fires, the "Any" entries are tested. Then the
// device model is looked up in the low-end model list. A device classed low-end gets the
// low-end settings, one whose ads are limited the limit settings (those win where both apply);
// any other device gets the all-devices settings.

#include <string>
#include <vector>

#include "ads/AdsSettings.h"
#include "platform/object.h"

class DeviceSettingsManager : public engine::Component {
public:
    engine::Prefab _adsSettingsPrefab;  // empty: the game's own tier table (AdsSettingsTemplate)
    engine::Ref<AdsSettings> _adsSettings;
    // The settings document; empty: the template's own. A fetched "Device_Settings" replaces
    // it, to take effect the next time the settings are applied.
    std::string deviceSettingsJson;
    // The low-end model list; empty: the template's own. A fetched "LowEndDevices" replaces it.
    std::string lowEndDevicesJson;
    AndroidDevice currentAndroidDevice;
    IOSDevice currentIosDevice;
    LowEndDevices lowendDevices;
    bool showProperity = false;
    // A read-only mirror of the applied flags.
    bool lowEndDeviceSettings = false, LimitAdsDeviceSettings = false, LowMemoryAdsSettings = false, ShowBanner = false,
         ShowNativeBanner = false, ShowStatic = false, ShowInterstitial = false, ShowRewarded = false,
         ShowRewardedInterstitial = false, showAppOpenAd = false;

    // What the last classification found, for the state dump.
    struct TierOutcome {
        bool applied = false;            // the settings were read and applied
        std::string problem;             // why they were not
        std::string entry;               // the system entry that matched ("Android OS 8.1", "Any")
        std::vector<std::string> fired;  // the thresholds crossed ("low memory", ...)
        std::string lowEndModel;         // the low-end model list's name the device matched
        bool allDevicesSettings = false;
    };
    TierOutcome tier;
    // "lowEnd", "limitAds", "lowEnd+limitAds", "allDevices", or "launchDefaults" when nothing
    // was applied.
    std::string TierName() const;

    void ApplyDeviceSettings();
    void CheckDevice();
    void SetAdsControl(const DeviceLowMemorySettings& lowmemorySettings);
    void ApplyAllAdsSettings();
    void ShowReadOnlyProperties();
    std::string GetAndroidOSName(const AndroidDevice& androidDevice) const;
    std::string GetIOSOSName(const IOSDevice& iosDevice) const;
    // Reads a document into the template without the all-devices settings and without the check.
    void GetJsonText(const std::string& json);
    // Low-end by device model.
    void ApplyDeviceModelSettings(const std::string& json);
    void ApplyLowMemorySettings();
    std::string SaveJson(const DeviceSettings& settings) const { return AdsSettings::SaveJson(settings, false); }

private:
    bool InstantiateTemplate();
    // One entry's three threshold tests; true when any fired. `label` names the entry in the log.
    bool TestHardware(const DeviceHardwareSettings& hardware, const std::string& label);
};
