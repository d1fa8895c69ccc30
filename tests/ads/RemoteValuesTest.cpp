// The ad layer's remote values: each entry starts at the game's default, a fetch brings the
// server's values in once they are active, and a value of the wrong type, a damaged document or
// a failed fetch leaves the default in force.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsSettings.h"
#include "ads/DeviceSettingsManager.h"
#include "ads/PulseRemoteConfig.h"
#include "app/Dump.h"
#include "platform/device.h"
#include "platform/json.h"
#include "platform/object.h"
#include "sdk/SdkService.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

// Feeds the ad layer made-up server values and checks what its entries, its listeners and the
// device settings hold afterwards. Serve sets up the service and must come before Install, which
// builds the ad object with fetching on start; the answer then arrives as the world runs. Tests
// wait on the initialized counter, which goes up after a failed fetch as well, so success is read
// from fromRemote or from what the controller's listeners heard.
const char* kServerTable = R"({"platform": "Android", "androidSettings": [{"os": "Any",
  "deviceHardware": {"threshold_SystemMemory": 0, "threshold_GraphicsMemory": 0}}],
  "allDevicesSettings": {"AdDelay": 40, "banner": true, "RewardedAd": true}})";
// Names the same model as the profile in the classification test below, which is how that device
// gets its tier.
const char* kServerModels = R"({"Devices": ["Heron H5"]})";

class RemoteValuesTest : public testing_support::WorldTest {
protected:
    // The tier's values live in static AdConstants, so they are reset to keep one test's launch
    // out of the next.
    void SetUp() override {
        WorldTest::SetUp();
        AdConstants::ResetForLaunch();
    }
    // The server's values (and whether its fetch fails), then the ad object as the game makes
    // it; extra entries are added before it starts.
    void Serve(std::map<std::string, std::string> values, bool fetchFails = false) {
        // Starts from the defaults each time, so a second Serve replaces the earlier values and
        // failures instead of adding to them.
        sdk::SdkConfig config = sdk::SdkConfig::Defaults();
        // A reference into config, so the changes below land in it; config is moved away only
        // after the last use of rc.
        auto& rc = config.Of(sdk::service::kRemoteConfig);
        rc.values = std::move(values);
        if (fetchFails) rc.failures.push_back(sdk::failure::kFailFetch);
        sdk::SdkService::Of().Configure(std::move(config));
    }
    // Everything here happens before the first frame: the extra entries and fetchOnStart must be
    // set before the component starts, and the listeners must be attached before the first fetch
    // can answer. The device settings and the controller sit on the same object as the remote
    // config.
    PulseRemoteConfig& Install(std::vector<PulseRemoteData> extra = {}) {
        GameObject& go = GameObject::Create("Ads");
        devices = &go.AddComponent<DeviceSettingsManager>();
        go.AddComponent<AdController>();
        remote = &go.AddComponent<PulseRemoteConfig>();
        for (auto& e : extra) remote->remote_Data.push_back(std::move(e));
        remote->fetchOnStart = true;
        remote->OnRemoteConfigInitialized.AddListener(*remote, [this] { ++initialized; });
        AdController::onPulseRemoteConfigSuccess.AddListener(
            *remote, [this](const AdController::RemoteValues& v) { controllerHeard = v; });
        return *remote;
    }
    // All three defaults are filled whatever the type, with values that differ from the served
    // ones in the cases below, so a fallback can be told from a value that was taken.
    static PulseRemoteData Entry(const char* name, DataType type) {
        PulseRemoteData e;
        e.name = name;
        e.type = type;
        e.DefaultValue_Number = 5;
        e.DefaultValue_Boolean = true;
        e.DefaultValue_String = "hello";
        return e;
    }

    DeviceSettingsManager* devices = nullptr;
    PulseRemoteConfig* remote = nullptr;
    // Counts finished fetches, failed ones included; a test that fetches again waits for 2.
    int initialized = 0;
    // Stays empty unless a fetch brought values.
    AdController::RemoteValues controllerHeard;
};

TEST_F(RemoteValuesTest, BeforeAnyFetchTheEntriesHoldTheGamesDefaults) {
    Serve({});
    Install();
    // One frame is enough for the component to set up its own two entries; nothing is served, so
    // what they hold is the game's default.
    Frame();
    ASSERT_NE(remote->Find("Device_Settings"), nullptr);
    ASSERT_NE(remote->Find("LowEndDevices"), nullptr);
    EXPECT_EQ(remote->GetJson("Device_Settings"), Json::ToText(DefaultDeviceSettings()));
    EXPECT_EQ(remote->GetJson("LowEndDevices"), Json::ToText(DefaultLowEndDevices()));
    EXPECT_FALSE(remote->Find("Device_Settings")->fromRemote);
    EXPECT_EQ(remote->GetNumber("NoSuchKey", 7), 7) << "a key with no entry reads its fallback";
}

