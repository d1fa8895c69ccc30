// The double-speed offer: a watched rewarded ad makes the game run twice as fast for five minutes
// of game time, counted down on the HUD, then the offer comes back; an ad closed early changes nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;

class DoubleSpeedScenarioTest : public ::testing::Test {
protected:
    // A returning player presses the offer 3 s in; the run lasts `seconds` of real time.
    // Interstitials are off ("ADS_KEY" 0; rewarded offers stay), so that the only ad that holds
    // the game's time is the offer's own.
    json Play(double seconds, const std::string& rewardedAds) {
        const json script =
            json::array({testing_support::PastTheTutorialStep({{"ADS_KEY", 0}}), {{"at", 3}, {"press", "X2Button"}}});
        TempDir data;
        int code = -1;
        json dump = testing_support::PlaySteps(script, seconds, data.path(), scratch.path(),
                                               "--rewarded-ads " + rewardedAds, output, code);
        EXPECT_EQ(code, 0) << output;
        return dump;
    }
    static const json* Hud(const json& dump, const std::string& name) {
        for (auto& e : dump["hud"])
            if (e.value("name", "") == name) return &e;
        return nullptr;
    }
    // "mm:ss" as seconds; -1 when it is not that form.
    static int Seconds(const std::string& text) {
        int m = -1, s = -1;
        return std::sscanf(text.c_str(), "%d:%d", &m, &s) == 2 ? m * 60 + s : -1;
    }

    TempDir scratch;
    std::string output;
};

TEST_F(DoubleSpeedScenarioTest, AWatchedAdRunsTheGameTwiceAsFastForFiveMinutesOfGameTime) {
    // The ad plays from 3 s to about 8 s, the game's time standing still under it, and the
    // boost starts a second later: 11 real seconds on, 22 s of game time have gone from its
    // five minutes.
    json dump = Play(20, "watched");
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_NEAR(dump["time"]["game"].get<double>(), 26.0, 1.0)
        << "3 s and 1 s at normal speed around the ad, then 11 s at double";
    EXPECT_EQ(Hud(dump, "X2Button"), nullptr) << "the offer is hidden while the boost runs";
    const json* timer = Hud(dump, "X2Timer");
    ASSERT_NE(timer, nullptr);
    const int left = Seconds(timer->value("text", ""));
    EXPECT_GE(left, 270);
    EXPECT_LE(left, 285);

    // 150 real seconds after it began, the boost is over and the game runs at normal speed.
    dump = Play(170, "watched");
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_NEAR(dump["time"]["game"].get<double>(), 4.0 + 300.0 + 11.0, 1.5);
    EXPECT_NE(Hud(dump, "X2Button"), nullptr) << "the offer is back";
    EXPECT_EQ(Hud(dump, "X2Timer"), nullptr);
}

TEST_F(DoubleSpeedScenarioTest, AnAdClosedEarlyLeavesTheSpeedAndTheOffer) {
    json dump = Play(20, "closed");
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_NEAR(dump["time"]["game"].get<double>(), 20.0, 0.1);
    EXPECT_NE(Hud(dump, "X2Button"), nullptr);
    EXPECT_EQ(Hud(dump, "X2Timer"), nullptr);
}

}  // namespace
