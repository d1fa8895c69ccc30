/*
 * Keeps a list of typed values that begin as local defaults and are overwritten by fetched ones
 * that pass a type check. Start builds the two device entries and may begin a fetch; the fetch
 * callback activates the values, copies them into matching entries and raises each updated entry's
 * event, and the ready event comes last. A snapshot taken before an entry's first update lets a
 * bad value be undone. The service's callbacks hold a reference to the component and test it,
 * since the component may be gone when they run.
 */
#include "ads/PulseRemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsSettings.h"
#include "ads/DeviceSettingsManager.h"
#include "platform/json.h"
#include "platform/log.h"

using namespace engine;

namespace {

constexpr const char* kDeviceSettingsKey = "Device_Settings";
constexpr const char* kLowEndDevicesKey = "LowEndDevices";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The whole text as a whole number of the entry's range (a fraction is cut towards zero).
std::optional<int> WholeNumberIn(std::string_view text) {
    std::string_view s = Trimmed(text);
    // The number parser used below does not accept a leading plus sign, so "+5" would be refused
    // without this.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // The end check refuses trailing text such as "12abc", and the finite check is needed because
    // from_chars also reads "inf" and "nan".
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    // Cut before the range test, so " 12.7 " gives 12 and "-3.9" gives -3. The range test must
    // come before the cast, because converting an out-of-range double to int is undefined.
    d = std::trunc(d);
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(d);
}

std::optional<bool> SwitchIn(std::string_view text) {
    std::string s(Trimmed(text));
    // Lowers ASCII letters without using the locale, so " TRUE " is read as true. Words such as
    // "yes" match neither list and give no value.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return std::nullopt;
}

std::string TimeText(Clock::TimePoint t) {
    using namespace std::chrono;
    // Rounding down to the day leaves a remainder that is never negative, even for times before
    // 1970, so the clock part prints correctly.
    const auto day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(t - day)};
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d UTC", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

template <class Record>
std::string ProblemReadingAs(const std::string& text) {
    // Parses into a throwaway record purely to learn whether the text fits. An empty answer means
    // it does, which is the form an entry's check function must have.
    Record r;
    std::string why;
    return Json::FromText(text, r, &why) ? "" : why;
}

}  // namespace

PulseRemoteConfig* PulseRemoteConfig::instance() {
    if (!Instance) {
        Debug::LogError(
            "PulseRemoteConfig instance is null. Make sure the instance is initialized before accessing it.");
        return nullptr;
    }
    return Instance.get();
}

