#pragma once
// The ad layer's remote values: a list of entries, each a key, a type and a value that starts as
// the game's own default. A fetch asks the remote-configuration service for its values, activates
// them and copies each into the entries whose key holds the fetched key; then each updated
// entry's listeners, the ad controller's listeners and the scene hear of it.
//
// Two entries are made from the device-settings template on the same object: "Device_Settings"
// (the tier table) and "LowEndDevices" (the low-end models); what is fetched for them becomes the
// device settings' document for the next time they are applied.
//
// A fetched value that is not of its entry's type (a word for a number, a damaged JSON
// document) is not taken: the entry falls back to its default and the log says why.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/sdk_remoteconfig.h"

enum class DataType { NUMBER = 0, STRING = 1, BOOLEAN = 2, JSON = 3 };

struct PulseRemoteData;
using RemoteEvent = engine::Event<PulseRemoteData&>;

struct PulseRemoteData {
    std::string name;  // the key; a fetched key matches when this name contains it
    DataType type = DataType::NUMBER;
    int DefaultValue_Number = 0;
    std::string DefaultValue_String;
    bool DefaultValue_Boolean = false;
    std::string DefaultValue_Json;
    std::shared_ptr<RemoteEvent> onFetched;  // raised with the entry after each update
    // What is wrong with a fetched JSON text for this entry, or empty when it will do.
    std::function<std::string(const std::string&)> check;
    bool fromRemote = false;  // the value in force was fetched (false: the game's default)
};

class PulseRemoteConfig : public engine::Component {
public:
    static inline engine::Ref<PulseRemoteConfig> Instance;

    std::vector<PulseRemoteData> remote_Data;
    // Indexes into remote_Data of the two built-in entries; -1 until made (or left out).
    int remote_adsSettings = -1;
    int remote_LowEndDevices = -1;
    // Raised when a fetch has ended, in success or failure (not while it is pending).
    engine::Event<> OnRemoteConfigInitialized;
    // Fetch once started (the scene's binding of the fetch to the start-up).
    bool fetchOnStart = false;

    // The live component; logs an error and answers null when there is none.
    static PulseRemoteConfig* instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetupPluginRemoteData();
    void FetchPulse();
    void FetchDataAsync();
    void FetchComplete(const engine::FetchResult& fetchTask);
    void OnRemoteDataFetched();
    void OnFetchAdsSettings(PulseRemoteData& data);
    void OnFetchLowEndDevicesSettings(PulseRemoteData& data);

    // The entry of that key, or null.
    const PulseRemoteData* Find(std::string_view key) const;
    // An entry's value in force; `fallback` when there is no such entry.
    int GetNumber(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, const std::string& fallback = "") const;
    bool GetBoolean(std::string_view key, bool fallback = false) const;
    std::string GetJson(std::string_view key, const std::string& fallback = "") const;

private:
    // Takes a fetched value into the entry; false (entry back at its default, logged) when the
    // value is not of the entry's type.
    bool Take(PulseRemoteData& entry, const engine::RemoteConfigValue& value);
    void RememberDefault(const PulseRemoteData& entry);
    std::map<std::string, PulseRemoteData> defaults_;
    bool setUp_ = false;
    bool isDuplicate_ = false;
};
