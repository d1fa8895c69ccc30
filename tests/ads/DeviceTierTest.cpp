// The device is classed into its ad tier by its system version, memory, graphics memory, battery
// and model, and that tier's ad settings are written into the ad flags.

#include <gtest/gtest.h>

#include <string>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsSettings.h"
#include "ads/DeviceSettingsManager.h"
#include "platform/device.h"
#include "platform/object.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

// One Android 10 entry (low memory: low-end; low graphics, low battery: limited ads) and an Any
// entry that limits ads on a device with less than 1000 MB. Each record has its own interval so
// the one in force tells which record was applied.
const char* kTierTable = R"({
  "platform": "Android",
  "androidSettings": [
    {"os": "Android_10", "threshold_BatteryLevel": 20,
     "deviceHardware": {"threshold_SystemMemory": 2048, "onLowMemorySettings": {"lowEndDevice": true},
                        "threshold_GraphicsMemory": 512, "onlowGraphicsMemorySettings": {"limitAds": true},
                        "onLowBatterySettings": {"limitAds": true}}},
    {"os": "Any", "threshold_BatteryLevel": 0,
     "deviceHardware": {"threshold_SystemMemory": 999, "onLowMemorySettings": {"limitAds": true},
                        "threshold_GraphicsMemory": 0}}
  ],
  "allDevicesSettings": {"AdDelay": 25, "banner": true, "adaptiveBanner": false, "native": true, "staticAd": true,
                         "interstitialAd": true, "RewardedAd": true, "RewardedInterstitialAd": true,
                         "NimbusAppOpenAd": true, "VistaAppOpenAd": false},
  "lowEndDeviceSettings": {"AdDelay": 60, "banner": false, "RewardedAd": true, "VistaAppOpenAd": true},
  "limitadsettings": {"AdDelay": 90, "banner": true, "RewardedAd": true},
  "lowMemorySettings": {"AdDelay": 45}
})";

// Builds a device from just the readings that the tiers look at. The battery is a fraction, so
// 0.15 stands for 15%, and a negative value means that the device can't tell. Without a model it
// is a "Test Phone", which is not on the low-end list used in these tests.
DeviceProfile Phone(const std::string& system, int memory, int graphics, float battery, const std::string& model = "") {
    DeviceProfile p;
    p.name = "test";
    p.operatingSystem = system;
    p.deviceModel = model.empty() ? "Test Phone" : model;
    p.systemMemorySize = memory;
    p.graphicsMemorySize = graphics;
    p.batteryLevel = battery;
    return p;
}

// A device profile goes in through Device, Classify applies a settings document to it, and the
// result is read in two places: the tier kept by the manager and the static flags in AdConstants.
class DeviceTierTest : public testing_support::WorldTest {
protected:
    // The flags are static, and a tier may leave some of them alone, so each test has to start
    // from the launch values.
    void SetUp() override {
        WorldTest::SetUp();
        AdConstants::ResetForLaunch();
    }
    // An empty document stands for the game's own table. The device profile must be set before the
    // call, since the tier is worked out here and not on a later frame.
    DeviceSettingsManager& Classify(const std::string& document, const std::string& lowEndModels = "") {
        GameObject& go = GameObject::Create("Ads");
        auto& devices = go.AddComponent<DeviceSettingsManager>();
        devices.deviceSettingsJson = document;
        devices.lowEndDevicesJson = lowEndModels;
        // Called directly, after both texts are in place, so no frame has to run before the tier
        // can be read.
        devices.ApplyDeviceSettings();
        return devices;
    }
};

