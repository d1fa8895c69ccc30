#pragma once
// The device-tier ad settings: the records of the settings document ("Device_Settings", fetched
// by remote configuration or written from the settings template), the in-memory model the
// template holds, and the template itself (a component on its own template object).
//
// In the document, `platform` and every `os` may be an enumeration name ("Android",
// "Android_8_1") or its number; the template writes numbers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/object.h"

enum class DeviceType { Android = 0, Ios = 1 };
enum class AndroidOS {
    Any = 0,
    Android_5_0 = 1,
    Android_5_1 = 2,
    Android_6_0 = 3,
    Android_7_0 = 4,
    Android_7_1 = 5,
    Android_8_0 = 6,
    Android_8_1 = 7,
    Android_9_0 = 8,
    Android_10 = 9,
    Android_11 = 10,
    Android_12 = 11
};
enum class IOSOS { Any = 0, IOS_11 = 1, IOS_12 = 2, IOS_13 = 3, IOS_14 = 4, IOS_15 = 5, IOS_16 = 6 };

// The enumeration names, by value; a name or number outside the list has none.
std::string_view DeviceTypeName(DeviceType t);
std::string_view AndroidOSName(AndroidOS os);
std::string_view IOSOSName(IOSOS os);

// What crossing one threshold means for the device.
struct DeviceLowMemorySettings {
    bool lowEndDevice = false;
    bool limitAds = false;
};

struct DeviceHardwareSettings {
    int threshold_SystemMemory = 2048;  // MB: at most this much is low memory
    DeviceLowMemorySettings onLowMemorySettings;
    int threshold_GraphicsMemory = 512;  // MB
    DeviceLowMemorySettings onlowGraphicsMemorySettings;
    int threshold_BatteryLevel = 0;  // percent; the enclosing entry's value replaces it
    DeviceLowMemorySettings onLowBatterySettings;
};

// One set of ad switches and the interstitial interval.
struct AdsControl {
    int AdDelay = 0;
    int firstAppOpenAdSession = 0;
    bool showAppOpenAfterEveryAd = false;
    bool banner = false;
    bool adaptiveBanner = false;
    bool native = false;
    bool staticAd = false;
    bool interstitialAd = false;
    bool RewardedAd = false;
    bool RewardedInterstitialAd = false;
    bool NimbusAppOpenAd = false;
    bool VistaAppOpenAd = false;
};

// An enumeration as the document writes it: its name or its number.
struct EnumText {
    std::string name;
    std::optional<int> number;
};

struct DeviceJson {
    EnumText os;
    DeviceHardwareSettings deviceHardware;
    int threshold_BatteryLevel = 20;
};

struct DeviceSettingsJson {
    EnumText platform;
    std::vector<DeviceJson> androidSettings;
    std::vector<DeviceJson> iosSettings;
    AdsControl allDevicesSettings;
    AdsControl lowEndDeviceSettings;
    AdsControl limitadsettings;
    AdsControl lowMemorySettings;
};

struct AndroidDevice {
    AndroidOS os = AndroidOS::Any;
    DeviceHardwareSettings deviceHardware;
};
struct IOSDevice {
    IOSOS os = IOSOS::Any;
    DeviceHardwareSettings deviceHardware;
};

struct DeviceSettings {
    DeviceType platform = DeviceType::Android;
    std::vector<AndroidDevice> androidSettings;
    std::vector<IOSDevice> iosSettings;
    AdsControl allDevicesSettings;
    AdsControl lowEndDeviceSettings;
    AdsControl limitadsettings;
    AdsControl lowMemorySettings;
};

// The "LowEndDevices" document: device-model names.
struct LowEndDevicesRoot {
    std::vector<std::string> Devices;
};
struct LowEndDevices {
    std::vector<std::string> Devices = {"Vivo 2007", "OPPO CPH1853"};
};

void to_json(nlohmann::ordered_json& j, const EnumText& v);
void from_json(const nlohmann::ordered_json& j, EnumText& v);
STORE_JSON_RECORD(DeviceLowMemorySettings, lowEndDevice, limitAds)
STORE_JSON_RECORD(DeviceHardwareSettings, threshold_SystemMemory, onLowMemorySettings, threshold_GraphicsMemory,
                  onlowGraphicsMemorySettings, threshold_BatteryLevel, onLowBatterySettings)
STORE_JSON_RECORD(AdsControl, AdDelay, firstAppOpenAdSession, showAppOpenAfterEveryAd, banner, adaptiveBanner, native,
                  staticAd, interstitialAd, RewardedAd, RewardedInterstitialAd, NimbusAppOpenAd, VistaAppOpenAd)
STORE_JSON_RECORD(DeviceJson, os, deviceHardware, threshold_BatteryLevel)
STORE_JSON_RECORD(DeviceSettingsJson, platform, androidSettings, iosSettings, allDevicesSettings, lowEndDeviceSettings,
                  limitadsettings, lowMemorySettings)
STORE_JSON_RECORD(LowEndDevicesRoot, Devices)
STORE_JSON_RECORD(LowEndDevices, Devices)
// A device entry is written with its battery threshold beside the hardware settings as well, so
// the template's own text reads back with the thresholds it holds.
void to_json(nlohmann::ordered_json& j, const AndroidDevice& v);
void to_json(nlohmann::ordered_json& j, const IOSDevice& v);
// The model as a document, enumerations as numbers (read back with ReadDeviceSettings).
void to_json(nlohmann::ordered_json& j, const DeviceSettings& v);

// Reads a settings document into the model. False, with why, when the text is not a document
// or a `platform` or `os` names no value of its enumeration.
bool ReadDeviceSettings(std::string_view text, DeviceSettings& out, std::string& why);

// The settings template's component.
class AdsSettings : public engine::Component {
public:
    DeviceSettings deviceSettings;
    LowEndDevicesRoot lowEndDevices;

    // The document of `settings` ("platform" and each "os" as names).
    static std::string SaveJson(const DeviceSettings& settings, bool withAllDevicesSettings = true);
};

// The template the device settings are read into, registered on first use: the game's own tier
// table, used whenever no document has been fetched.
engine::Prefab AdsSettingsTemplate();
// The tier table the template holds.
DeviceSettings DefaultDeviceSettings();
LowEndDevicesRoot DefaultLowEndDevices();
