// What the analytics, attribution and crash stand-ins leave behind: one JSON object per call,
// appended to a file of the data folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/time.h"
#include "sdk/SdkFixture.h"

namespace {

using namespace engine;

// Makes calls on the analytics, attribution and crash services and reads back the text they leave
// in the journals of the test's data folder. The clock is pinned once the base world is up, so
// time stamps are known in advance and whole lines can be compared. Journals are read through
// Lines, which opens the file anew and so sees what is on disk at that moment. The last test swaps
// in a world without a data folder and checks for the files themselves instead.
class JournalTest : public testing_support::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // 2024-05-01 10:00:00.250 UTC
        Clock::Set(Clock::TimePoint(std::chrono::milliseconds(1714557600250)));
    }
    // The clock is reached through static calls, so the pinned time would outlast this fixture
    // unless it is handed back here.
    void TearDown() override {
        Clock::Release();
        SdkTest::TearDown();
    }
    // A file that cannot be opened gives an empty list, the same as an empty file, so this cannot
    // tell a missing journal from one without lines.
    std::vector<std::string> Lines(const std::string& journal) const {
        std::ifstream in(dir.file(journal));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

TEST_F(JournalTest, AnalyticsEventsAreJsonLinesWithTheirParametersInOrder) {
    AnalyticsSdk& a = Sdk::Analytics();
    // The explicit int64_t and std::string choose the kind of value stored: the level is written
    // as 3 without a fraction, and the quotes inside the store name come out escaped.
    a.LogEvent("level_up", {{"level", int64_t{3}}, {"cash", 12.5}, {"store", std::string("Corner \"Shop\"")}});
    a.LogEvent("tutorial_begin");
    a.SetUserProperty("tier", "low");
    a.SetAnalyticsCollectionEnabled(false);
    // Leaves no line in the expected list, while the switch before it and the consent after it do:
    // the switch holds back the event, not those two calls.
    a.LogEvent("dropped while collection is off");
    // The expected line keeps AnalyticsStorage ahead of AdStorage, so the types are not sorted by
    // name.
    a.SetConsent({{AnalyticsConsentType::AnalyticsStorage, AnalyticsConsentStatus::Granted},
                  {AnalyticsConsentType::AdStorage, AnalyticsConsentStatus::Denied}});
    const std::string time = R"("time":"2024-05-01T10:00:00.250Z","service":"analytics",)";
    EXPECT_EQ(
        Lines("analytics.jsonl"),
        (std::vector<std::string>{
            "{" + time +
                R"("call":"LogEvent","parameters":{"name":"level_up","parameters":{"level":3,"cash":12.5,"store":"Corner \"Shop\""}}})",
            "{" + time + R"("call":"LogEvent","parameters":{"name":"tutorial_begin","parameters":{}}})",
            "{" + time + R"("call":"SetUserProperty","parameters":{"name":"tier","value":"low"}})",
            "{" + time + R"("call":"SetAnalyticsCollectionEnabled","parameters":{"enabled":false}})",
            "{" + time + R"("call":"SetConsent","parameters":{"AnalyticsStorage":"Granted","AdStorage":"Denied"}})",
        }));
}

