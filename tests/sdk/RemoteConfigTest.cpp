// Remote-configuration values: fetched after the delay, active once activated, read back typed.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/sdk_remoteconfig.h"
#include "sdk/SdkFixture.h"

namespace {

using namespace engine;

// Follows remote values from raw text to typed reading, and from default through fetch to
// activation. The conversion test builds its values directly and needs no world, while the fixture
// test runs frames so that delayed callbacks can arrive. Fetching alone leaves the readable values
// as they were; a later Activate puts the fetched ones over the defaults and reports whether that
// changed anything. The steps of the long test build on each other, so their order matters.
class RemoteConfigTest : public testing_support::SdkTest {};

TEST(RemoteConfigValue, ReadsItsTextAsEachType) {
    struct Case {
        const char* text;
        // The whole text must be a number, apart from spaces around it: " 42 " reads as 42, but
        // "2.9 GB" gives 0.
        double asDouble;
        // Fractions are cut toward zero, so -3.7 gives -3, and 1e300 stops at INT64_MAX.
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so its exact result shows that
        // such whole numbers do not pass through a double.
        int64_t asLong;
        // Of these texts, 1 and true in either case count as true; 42 and yes do not.
        bool asBool;
    };
    for (const Case& c : {
             Case{"2.9", 2.9, 2, false},
             Case{"-3.7", -3.7, -3, false},
             Case{" 42 ", 42, 42, false},
             Case{"1e3", 1000, 1000, false},
             Case{"1", 1, 1, true},
             Case{"0", 0, 0, false},
             Case{"true", 0, 0, true},
             Case{"TRUE", 0, 0, true},
             Case{"yes", 0, 0, false},
             Case{"2.9 GB", 0, 0, false},
             Case{"", 0, 0, false},
             Case{"9007199254740993", 9007199254740992.0, 9007199254740993, false},
             Case{"1e300", 1e300, INT64_MAX, false},
         }) {
        RemoteConfigValue v(c.text, RemoteValueSource::Remote);
        EXPECT_DOUBLE_EQ(v.DoubleValue(), c.asDouble) << c.text;
        EXPECT_EQ(v.LongValue(), c.asLong) << c.text;
        EXPECT_EQ(v.BooleanValue(), c.asBool) << c.text;
    }
}

TEST_F(RemoteConfigTest, FetchedValuesAreReadOnceActivatedOverTheDefaults) {
    Configure([](sdk::SdkConfig& c) {
        auto& rc = c.Of(sdk::service::kRemoteConfig);
        // Differs from the 0.5 seconds the fixture gives the other delays, so the timing check
        // below proves that this service's own fetch delay is used.
        rc.delays = {{sdk::delay::kFetch, 0.75}};
        rc.values = {{"Device_Settings", "2.9"}, {"LowEndDevices", "true"}, {"Count", "12"}};
    });
    RemoteConfigSdk& rc = Sdk::RemoteConfig();
    bool defaultsSet = false;
    rc.SetDefaults({{"Device_Settings", "1.5"}, {"OnlyDefault", "7"}}, [&] { defaultsSet = true; });
    // World time is not negative, so -1 can stand for no answer yet.
    double fetchedAt = -1;
    // A cache life of zero makes held values stale at once, which forces a real fetch.
    rc.Fetch(std::chrono::seconds(0), [&](const FetchResult& r) {
        EXPECT_TRUE(r.completed && !r.faulted && !r.canceled);
        fetchedAt = world->realTime();
    });
    EXPECT_EQ(rc.info().lastFetchStatus, LastFetchStatus::Pending);
    ASSERT_TRUE(RunUntil([&] { return fetchedAt >= 0; }, 2.0f));
    EXPECT_TRUE(defaultsSet);
    // Answers arrive on frames, so the time may miss 0.75 by up to one frame of 1/60 second, plus
    // rounding.
    EXPECT_NEAR(fetchedAt, 0.75, 1.0 / 60.0 + 1e-6);
    EXPECT_EQ(rc.info().lastFetchStatus, LastFetchStatus::Success);
    // Fetched, not yet active.
    EXPECT_EQ(rc.GetValue("Device_Settings").source(), RemoteValueSource::Default);
    EXPECT_DOUBLE_EQ(rc.GetValue("Device_Settings").DoubleValue(), 1.5);

    int activations = 0;
    bool changed = false;
    rc.Activate([&](bool c) {
        ++activations;
        changed = c;
    });
    Run(0.1f);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(changed);
    EXPECT_DOUBLE_EQ(rc.GetValue("Device_Settings").DoubleValue(), 2.9);
    EXPECT_EQ(rc.GetValue("Device_Settings").source(), RemoteValueSource::Remote);
    EXPECT_TRUE(rc.GetValue("LowEndDevices").BooleanValue());
    EXPECT_EQ(rc.GetValue("Count").LongValue(), 12);
    // A key that was not fetched falls back to its default; one that has neither reads as empty
    // text with the Static source.
    EXPECT_EQ(rc.GetValue("OnlyDefault").LongValue(), 7);
    EXPECT_EQ(rc.GetValue("OnlyDefault").source(), RemoteValueSource::Default);
    EXPECT_EQ(rc.GetValue("Unknown").source(), RemoteValueSource::Static);
    EXPECT_EQ(rc.GetValue("Unknown").StringValue(), "");
    // Fetched and default keys are merged: Device_Settings is in both but listed once, and having
    // read Unknown above does not add it.
    std::vector<std::string> keys;
    for (auto& [k, v] : rc.AllValues()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"Count", "Device_Settings", "LowEndDevices", "OnlyDefault"}));

    // Within the cache's life the fetch answers at once; the same values change nothing.
    fetchedAt = -1;
    const double asked = world->realTime();
    rc.Fetch(std::chrono::hours(12), [&](const FetchResult& r) {
        EXPECT_TRUE(r.completed);
        fetchedAt = world->realTime();
    });
    ASSERT_TRUE(RunUntil([&] { return fetchedAt >= 0; }, 2.0f));
    // The last fetch is far younger than 12 hours, so the answer comes within a frame instead of
    // after 0.75 seconds.
    EXPECT_NEAR(fetchedAt, asked, 1.0 / 60.0 + 1e-6);
    // A fetch may go without a callback. Running one second outlasts the 0.75 delay, so the new
    // values are in before Activate.
    rc.Fetch(std::chrono::seconds(0), nullptr);
    Run(1.0f);
    rc.Activate([&](bool c) { changed = c; });
    Run(0.1f);
    // The flag is still true from the first activation, so false also proves that the second
    // callback ran.
    EXPECT_FALSE(changed);
}

}  // namespace