void PulseRemoteConfig::Awake() {
    if (Instance && Instance.get() != this) {
        // The flag makes Start and OnDestroy stand aside for this copy, so it neither builds
        // entries nor fetches, nor clears the reference to the first component.
        isDuplicate_ = true;
        Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void PulseRemoteConfig::OnDestroy() {
    if (!isDuplicate_ && Instance.get() == this) Instance = nullptr;
}

void PulseRemoteConfig::Start() {
    if (isDuplicate_) return;
    // The entries have to exist before the fetch, since fetched values are copied only into
    // entries already in the list.
    SetupPluginRemoteData();
    if (fetchOnStart) FetchPulse();
}

void PulseRemoteConfig::SetupPluginRemoteData() {
    if (setUp_) return;
    auto* devices = GetComponent<DeviceSettingsManager>();
    if (!devices || !devices->_adsSettings) return;
    // Set only once the settings are found, so a call made too early can be repeated, while later
    // calls cannot add the two entries twice.
    setUp_ = true;
    const AdsSettings& settings = *devices->_adsSettings;

    // Builds one JSON entry and gives its index in remote_Data, or -1 when the default text is
    // empty and the entry is left out. If the list already holds three entries, the first one
    // added here gets index 3. The indexes stay right only while nothing before them is removed or
    // reordered.
    auto add = [this](const char* key, std::string json, void (PulseRemoteConfig::*listener)(PulseRemoteData&),
                      std::function<std::string(const std::string&)> check, const char* failed, const char* made) {
        PulseRemoteData entry;
        entry.name = key;
        entry.type = DataType::JSON;
        entry.DefaultValue_Json = json;
        entry.check = std::move(check);
        entry.onFetched = std::make_shared<RemoteEvent>();
        entry.onFetched->AddListener(*this, [this, listener](PulseRemoteData& d) { (this->*listener)(d); });
        if (json.empty()) {
            Debug::LogError(failed);
            return -1;
        }
        remote_Data.push_back(std::move(entry));
        Debug::Log(std::string(made) + json);
        return static_cast<int>(remote_Data.size()) - 1;
    };
    remote_adsSettings = add(
        kDeviceSettingsKey, Json::ToText(settings.deviceSettings), &PulseRemoteConfig::OnFetchAdsSettings,
        [](const std::string& text) {
            DeviceSettings read;
            std::string why;
            return ReadDeviceSettings(text, read, why) ? std::string() : why;
        },
        "Json Devices Formatting Failed", "Defaul Device Json Settings ");
    remote_LowEndDevices =
        add(kLowEndDevicesKey, Json::ToText(settings.lowEndDevices), &PulseRemoteConfig::OnFetchLowEndDevicesSettings,
            ProblemReadingAs<LowEndDevicesRoot>, "Json Low End Formatting Failed", "Defaul Low End Json Settings ");
}

void PulseRemoteConfig::FetchPulse() {
    // Catches what starting the fetch throws; the completion callback has its own handler in
    // FetchComplete.
    try {
        FetchDataAsync();
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
    }
}

void PulseRemoteConfig::FetchDataAsync() {
    Ref<PulseRemoteConfig> self(this);
    Sdk::RemoteConfig().Fetch(std::chrono::seconds(0), [self](const FetchResult& result) {
        if (PulseRemoteConfig* live = self.get()) live->FetchComplete(result);
    });
}

void PulseRemoteConfig::FetchComplete(const FetchResult& fetchTask) {
    try {
        // These flags only choose a log line. What happens next depends on the service's own fetch
        // status below.
        if (fetchTask.canceled)
            Debug::Log("Fetch canceled.");
        else if (fetchTask.faulted)
            Debug::Log("Fetch encountered an error.");
        else if (fetchTask.completed)
            Debug::Log("Fetch completed successfully!");

        RemoteConfigSdk& service = Sdk::RemoteConfig();
        const RemoteConfigInfo info = service.info();
        switch (info.lastFetchStatus) {
            case LastFetchStatus::Success: {
                // The values are copied once they are active, so the first fetch of a launch
                // already brings them in.
                Ref<PulseRemoteConfig> self(this);
                // The fetch time is copied into the callback because info is a local that may be
                // gone by then. The activation result is ignored, so the values are copied in
                // whichever way it turns out.
                service.Activate([self, fetched = info.fetchTime](bool) {
                    PulseRemoteConfig* live = self.get();
                    if (!live) return;
                    Debug::Log("Remote data loaded and ready (last fetch time " + TimeText(fetched) + ").");
                    // Must come before the ready event, so that its listeners read the updated
                    // entries.
                    live->OnRemoteDataFetched();
                    live->OnRemoteConfigInitialized.Invoke();
                });
                break;
            }
            case LastFetchStatus::Failure:
                Debug::Log(AdConstants::Colorize("Pulse Local Json Activated", "red", true));
                // The entries are left untouched here, so listeners see the defaults or whatever
                // an earlier fetch brought in.
                OnRemoteConfigInitialized.Invoke();
                if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                    Debug::Log("Fetch throttled until " + TimeText(info.throttledEndTime));
                else if (info.lastFetchFailureReason == FetchFailureReason::Error)
                    Debug::Log("Fetch failed for unknown reason");
                break;
            case LastFetchStatus::Pending:
                Debug::Log("Latest Fetch call still pending.");
                break;
        }
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
    }
}

void PulseRemoteConfig::RememberDefault(const PulseRemoteData& entry) {
    // try_emplace keeps the first snapshot for a name and ignores later ones. With a default of 5,
    // a fetched "8" followed by a fetched "x" returns the entry to 5, not 8.
    defaults_.try_emplace(entry.name, entry);
}

bool PulseRemoteConfig::Take(PulseRemoteData& entry, const RemoteConfigValue& value) {
    // Has to run before the switch changes the entry, or the snapshot would hold a fetched value
    // instead of the default.
    RememberDefault(entry);
    const std::string& text = value.StringValue();
    std::string problem;
    switch (entry.type) {
        case DataType::NUMBER:
            if (auto n = WholeNumberIn(text))
                entry.DefaultValue_Number = *n;
            else
                problem = "is not a whole number in range";
            break;
        case DataType::STRING:
            entry.DefaultValue_String = text;
            break;
        case DataType::BOOLEAN:
            if (auto b = SwitchIn(text))
                entry.DefaultValue_Boolean = *b;
            else
                problem = "is not true or false";
            break;
        case DataType::JSON: {
            // The last argument turns exceptions off, so broken text comes back as a discarded
            // value and is handled as a problem of this one entry.
            Json::Value parsed = Json::Value::parse(text, nullptr, false);
            std::string why;
            if (parsed.is_discarded()) {
                problem = "is not JSON";
            } else if (entry.check && !(why = entry.check(text)).empty()) {
                problem = "is a damaged document (" + why + ")";
            }
            // Stores the text exactly as received, and only after both the syntax and the entry's
            // own check have passed.
            if (problem.empty()) entry.DefaultValue_Json = text;
            break;
        }
    }
    if (!problem.empty()) {
        // The lookup cannot miss, because the snapshot was made at the top of this call. Values
        // from an earlier successful fetch are undone as well.
        const PulseRemoteData& original = defaults_.at(entry.name);
        entry.DefaultValue_Number = original.DefaultValue_Number;
        entry.DefaultValue_String = original.DefaultValue_String;
        entry.DefaultValue_Boolean = original.DefaultValue_Boolean;
        entry.DefaultValue_Json = original.DefaultValue_Json;
        entry.fromRemote = false;
        Debug::LogWarning("Remote value \"" + entry.name + "\" = " + text.substr(0, 200) + " " + problem +
                          ": its default is used");
        // The caller then skips the entry's event, so listeners never receive a refused value.
        return false;
    }
    entry.fromRemote = true;
    return true;
}

void PulseRemoteConfig::OnRemoteDataFetched() {
    try {
        auto values = Sdk::RemoteConfig().AllValues();
        for (const auto& [key, value] : values) {
            for (size_t i = 0; i < remote_Data.size(); ++i) {
                // The entry's name must contain the fetched key, not the reverse: "Devices"
                // updates "LowEndDevices" but not "Device_Settings", while "Device" updates both.
                // An empty key would be found in every name, hence the first test. When several
                // keys match one entry, the last accepted one stays.
                if (key.empty() || remote_Data[i].name.find(key) == std::string::npos) continue;
                if (!Take(remote_Data[i], value)) continue;
                // The local copy of the shared pointer keeps the event alive while it runs, even
                // if a listener replaces the entry's own pointer.
                if (auto event = remote_Data[i].onFetched) event->Invoke(remote_Data[i]);
            }
        }
        if (AdController::instance) {
            // The controller gets the whole fetched set, including keys that match no entry and
            // values that Take refused.
            AdController::RemoteValues byKey(values.begin(), values.end());
            AdController::instance->OnPulseCompleteFetching(byKey);
        }
        Debug::Log(AdConstants::Colorize("Custom Pulse Fetched", "green", true));
    } catch (const std::exception& e) {
        // Entries updated before the exception keep their new values, and FetchComplete still goes
        // on to raise the ready event.
        Debug::LogError(e.what());
        Debug::LogError(
            AdConstants::Colorize(std::string("Pulse Local Json Activated Reason:") + e.what(), "red", true));
    }
}

void PulseRemoteConfig::OnFetchAdsSettings(PulseRemoteData& data) {
    Debug::Log(AdConstants::Colorize("Android Ads Settings Fetched Sucessfully Data: " + data.DefaultValue_Json,
                                     "green", true));
    // Reached through the entry's event, so the text has already passed ReadDeviceSettings.
    // Without a device manager on the object the text stays in the entry alone.
    if (auto* devices = GetComponent<DeviceSettingsManager>()) devices->deviceSettingsJson = data.DefaultValue_Json;
}

void PulseRemoteConfig::OnFetchLowEndDevicesSettings(PulseRemoteData& data) {
    Debug::Log(AdConstants::Colorize("Low End Devices Ads Settings Fetched Sucessfully Data: " + data.DefaultValue_Json,
                                     "green", true));
    if (auto* devices = GetComponent<DeviceSettingsManager>()) devices->lowEndDevicesJson = data.DefaultValue_Json;
}

const PulseRemoteData* PulseRemoteConfig::Find(std::string_view key) const {
    // Compares the full name, unlike the looser matching used for fetched keys. The pointer refers
    // into remote_Data, so adding or removing entries can invalidate it.
    for (const auto& e : remote_Data)
        if (e.name == key) return &e;
    return nullptr;
}

int PulseRemoteConfig::GetNumber(std::string_view key, int fallback) const {
    const PulseRemoteData* e = Find(key);
    // The type is not checked: asking for the number of a JSON entry gives its number field, which
    // is 0 unless something set it. The fallback covers a missing key only. The other getters
    // follow the same rule.
    return e ? e->DefaultValue_Number : fallback;
}
std::string PulseRemoteConfig::GetString(std::string_view key, const std::string& fallback) const {
    const PulseRemoteData* e = Find(key);
    return e ? e->DefaultValue_String : fallback;
}
bool PulseRemoteConfig::GetBoolean(std::string_view key, bool fallback) const {
    const PulseRemoteData* e = Find(key);
    return e ? e->DefaultValue_Boolean : fallback;
}
std::string PulseRemoteConfig::GetJson(std::string_view key, const std::string& fallback) const {
    const PulseRemoteData* e = Find(key);
    return e ? e->DefaultValue_Json : fallback;
}
