/*
 * Turns device-tier settings into JSON and back, and supplies the built-in defaults. Reading goes
 * through a loose document type whose enumerations may be names or numbers; Resolve then checks
 * each against its list before the strict settings are filled. Writing has two forms: to_json puts
 * enumerations as numbers, SaveJson as names, and the reader accepts both. The defaults reach the
 * game through a template that carries them on an AdsSettings component.
 */
#include "ads/AdsSettings.h"

#include <array>

#include "platform/log.h"

using namespace engine;
using Value = nlohmann::ordered_json;

namespace {

// A name's place in its list is its enumerator's number, and the text is what the JSON holds.
// Moving an entry would change what saved numbers mean; renaming one would make saved names
// unreadable.
constexpr std::array<std::string_view, 2> kDeviceTypeNames = {"Android", "Ios"};
constexpr std::array<std::string_view, 12> kAndroidOSNames = {
    "Any",         "Android_5_0", "Android_5_1", "Android_6_0", "Android_7_0", "Android_7_1",
    "Android_8_0", "Android_8_1", "Android_9_0", "Android_10",  "Android_11",  "Android_12"};
constexpr std::array<std::string_view, 7> kIOSOSNames = {"Any",    "IOS_11", "IOS_12", "IOS_13",
                                                         "IOS_14", "IOS_15", "IOS_16"};

template <size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int value) {
    // A number outside the list gives an empty text instead of reading past the array. The sign is
    // tested before the cast, which would turn -1 into a huge index.
    return value >= 0 && static_cast<size_t>(value) < N ? names[static_cast<size_t>(value)] : std::string_view();
}

// The value an enumeration text stands for; an absent one is the first value.
template <class E, size_t N>
bool Resolve(const EnumText& text, const std::array<std::string_view, N>& names, E& out, const std::string& where,
             std::string& why) {
    // A number wins over a name, and must lie inside the list: for Android 11 is the last one
    // accepted and 12 is refused.
    if (text.number) {
        if (*text.number < 0 || static_cast<size_t>(*text.number) >= N) {
            why = where + ": " + std::to_string(*text.number) + " is not a value of its list";
            return false;
        }
        out = static_cast<E>(*text.number);
        return true;
    }
    if (text.name.empty()) {
        out = static_cast<E>(0);
        return true;
    }
    // The match is exact, capitals included: "Android_9_0" gives 8, while "android_9_0" is refused
    // with the place and the text in the message.
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == text.name) {
            out = static_cast<E>(i);
            return true;
        }
    }
    why = where + ": \"" + text.name + "\" is not a value of its list";
    return false;
}

DeviceHardwareSettings WithBattery(DeviceHardwareSettings hardware, int batteryPercent) {
    // The hardware is a copy, so the parsed document keeps its own value. The level given beside
    // the hardware replaces the one inside it.
    hardware.threshold_BatteryLevel = batteryPercent;
    return hardware;
}

Value DeviceEntry(int os, const DeviceHardwareSettings& hardware) {
    // The battery level is written again next to the hardware because the reader takes it from
    // there; without it the level would not survive a save and a load.
    return Value{{"os", os}, {"deviceHardware", hardware}, {"threshold_BatteryLevel", hardware.threshold_BatteryLevel}};
}

constexpr const char* kTemplateName = "AdsSettings";

}  // namespace

std::string_view DeviceTypeName(DeviceType t) {
    return NameOf(kDeviceTypeNames, static_cast<int>(t));
}
std::string_view AndroidOSName(AndroidOS os) {
    return NameOf(kAndroidOSNames, static_cast<int>(os));
}
std::string_view IOSOSName(IOSOS os) {
    return NameOf(kIOSOSNames, static_cast<int>(os));
}

void to_json(Value& j, const EnumText& v) {
    if (v.number)
        j = *v.number;
    else
        j = v.name;
}

void from_json(const Value& j, EnumText& v) {
    // Clears both forms first, so a reused value cannot keep an old number that would win over the
    // new name.
    v = {};
    if (j.is_string()) {
        v.name = j.get<std::string>();
    } else if (j.is_number_integer()) {
        v.number = Json::detail::ReadInteger<int>(j);
    } else {
        Json::Mismatch(j, "a name or a number");
    }
}

void to_json(Value& j, const AndroidDevice& v) {
    j = DeviceEntry(static_cast<int>(v.os), v.deviceHardware);
}
void to_json(Value& j, const IOSDevice& v) {
    j = DeviceEntry(static_cast<int>(v.os), v.deviceHardware);
}

void to_json(Value& j, const DeviceSettings& v) {
    j = Value{{"platform", static_cast<int>(v.platform)},       {"androidSettings", Json::ToValue(v.androidSettings)},
              {"iosSettings", Json::ToValue(v.iosSettings)},    {"allDevicesSettings", v.allDevicesSettings},
              {"lowEndDeviceSettings", v.lowEndDeviceSettings}, {"limitadsettings", v.limitadsettings},
              {"lowMemorySettings", v.lowMemorySettings}};
}

