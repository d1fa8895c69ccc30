// In normal play the game asks for an interstitial every 120 s; the first one goes up once that
// time has passed, is recorded as an ad event, and the dump tells its pacing.

#include <gtest/gtest.h>

#include <algorithm>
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
using testing_support::WriteText;

// Plays the game for a fixed number of seconds with a small script, then checks the two records it
// leaves: the JSON dump and the analytics journal. EventNames reads the journal one JSON document
// per line, passing over lines that do not parse or are not LogEvent calls, and Count tallies one
// name in the result. The test holds both records to the same number, so an ad shown without its
// event fails, and so does an event without its ad.
std::vector<std::string> EventNames(const std::string& journal) {
    std::vector<std::string> names;
    std::ifstream in(journal);
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.value("call", "") == "LogEvent") names.push_back(j["parameters"].value("name", ""));
    }
    return names;
}

int Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

TEST(InterstitialScenarioTest, AnInterstitialShowsAfterItsPacingTimeOutsideTheTutorial) {
    struct Case {
        double seconds;
        // The two runs stand on either side of the 120 s request: 100 s ends before it, 125 s just
        // after.
        int shown;
    } cases[] = {{100, 0}, {125, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        TempDir data, scratch;
        WriteText(scratch.file("scenario.json"), R"([{"at": 0, "set": {"tutsDone": 1}}])");
        // Starts at a failing value, so the check below cannot pass on a code that was never set.
        int code = -1;
        std::string output =
            RunGame("--seconds " + std::to_string(c.seconds) + " --step 0.05 --data-dir " + data.path() + " --dump " +
                        scratch.file("dump.json") + " --script " + scratch.file("scenario.json"),
                    code);
        ASSERT_EQ(code, 0) << output;
        json dump = ReadJson(scratch.file("dump.json"));
        ASSERT_TRUE(dump.contains("ads")) << output;
        const json& interstitial = dump["ads"]["interstitial"];
        EXPECT_EQ(interstitial["shown"], c.shown);
        EXPECT_EQ(Count(EventNames(data.file("analytics.jsonl")), "ad_interstitial"), c.shown);
        EXPECT_EQ(interstitial["retryAttempt"], 0);
        // The run may end with the ad still up or just closed, so either state is accepted.
        if (c.shown) {
            EXPECT_TRUE(interstitial["onScreen"].get<bool>() || interstitial["secondsUntilAllowed"].get<double>() > 0)
                << "up now, or closed and the interval restarted";
        } else {
            EXPECT_TRUE(interstitial["loaded"].get<bool>()) << "loaded and waiting for the game's request";
        }
    }
}

}  // namespace