TEST_F(JournalTest, EachLineIsWrittenAtItsCallAndARestartAppends) {
    Sdk::Attribution().TrackEvent("af_level_start", {{"level", "2"}});
    // Read before a frame is run, so the line has to be on disk when TrackEvent returns. It is an
    // ASSERT because the next statement takes element 0.
    ASSERT_EQ(Lines("attribution.jsonl").size(), 1u) << "the line waits for something";
    const std::string first = Lines("attribution.jsonl")[0];
    MakeWorld();  // the game starts again on the same data folder
    // 10:00:00.250 plus 90 seconds gives the 10:01:30.250 expected below.
    Clock::Advance(std::chrono::seconds(90));
    // The currency is left untouched, so the USD checked below comes from the report's own
    // default.
    AdRevenueReport report;
    report.monetizationNetwork = "LocalAds";
    report.mediationNetwork = "local";
    report.revenue = 0.002;
    report.additionalParameters = {{"ad_format", "REWARDED_VIDEO"}};
    Sdk::Attribution().TrackAdRevenue(report);
    auto lines = Lines("attribution.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    // The restart must neither truncate nor rewrite the file: the old line stays identical and the
    // new one follows it.
    EXPECT_EQ(lines[0], first);
    // Parsed rather than compared as text, so the checks do not depend on member order or on how
    // 0.002 is printed.
    Json::Value second = Json::Value::parse(lines[1]);
    EXPECT_EQ(second["time"], "2024-05-01T10:01:30.250Z");
    EXPECT_EQ(second["call"], "TrackAdRevenue");
    EXPECT_EQ(second["parameters"]["revenue"], 0.002);
    EXPECT_EQ(second["parameters"]["currency"], "USD");
    EXPECT_EQ(second["parameters"]["additionalParameters"]["ad_format"], "REWARDED_VIDEO");
}

TEST_F(JournalTest, CrashReporterCallsAreJournaledWithTheCollectionSwitch) {
    CrashReporterSdk& c = Sdk::CrashReporter();
    EXPECT_FALSE(c.isCollectionEnabled());
    c.SetCollectionEnabled(true);
    c.Log("opening the store");
    c.RecordException("std::out_of_range", "shelf 9 of 8");
    auto lines = Lines("crash.jsonl");
    // Turning collection on is journaled too: switch, log and exception make three lines, with the
    // exception at index 2.
    ASSERT_EQ(lines.size(), 3u);
    Json::Value last = Json::Value::parse(lines[2]);
    EXPECT_EQ(last["service"], "crash");
    EXPECT_EQ(last["call"], "RecordException");
    EXPECT_EQ(last["parameters"]["type"], "std::out_of_range");
    EXPECT_EQ(last["parameters"]["message"], "shelf 9 of 8");
    EXPECT_EQ(last["parameters"]["collectionEnabled"], true);
}

TEST_F(JournalTest, AJournalIsNeverWrittenThroughALinkAndIsMadeLikeTheSaveFiles) {
    namespace fs = std::filesystem;
    testing_support::TempDir outside;
    const std::string target = outside.file("elsewhere.txt");
    {
        std::ofstream(target) << "the player's file\n";
    }
    fs::create_symlink(target, dir.file("analytics.jsonl"));
    fs::create_symlink(outside.file("not-yet.txt"), dir.file("crash.jsonl"));  // a link to nothing yet
    Debug::ClearRecorded();
    const mode_t before = ::umask(077);  // a strict umask: the journal is made as the saves are
    Sdk::Analytics().LogEvent("level_up");
    Sdk::Analytics().LogEvent("level_up");
    Sdk::CrashReporter().Log("linked");
    Sdk::Attribution().TrackEvent("af_level_start", {{"level", "2"}});
    ASSERT_TRUE(Files::WriteAllText(dir.file("gamedata.json"), "{}"));
    ::umask(before);

    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "the player's file\n");
    EXPECT_FALSE(fs::exists(outside.file("not-yet.txt")));
    EXPECT_TRUE(fs::is_symlink(dir.file("analytics.jsonl"))) << "left as it is";
    size_t refused = 0;
    for (const auto& line : Debug::Recorded())
        refused += line.text.find("could not be opened for appending (it is a symbolic link)") != std::string::npos;
    EXPECT_EQ(refused, 2u) << "once per journal";
    ASSERT_EQ(Lines("attribution.jsonl").size(), 1u);
    EXPECT_EQ(fs::status(dir.file("attribution.jsonl")).permissions(), fs::status(dir.file("gamedata.json")).permissions());
    EXPECT_EQ(fs::status(dir.file("attribution.jsonl")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(JournalTest, WithoutADataFolderNothingIsWritten) {
    // The old world is destroyed first; assigning directly would build the new one while the old
    // one still existed.
    world.reset();
    world = std::make_unique<engine::World>(engine::WorldOptions{});
    Sdk::Analytics().LogEvent("level_up");
    Sdk::Attribution().Start();
    Sdk::CrashReporter().Log("no folder");
    // Besides the test folder, this looks where a name joined to an empty folder would land: the
    // working directory, or the root if a slash is put between.
    for (const char* journal : {"analytics.jsonl", "attribution.jsonl", "crash.jsonl"}) {
        EXPECT_FALSE(std::filesystem::exists(dir.file(journal))) << journal;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / journal)) << journal;
        EXPECT_FALSE(std::filesystem::exists(std::string("/") + journal)) << journal;
    }
}

}  // namespace