// Each reading is compared with "at most": 2048 MB against 2048 is low, 2049 is not. A battery of
// 0.15 becomes 15 and falls under 20. In the last case both rules fire; the device carries both
// marks, but the delay is 90 from the limit record, not 60 from the low-end one.
TEST_F(DeviceTierTest, ThresholdsAreAtMostAndTheLimitSettingsWinOverLowEnd) {
    struct Case {
        const char* what;
        int memory, graphics;
        float battery;
        const char* tier;
        int adDelay;
    } cases[] = {
        {"memory at the threshold is low", 2048, 1024, 0.9f, "lowEnd", 60},
        {"a megabyte more is not", 2049, 1024, 0.9f, "allDevices", 25},
        {"graphics memory at the threshold", 4096, 512, 0.9f, "limitAds", 90},
        {"battery 15% under a 20% threshold", 4096, 1024, 0.15f, "limitAds", 90},
        {"battery exactly at 20%", 4096, 1024, 0.2f, "limitAds", 90},
        {"battery 25% over it", 4096, 1024, 0.25f, "allDevices", 25},
        {"a battery that cannot tell counts as low", 4096, 1024, -1.0f, "limitAds", 90},
        {"low memory and low graphics", 2048, 512, 0.9f, "lowEnd+limitAds", 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeWorld();
        // A new world does not stand in for this: without the reset, flags from the case before
        // could pass for this one's result.
        AdConstants::ResetForLaunch();
        Device::SetProfile(Phone("Android OS 10 / API-29 (QKQ1)", c.memory, c.graphics, c.battery));
        DeviceSettingsManager& devices = Classify(kTierTable);
        EXPECT_EQ(devices.TierName(), c.tier);
        EXPECT_EQ(AdConstants::adDelay, c.adDelay);
    }
}

TEST_F(DeviceTierTest, ATierKeepsItsOwnRecordAndOtherDevicesGetTheAllDevicesSettings) {
    Device::SetProfile(Phone("Android OS 10 / API-29", 2048, 1024, 0.9f));
    Classify(kTierTable);
    // The low-end record, its second-network app-open switch included.
    EXPECT_FALSE(AdConstants::showBannerAd);
    // The low-end record doesn't mention the native or the adaptive banner. A switch left out of a
    // tier's record counts as off and does not keep its launch value.
    EXPECT_FALSE(AdConstants::showNativeBannerAd);
    EXPECT_FALSE(AdConstants::showAdaptiveBannerAd);
    EXPECT_TRUE(AdConstants::showRewardedAd);
    // On in the low-end record but off in the all-devices one, so this value shows which of them
    // was read.
    EXPECT_TRUE(AdConstants::showVistaAppOpen);

    MakeWorld();
    AdConstants::ResetForLaunch();
    Device::SetProfile(Phone("Android OS 10 / API-29", 8192, 2048, 0.9f));
    DeviceSettingsManager& devices = Classify(kTierTable);
    // 8192 MB, 2048 MB of graphics memory and a 90% battery pass every threshold in the table, so
    // no rule fires and the device falls to the all-devices record.
    EXPECT_TRUE(devices.tier.allDevicesSettings);
    EXPECT_TRUE(AdConstants::showBannerAd);
    EXPECT_EQ(AdConstants::adDelay, 25);
    // The all-devices settings leave the adaptive banner and the second network's app-open ad.
    EXPECT_TRUE(AdConstants::showAdaptiveBannerAd);
    EXPECT_TRUE(AdConstants::showVistaAppOpen);
    EXPECT_TRUE(devices.ShowBanner) << "the inspector mirror follows the flags";
}

// At 900 MB on Android 10 both entries would fire (900 is at most 2048 and at most 999), yet the
// result is plain "lowEnd": once the versioned entry fires, the Any entry is not added to it. At
// 4096 MB neither fires, and the entry named is "Any".
TEST_F(DeviceTierTest, TheSystemTextPicksTheEntryAndTheAnyEntriesCatchTheRest) {
    struct Case {
        const char* system;
        int memory;
        const char* entry;
        const char* tier;
    } cases[] = {
        {"Android OS 10 / API-29", 2048, "Android OS 10", "lowEnd"},
        // A versioned entry that fires nothing leaves the device to the Any entries.
        {"Android OS 10 / API-29", 900, "Android OS 10", "lowEnd"},
        {"Android OS 10 / API-29", 4096, "Any", "allDevices"},
        {"Android OS 9 / API-28", 900, "Any", "limitAds"},
        {"iPadOS 16.1", 900, "Any", "limitAds"},
        {"iPadOS 16.1", 4096, "Any", "allDevices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " " + std::to_string(c.memory));
        MakeWorld();
        AdConstants::ResetForLaunch();
        Device::SetProfile(Phone(c.system, c.memory, 1024, 0.9f));
        DeviceSettingsManager& devices = Classify(kTierTable);
        EXPECT_EQ(devices.tier.entry, c.entry);
        EXPECT_EQ(devices.TierName(), c.tier);
    }
}

// The readings are well above every threshold and the table has no Android 13 entry, so only the
// list can make this device low-end. "heron h5" matches "Heron H5 Lite": case is ignored, and part
// of the model name is enough.
TEST_F(DeviceTierTest, AModelOnTheLowEndListIsLowEndWhateverItReports) {
    Device::SetProfile(Phone("Android OS 13 / API-33", 8192, 2048, 0.9f, "Heron H5 Lite"));
    DeviceSettingsManager& devices = Classify(kTierTable, R"({"Devices": ["Kestrel K3", "heron h5"]})");
    EXPECT_EQ(devices.TierName(), "lowEnd");
    // Keeps the text of the list entry, not the model the device reports, so it tells which entry
    // matched.
    EXPECT_EQ(devices.tier.lowEndModel, "heron h5");
    EXPECT_EQ(AdConstants::adDelay, 60);
}

TEST_F(DeviceTierTest, TheGamesOwnTableClassesTheDeviceProfiles) {
    struct Case {
        const char* profile;
        const char* tier;
        int adDelay;
        bool banner;
    } cases[] = {
        {"phone-low", "lowEnd", 60, false},              // Android 8.1, 1877 MB
        {"phone-offline", "lowEnd+limitAds", 90, true},  // a listed model, and no battery reading
        {"phone-mid", "allDevices", 30, true},
        {"phone-high", "allDevices", 30, true},
        {"tablet", "allDevices", 30, true},
        {"tablet-ios", "allDevices", 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        MakeWorld();
        AdConstants::ResetForLaunch();
        // Stops the test when the profile is unknown. Otherwise the case would go on with whatever
        // device was set before.
        ASSERT_TRUE(Device::UseProfile(c.profile));
        // The empty text selects the game's own table, so a change to that table's thresholds or
        // delays shows up in the cases above.
        DeviceSettingsManager& devices = Classify("");
        EXPECT_EQ(devices.TierName(), c.tier);
        EXPECT_EQ(AdConstants::adDelay, c.adDelay);
        EXPECT_EQ(AdConstants::showBannerAd, c.banner);
    }
}

// 18% lies between the two thresholds: under a limit of 20 it would be limited, under 15 it is
// not. 14% is below both, which proves that the battery rule is in force at all.
TEST_F(DeviceTierTest, TheTemplatesOwnTextKeepsItsBatteryThresholds) {
    // The game's Android 10 entry limits ads under 15% battery, not the document's usual 20%.
    struct Case {
        float battery;
        const char* tier;
    } cases[] = {{0.18f, "allDevices"}, {0.14f, "limitAds"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battery);
        MakeWorld();
        AdConstants::ResetForLaunch();
        Device::SetProfile(Phone("Android OS 10 / API-29", 8192, 2048, c.battery));
        DeviceSettingsManager& devices = Classify("");
        EXPECT_EQ(devices.TierName(), c.tier);
        // After an empty document the field holds the text that was really used, so it can be read
        // or exported afterwards.
        EXPECT_EQ(devices.deviceSettingsJson, Json::ToText(DefaultDeviceSettings())) << "the template's own text";
    }
}

// Covers text that is not JSON, an unknown platform, an unknown system, a system given as a number
// with no meaning, and a word where a number belongs. One bad value is enough to refuse the whole
// document; the parts that could be read are not applied.
TEST_F(DeviceTierTest, AnUnreadableDocumentLeavesTheLaunchSettings) {
    const char* documents[] = {
        "{not json",
        R"({"platform": "Windows"})",
        R"({"androidSettings": [{"os": "Android_99"}]})",
        R"({"androidSettings": [{"os": 42}]})",
        R"({"allDevicesSettings": {"AdDelay": "soon"}})",
    };
    for (const char* doc : documents) {
        SCOPED_TRACE(doc);
        MakeWorld();
        AdConstants::ResetForLaunch();
        // Poor readings on purpose: 512 MB, 128 MB of graphics memory and a 1% battery would fire
        // the rules of a table that was accepted, so untouched flags show that nothing was.
        Device::SetProfile(Phone("Android OS 10 / API-29", 512, 128, 0.01f));
        DeviceSettingsManager& devices = Classify(doc);
        EXPECT_EQ(devices.TierName(), "launchDefaults");
        // The reason is kept with the tier, so a device on launch settings after a bad document
        // can be told from one that was simply never classed.
        EXPECT_FALSE(devices.tier.problem.empty());
        EXPECT_FALSE(AdConstants::isLowEndDevice);
        EXPECT_FALSE(AdConstants::limitAds);
        // 30 is the launch value that ResetForLaunch put back above, not a number from any of the
        // documents.
        EXPECT_EQ(AdConstants::adDelay, 30);
        EXPECT_TRUE(AdConstants::showBannerAd);
    }
}

// Takes the table through text and back twice, once by the plain writer and once by the export.
// The results are compared as text from the same writer, so the layout of the export plays no
// part.
TEST_F(DeviceTierTest, NamesAndNumbersReadAlikeAndTheExportReadsBack) {
    DeviceSettings named, numbered;
    std::string why;
    ASSERT_TRUE(ReadDeviceSettings(kTierTable, named, why)) << why;
    ASSERT_TRUE(ReadDeviceSettings(Json::ToText(named), numbered, why)) << why;
    EXPECT_EQ(Json::ToText(numbered), Json::ToText(named));
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(numbered.androidSettings.size(), 2u);
    EXPECT_EQ(numbered.androidSettings[0].os, AndroidOS::Android_10);
    // In the table this number stands beside "deviceHardware", not inside it, yet it is read into
    // the hardware record. The second reading has to find it there as well, or the battery rule
    // would lose its threshold on the way.
    EXPECT_EQ(numbered.androidSettings[0].deviceHardware.threshold_BatteryLevel, 20);

    DeviceSettings exported;
    ASSERT_TRUE(ReadDeviceSettings(AdsSettings::SaveJson(named), exported, why)) << why;
    EXPECT_EQ(Json::ToText(exported), Json::ToText(named));
}

// No frame runs and nothing here calls ApplyDeviceSettings, so the flags must be written while the
// controller is being added. Other components can then read the tier's values from their first
// frame.
TEST_F(DeviceTierTest, TheControllerAppliesTheTierWhenItIsMade) {
    ASSERT_TRUE(Device::UseProfile("phone-low"));
    GameObject& go = GameObject::Create("Ads");
    // Comes before the controller, which needs the settings manager to be there already when it is
    // made. Its documents are left as they are, so the expected 60 and the missing banner are
    // those of the game's own table for this profile.
    go.AddComponent<DeviceSettingsManager>();
    go.AddComponent<AdController>();
    EXPECT_TRUE(AdConstants::isLowEndDevice);
    EXPECT_EQ(AdConstants::adDelay, 60);
    EXPECT_FALSE(AdConstants::showBannerAd);
}

}  // namespace