TEST_F(RemoteValuesTest, FetchedValuesAreTakenOnceActiveAndReachTheDeviceSettings) {
    Serve({{"Device_Settings", kServerTable}, {"LowEndDevices", kServerModels}});
    Install();
    ASSERT_TRUE(RunUntil([&] { return initialized > 0; }, 5.0f));
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(remote->GetJson("Device_Settings"), kServerTable);
    EXPECT_TRUE(remote->Find("Device_Settings")->fromRemote);
    EXPECT_TRUE(remote->Find("LowEndDevices")->fromRemote);
    EXPECT_EQ(controllerHeard.count("Device_Settings"), 1u) << "the controller's listeners hear every value";
    EXPECT_EQ(controllerHeard.count("LowEndDevices"), 1u);
    // The launch's tier stays; the fetched table is the one the next classification uses.
    EXPECT_EQ(AdConstants::adDelay, 30);
    EXPECT_EQ(devices->deviceSettingsJson, kServerTable);
    EXPECT_EQ(devices->lowEndDevicesJson, kServerModels);

    // Clears the launch's result so that the classification below starts afresh, with the fetched
    // documents now in place.
    AdConstants::ResetForLaunch();
    DeviceProfile listed;
    listed.operatingSystem = "Android OS 13";
    listed.deviceModel = "Heron H5";
    // Plenty of memory and battery, and the served table asks for 0 of both memories, so the low
    // tier is put down to the model's name.
    listed.systemMemorySize = 8192;
    listed.graphicsMemorySize = 2048;
    listed.batteryLevel = 0.9f;
    Device::SetProfile(listed);
    devices->ApplyDeviceSettings();
    EXPECT_EQ(devices->TierName(), "lowEnd") << "the fetched model list";
}

