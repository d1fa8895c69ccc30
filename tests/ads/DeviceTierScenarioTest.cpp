// The game run on a device profile: its ad tier is fixed at start-up and the remote values arrive,
// as the state dump shows.

#include <gtest/gtest.h>

#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;

// Runs the whole binary once per profile and reads the result from its dump, so it covers the way
// from start-up to the ad flags that the unit tests take in pieces. "phone-offline" meets both the
// low-end and the limit rules; the limit record's delay of 90 and its banner win.
TEST(DeviceTierScenarioTest, EachProfilePlaysWithItsTiersAdSettingsAndTheFetchedValues) {
    struct Case {
        const char* profile;
        const char* tier;
        int adDelay;
        bool banner;
    } cases[] = {
        {"phone-low", "lowEnd", 60, false},
        {"phone-offline", "lowEnd+limitAds", 90, true},
        {"phone-high", "allDevices", 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // A new folder for each profile, so no value fetched or stored by the run before can stand
        // in for this one's.
        TempDir data;
        int exitCode = -1;
        std::string output = RunGame(std::string("--seconds 5 --device ") + c.profile + " --data-dir " + data.path() +
                                         " --dump " + data.file("dump.json"),
                                     exitCode);
        ASSERT_EQ(exitCode, 0) << output;
        nlohmann::json dump = ReadJson(data.file("dump.json"));
        ASSERT_FALSE(dump.is_discarded()) << output;
        EXPECT_EQ(dump["deviceTier"]["name"], c.tier);
        EXPECT_EQ(dump["deviceTier"]["adDelay"], c.adDelay);
        EXPECT_EQ(dump["deviceTier"]["show"]["banner"], c.banner);
        // Expected of all three profiles, "phone-offline" included: its name does not keep the
        // remote values from arriving.
        EXPECT_EQ(dump["remoteConfig"]["source"]["Device_Settings"], "remote");
        EXPECT_EQ(dump["remoteConfig"]["source"]["LowEndDevices"], "remote");
        EXPECT_TRUE(dump["remoteConfig"]["values"]["Device_Settings"].is_object());
    }
}

}  // namespace