bool ReadDeviceSettings(std::string_view text, DeviceSettings& out, std::string& why) {
    DeviceSettingsJson doc;
    if (!Json::FromText(text, doc, &why)) return false;
    // Everything is gathered in a local value and moved to the caller's at the very end. One bad
    // entry makes the whole read fail, and the caller's settings stay as they were.
    DeviceSettings read;
    if (!Resolve(doc.platform, kDeviceTypeNames, read.platform, "platform", why)) return false;
    for (size_t i = 0; i < doc.androidSettings.size(); ++i) {
        const DeviceJson& e = doc.androidSettings[i];
        AndroidDevice d;
        // The index goes into the message, so a bad third entry is reported as
        // "androidSettings[2].os".
        if (!Resolve(e.os, kAndroidOSNames, d.os, "androidSettings[" + std::to_string(i) + "].os", why)) return false;
        d.deviceHardware = WithBattery(e.deviceHardware, e.threshold_BatteryLevel);
        read.androidSettings.push_back(d);
    }
    for (size_t i = 0; i < doc.iosSettings.size(); ++i) {
        const DeviceJson& e = doc.iosSettings[i];
        IOSDevice d;
        if (!Resolve(e.os, kIOSOSNames, d.os, "iosSettings[" + std::to_string(i) + "].os", why)) return false;
        d.deviceHardware = WithBattery(e.deviceHardware, e.threshold_BatteryLevel);
        read.iosSettings.push_back(d);
    }
    read.allDevicesSettings = doc.allDevicesSettings;
    read.lowEndDeviceSettings = doc.lowEndDeviceSettings;
    read.limitadsettings = doc.limitadsettings;
    read.lowMemorySettings = doc.lowMemorySettings;
    out = std::move(read);
    return true;
}

std::string AdsSettings::SaveJson(const DeviceSettings& settings, bool withAllDevicesSettings) {
    auto named = [](std::string_view name, const DeviceHardwareSettings& hardware) {
        return Value{{"os", std::string(name)},
                     {"deviceHardware", hardware},
                     {"threshold_BatteryLevel", hardware.threshold_BatteryLevel}};
    };
    Value doc{{"platform", std::string(DeviceTypeName(settings.platform))}};
    Value android = Value::array(), ios = Value::array();
    for (const auto& d : settings.androidSettings) android.push_back(named(AndroidOSName(d.os), d.deviceHardware));
    for (const auto& d : settings.iosSettings) ios.push_back(named(IOSOSName(d.os), d.deviceHardware));
    doc["androidSettings"] = std::move(android);
    doc["iosSettings"] = std::move(ios);
    // When left out, the key is missing from the text altogether, not written as null or empty.
    if (withAllDevicesSettings) doc["allDevicesSettings"] = settings.allDevicesSettings;
    doc["lowEndDeviceSettings"] = settings.lowEndDeviceSettings;
    doc["limitadsettings"] = settings.limitadsettings;
    doc["lowMemorySettings"] = settings.lowMemorySettings;
    std::string text = doc.dump();
    Debug::Log("Json String: " + text + "\n ============= Json Ends here ==============");
    return text;
}

DeviceSettings DefaultDeviceSettings() {
    // Every format on, an interstitial every 30 s at most: what a capable device gets.
    AdsControl all{30, 2, false, true, true, true, true, true, true, true, true, true};
    // A weak phone keeps the ads that pay for the game and loses the ones that cost it frames.
    AdsControl lowEnd{60, 2, false, false, false, false, true, true, true, false, false, false};
    // Fewer, rarer ads where the player's battery or memory is short.
    AdsControl limit{90, 2, false, true, true, false, false, true, true, false, true, false};
    // The same switches as the low-end set, but with interstitials 45 s apart instead of 60 s.
    AdsControl lowMemory{45, 2, false, false, false, false, true, true, true, false, false, false};

    // The two outcomes are opposites: the first makes a device low-end, the second only limits its
    // ads. The empty one changes nothing, which is how the battery is ignored for other systems.
    const DeviceLowMemorySettings lowEndOutcome{true, false};
    const DeviceLowMemorySettings limitOutcome{false, true};
    const DeviceLowMemorySettings nothing{};

    // Android 7 and 8: 2 GB or less, or a small graphics memory, is a low-end phone.
    DeviceHardwareSettings old{2048, lowEndOutcome, 512, lowEndOutcome, 20, limitOutcome};
    // Android 9 and 10: short of memory or battery, the ads are limited.
    DeviceHardwareSettings middle{3072, limitOutcome, 512, limitOutcome, 15, limitOutcome};
    // Any other system: only a really small device is low-end. A battery that cannot be read
    // (every desktop) counts as low, so the battery means nothing here.
    DeviceHardwareSettings any{1536, lowEndOutcome, 256, lowEndOutcome, 10, nothing};

    DeviceSettings s;
    s.platform = DeviceType::Android;
    // The Android list comes to seven entries: four share the oldest thresholds, two the middle
    // ones, and Any closes the list. Android 5, 6, 11 and 12 get no entry of their own.
    for (AndroidOS os :
         {AndroidOS::Android_7_0, AndroidOS::Android_7_1, AndroidOS::Android_8_0, AndroidOS::Android_8_1})
        s.androidSettings.push_back({os, old});
    for (AndroidOS os : {AndroidOS::Android_9_0, AndroidOS::Android_10}) s.androidSettings.push_back({os, middle});
    s.androidSettings.push_back({AndroidOS::Any, any});
    s.iosSettings.push_back({IOSOS::Any, any});
    s.allDevicesSettings = all;
    s.lowEndDeviceSettings = lowEnd;
    s.limitadsettings = limit;
    s.lowMemorySettings = lowMemory;
    return s;
}

LowEndDevicesRoot DefaultLowEndDevices() {
    return LowEndDevicesRoot{{"Kestrel K3"}};
}

Prefab AdsSettingsTemplate() {
    // Looked up first so that the template is registered once; later calls get the one already
    // there. The function below gives the root its component and fills in both defaults.
    if (Prefab p = Templates::Find(kTemplateName)) return p;
    return Templates::Register(kTemplateName, [](GameObject& root) {
        auto& settings = root.AddComponent<AdsSettings>();
        settings.deviceSettings = DefaultDeviceSettings();
        settings.lowEndDevices = DefaultLowEndDevices();
    });
}