TEST_F(RemoteValuesTest, AValueOfTheWrongTypeFallsBackToItsDefault) {
    struct Case {
        const char* key;
        const char* served;
        DataType type;
        // What the entry holds afterwards, as text, and whether it came from the server.
        std::string expected;
        // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2, not -3. "1e12" is a
        // well-formed number but is refused like "many", leaving 5. The JSON cases fail in
        // different ways: a bare number where an object is needed, a text cut short, a table for
        // another platform, and a "Devices" that is not a list.
        bool fromRemote;
    } cases[] = {
        {"Count", "2.9", DataType::NUMBER, "2", true},
        {"Count", "-2.9", DataType::NUMBER, "-2", true},
        {"Count", "many", DataType::NUMBER, "5", false},
        {"Count", "1e12", DataType::NUMBER, "5", false},
        {"Flag", "false", DataType::BOOLEAN, "false", true},
        {"Flag", "maybe", DataType::BOOLEAN, "true", false},
        {"Greeting", "hi there", DataType::STRING, "hi there", true},
        {"Device_Settings", "2.9", DataType::JSON, Json::ToText(DefaultDeviceSettings()), false},
        {"Device_Settings", "{\"platform\": ", DataType::JSON, Json::ToText(DefaultDeviceSettings()), false},
        {"Device_Settings", R"({"platform": "Windows"})", DataType::JSON, Json::ToText(DefaultDeviceSettings()), false},
        {"LowEndDevices", R"({"Devices": 3})", DataType::JSON, Json::ToText(DefaultLowEndDevices()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.served);
        // Each case gets its own world and ad object, so an entry changed by one served value
        // cannot be read by the next.
        MakeWorld();
        AdConstants::ResetForLaunch();
        // Without this the wait below would end at once on the count left by the previous case,
        // before the new fetch had answered.
        initialized = 0;
        Serve({{c.key, c.served}});
        std::vector<PulseRemoteData> extra;
        // The two JSON entries come with the component; Count, Flag and Greeting have to be added.
        if (c.type != DataType::JSON) extra.push_back(Entry(c.key, c.type));
        Install(std::move(extra));
        ASSERT_TRUE(RunUntil([&] { return initialized > 0; }, 5.0f));
        const PulseRemoteData* e = remote->Find(c.key);
        ASSERT_NE(e, nullptr);
        // A value that is taken overwrites the entry's DefaultValue field, so that field holds
        // whatever is in force, and fromRemote alone tells a fetched value from a default.
        std::string held = c.type == DataType::NUMBER    ? std::to_string(e->DefaultValue_Number)
                           : c.type == DataType::BOOLEAN ? (e->DefaultValue_Boolean ? "true" : "false")
                           : c.type == DataType::STRING  ? e->DefaultValue_String
                                                         : e->DefaultValue_Json;
        EXPECT_EQ(held, c.expected);
        EXPECT_EQ(e->fromRemote, c.fromRemote);
        // A refused document must stop at the entry: the model list is not handed on at all, and
        // the table stays the default one.
        if (c.type == DataType::JSON && !c.fromRemote) {
            EXPECT_TRUE(devices->lowEndDevicesJson.empty()) << "a damaged document never reaches the tier";
            EXPECT_EQ(devices->deviceSettingsJson, Json::ToText(DefaultDeviceSettings()));
        }
    }
}

TEST_F(RemoteValuesTest, AFetchedKeyUpdatesEveryEntryWhoseNameHoldsIt) {
    // The match is by substring, with the key looked for inside the entry's name: "LowEndDevices"
    // holds "Devices", so it takes the value.
    Serve({{"Devices", kServerModels}});
    Install();
    ASSERT_TRUE(RunUntil([&] { return initialized > 0; }, 5.0f));
    EXPECT_EQ(remote->GetJson("LowEndDevices"), kServerModels);
    EXPECT_FALSE(remote->Find("Device_Settings")->fromRemote) << "\"Device_Settings\" does not hold \"Devices\"";
}

TEST_F(RemoteValuesTest, AFailedFetchKeepsTheDefaultsAndSaysSoOnce) {
    // A good table is served along with the failure, so the default below stays because the fetch
    // failed and not because there was nothing to bring.
    Serve({{"Device_Settings", kServerTable}}, /*fetchFails=*/true);
    Install();
    // Runs a fixed time instead of waiting for the counter, so that a second notice would still be
    // caught by the check for exactly 1.
    Run(3.0f);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(remote->GetJson("Device_Settings"), Json::ToText(DefaultDeviceSettings()));
    EXPECT_FALSE(remote->Find("Device_Settings")->fromRemote);
    EXPECT_TRUE(controllerHeard.empty()) << "the controller hears only of a fetch that brought values";
}

TEST_F(RemoteValuesTest, EachFetchAsksTheServerAnew) {
    Serve({{"Device_Settings", kServerTable}});
    Install();
    ASSERT_TRUE(RunUntil([&] { return initialized == 1; }, 5.0f));
    // Differs from kServerTable, so an answer kept from the first fetch would show. It has no
    // androidSettings and is still accepted.
    const std::string second = R"({"platform": "Android", "allDevicesSettings": {"AdDelay": 50}})";
    Serve({{"Device_Settings", second}});
    // The fetch on start has been used up by now, so the second one is asked for by hand.
    remote->FetchPulse();
    ASSERT_TRUE(RunUntil([&] { return initialized == 2; }, 5.0f));
    EXPECT_EQ(remote->GetJson("Device_Settings"), second);
}

TEST_F(RemoteValuesTest, TheDumpShowsTheValuesInForceWithTheirSourceAndTheTier) {
    // One good value and one damaged one, so that the dump has to show both sources side by side.
    Serve({{"LowEndDevices", kServerModels}, {"Device_Settings", "2.9"}});
    // The profile is set before Install because the tier is settled at launch.
    ASSERT_TRUE(Device::UseProfile("phone-low"));
    Install();
    ASSERT_TRUE(RunUntil([&] { return initialized > 0; }, 5.0f));
    nlohmann::ordered_json dump = app::DumpState();
    const auto& rc = dump["remoteConfig"];
    EXPECT_EQ(rc["source"]["LowEndDevices"], "remote");
    EXPECT_EQ(rc["source"]["Device_Settings"], "default") << "the damaged value was not taken";
    EXPECT_EQ(rc["values"]["LowEndDevices"]["Devices"][0], "Heron H5") << "a JSON value shows as JSON";
    // The refused "2.9" would show up here as a number or a text; an object means the default
    // table is in force.
    EXPECT_TRUE(rc["values"]["Device_Settings"].is_object());
    const auto& tier = dump["deviceTier"];
    // These come from the game's own default table, as the served one was refused: the low tier
    // waits 60 s between interstitials and shows no banner.
    EXPECT_EQ(tier["name"], "lowEnd");
    EXPECT_EQ(tier["entry"], "Android OS 8.1");
    EXPECT_EQ(tier["adDelay"], 60);
    EXPECT_EQ(tier["show"]["banner"], false);
}

}  // namespace
