// The desktop as a player meets it, against a headless run of the same scenario: no forced ads
// until the player turns them on, and the keys walking from the tutorial's first step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::TempDir;
using testing_support::WriteText;

// The game run as `front` says: "desktop" offscreen (a small screenshot run), "headless" without
// a window. Its output and exit code.
std::string RunAs(const std::string& front, const std::string& args, int& code) {
    std::string cmd = "SDL_AUDIODRIVER=dummy " + std::string(STORE_BINARY) + " " + args;
    if (front == "headless") cmd += " --headless";
    return testing_support::RunCommand(cmd, code);
}

// The analytics events the ad layer sends for forced ads shown.
int ForcedAdEvents(const std::string& journal) {
    int n = 0;
    std::ifstream in(journal);
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        if (!j.is_object() || j.value("call", "") != "LogEvent") continue;
        const std::string name = j["parameters"].value("name", "");
        if (name == "ad_interstitial" || name == "ad_banner" || name == "ad_adaptive_banner" || name == "ad_app_open")
            ++n;
    }
    return n;
}

bool HudText(const json& dump, const std::string& text) {
    for (auto& e : dump["hud"])
        if (e.value("text", "") == text) return true;
    return false;
}

class DesktopPlayScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the desktop runs need a display";
    }

    // Plays `steps` for `seconds` as `front` on the data folder; returns the dump.
    json Play(const std::string& front, const json& steps, double seconds, const std::string& dataDir,
              const std::string& more = "") {
        WriteText(scratch.file("steps.json"), steps.dump());
        std::string args = "--seconds " + std::to_string(seconds) + " --step 0.05 --data-dir " + dataDir +
                           " --script " + scratch.file("steps.json") + " --dump " + scratch.file("dump.json") + " " +
                           more;
        if (front == "desktop") args += " --width 320 --height 180 --screenshot " + scratch.file("shot.png");
        int code = -1;
        output = RunAs(front, args, code);
        EXPECT_EQ(code, 0) << output;
        return ReadJson(scratch.file("dump.json"));
    }

    TempDir scratch;
    std::string output;
};

// Two minutes and more of a returning player's store (an interstitial is asked for at 120 s, the
// banner at the start) and a first launch through its intro (a banner and an interstitial at its
// end): the desktop shows none of them until the player turns them on, a choice later runs keep;
// a headless run does as stored, as a phone does, unless told --no-ads.
TEST_F(DesktopPlayScenarioTest, ForcedAdsStayOffOnTheDesktopUntilThePlayerTurnsThemOn) {
    const json store = json::array({testing_support::PastTheTutorialStep()});
    const json firstLaunch = json::array();
    struct Case {
        const char* what;
        const char* front;
        const json& steps;
        double seconds;
        std::vector<std::string> runs;  // the flags of each run, one after another on one data folder
                                        // (the runs before the last are one second long)
        bool shown;                     // forced ads in the last run
        int stored;                     // "ADS_KEY" after it
    } cases[] = {
        {"desktop store", "desktop", store, 125, {""}, false, 0},
        {"desktop first launch", "desktop", firstLaunch, 75, {"--launch full"}, false, 0},
        {"desktop, turned on", "desktop", store, 125, {"--ads"}, true, 1},
        {"desktop, turned on in an earlier run", "desktop", store, 125, {"--ads", ""}, true, 1},
        {"desktop first launch, turned on", "desktop", firstLaunch, 75, {"--launch full --ads"}, true, 1},
        {"headless store", "headless", store, 125, {""}, true, 1},
        {"headless store, --no-ads", "headless", store, 125, {"--no-ads"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data;
        json dump;
        for (size_t i = 0; i < c.runs.size(); ++i) {
            std::remove(data.file("analytics.jsonl").c_str());
            dump = Play(c.front, c.steps, i + 1 < c.runs.size() ? 1.0 : c.seconds, data.path(), c.runs[i]);
        }
        ASSERT_TRUE(dump.is_object()) << output;
        const int events = ForcedAdEvents(data.file("analytics.jsonl"));
        if (c.shown)
            EXPECT_GT(events, 0) << "banners and interstitials are shown";
        else
            EXPECT_EQ(events, 0) << "no banner, interstitial or app-open ad";
        EXPECT_EQ(dump["settings"].value("ADS_KEY", 1), c.stored);
    }
}

// Right after the welcome panel of a first launch: on the desktop W walks at once and the hint
// names the mouse; headless (the touch screen) the joystick waits for the look hint's drag.
TEST_F(DesktopPlayScenarioTest, OnTheDesktopTheKeysWalkRightAfterTheWelcomePanel) {
    const json welcome = json::array({{{"at", 1}, {"press", "SkipButton"}, {"within", 10}},
                                      {{"at", 2}, {"press", "SecondSkipButton"}, {"within", 10}},
                                      {{"at", 3}, {"press", "StartButton"}, {"within", 10}}});
    json walk = welcome;
    walk.push_back({{"at", 3.1}, {"axis", {{"Horizontal", 0}, {"Vertical", 1}}}});
    walk.push_back({{"at", 4.1}, {"axis", {{"Horizontal", 0}, {"Vertical", 0}}}});
    struct Case {
        const char* front;
        bool walks;
        const char* lookHint;
    } cases[] = {{"desktop", true, "hold the right mouse button and move to look around"},
                 {"headless", false, "drag here to look around"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.front);
        TempDir stillData, walkData;
        json still = Play(c.front, welcome, 30, stillData.path(), "--rewarded-ads watched");
        ASSERT_TRUE(still.is_object()) << output;
        EXPECT_TRUE(HudText(still, c.lookHint)) << still["hud"].dump();
        json walked = Play(c.front, walk, 30, walkData.path(), "--rewarded-ads watched");
        ASSERT_TRUE(walked.is_object()) << output;
        const float moved =
            std::abs(walked["player"]["position"]["z"].get<float>() - still["player"]["position"]["z"].get<float>());
        if (c.walks) {
            EXPECT_GT(moved, 3.0f) << "a second of W at 5 m/s";
            EXPECT_FALSE(HudText(walked, c.lookHint)) << "walking ended the look hint";
        } else {
            EXPECT_LT(moved, 0.01f) << "the touch screen's joystick is hidden until the view is dragged";
            EXPECT_TRUE(HudText(walked, c.lookHint));
        }
    }
}

}  // namespace
