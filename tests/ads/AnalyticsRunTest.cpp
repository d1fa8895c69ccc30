// What a run of the game leaves in the analytics and attribution journals of its data folder:
// consent granted before any event, the crash reporter switched on, the minute marks of the
// session in both journals, and the state dump's view of the analytics.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;

// A missing journal gives an empty list, and the false argument makes a malformed line a discarded
// value instead of an exception at this point. Callers check for emptiness before they index.
std::vector<json> Lines(const std::string& journal) {
    std::vector<json> out;
    std::ifstream in(journal);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line, nullptr, false));
    return out;
}

TEST(AnalyticsRunTest, ARunGrantsConsentFirstAndRecordsItsMinuteMarksInBothJournals) {
    // The dump goes to a folder of its own, apart from the data folder in which the game writes
    // its journals.
    TempDir data, scratch;
    // Starts nonzero, so the check below passes only if RunGame stores a zero exit code.
    int code = -1;
    const std::string output =
        RunGame("--seconds 130 --data-dir " + data.path() + " --dump " + scratch.file("dump.json"), code);
    ASSERT_EQ(code, 0) << output;

    const std::vector<json> analytics = Lines(data.file("analytics.jsonl"));
    // Stops the test here, since analytics[0] on an empty vector would be undefined behaviour.
    ASSERT_FALSE(analytics.empty());
    EXPECT_EQ(analytics[0].value("call", ""), "SetConsent") << "before any event";
    EXPECT_EQ(analytics[0]["parameters"], (json{{"AdUserData", "Granted"},
                                                {"AnalyticsStorage", "Granted"},
                                                {"AdPersonalization", "Granted"},
                                                {"AdStorage", "Granted"}}));
    std::vector<std::string> marks;
    for (const json& l : analytics) {
        const std::string name = l["parameters"].value("name", "");
        // rfind with position 0 can match only at the start, so this is a prefix test. Other
        // events of the run are left out, and the marks keep their journal order.
        if (l.value("call", "") == "LogEvent" && name.rfind("Session_", 0) == 0) marks.push_back(name);
    }
    const std::vector<std::string> expected = {"Session_1_Minutes", "Session_2_Minutes"};
    EXPECT_EQ(marks, expected) << "130 s of real time: the one- and two-minute marks";

    std::vector<std::string> sessions;
    // The attribution journal nests deeper than the analytics one: the outer parameters hold the
    // event's name, and the inner ones map SESSION to the mark's text.
    for (const json& l : Lines(data.file("attribution.jsonl")))
        if (l["parameters"].value("name", "") == "SESSION")
            sessions.push_back(l["parameters"]["parameters"]["SESSION"]);
    EXPECT_EQ(sessions, expected);

    const std::vector<json> crash = Lines(data.file("crash.jsonl"));
    ASSERT_FALSE(crash.empty());
    // Only the last entry counts, because it tells the state in which the run left crash
    // collection.
    EXPECT_EQ(crash.back()["parameters"], (json{{"collectionEnabled", true}}));

    const json dump = ReadJson(scratch.file("dump.json"));
    // Without this flag a dump that has no Ads object would skip both checks in the loop and pass.
    bool found = false;
    for (const json& o : dump["scene"]) {
        if (o.value("name", "") != "Ads") continue;
        found = true;
        EXPECT_EQ(o["analytics"], (json{{"sendAnalytics", true}, {"started", true}}));
        EXPECT_EQ(o["sessionMinutes"], 2);
    }
    EXPECT_TRUE(found) << dump["scene"].dump();
}

}  // namespace
