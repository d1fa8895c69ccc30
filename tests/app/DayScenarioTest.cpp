// The day through the game binary: the clock reaching 21:00, the day-end button, the summary of
// the day's accounts, a restart at night and the next day at 07:00; and one whole day of play.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

class DayScenarioTest : public ::testing::Test {
protected:
    // Runs the game on the data folder with these steps after the one that puts it in normal play.
    json Play(double seconds, const json& steps = json::array(), const char* step = "0.05") {
        json script = json::array({testing_support::PastTheTutorialStep()});
        for (auto& s : steps) script.push_back(s);
        WriteText(scratch.file("scenario.json"), script.dump());
        int code = -1;
        output =
            RunGame("--check --seconds " + std::to_string(seconds) + " --step " + step + " --data-dir " + data.path() +
                        " --dump " + scratch.file("dump.json") + " --script " + scratch.file("scenario.json"),
                    code);
        EXPECT_EQ(code, 0) << "every press found its button shown\n" << output;
        return ReadJson(scratch.file("dump.json"));
    }
    // The saved clock set to the hour and minutes, as a game saved then would leave it.
    void SavedClock(int hours, int minutes) {
        WriteText(data.file("playerFile.json"), R"({"position": {"x": 0, "y": 0, "z": 0}, "hours": )" +
                                                    std::to_string(hours) + R"(, "minutes": )" +
                                                    std::to_string(minutes) + R"(, "days": 1})");
    }
    static json Clock(const json& dump) {
        for (auto& o : dump["scene"])
            if (o.contains("clock")) return o;
        return json();
    }
    static const json* Sign(const json& dump) {
        for (auto& o : dump["scene"])
            if (o.value("name", "") == "Sign") return &o;
        return nullptr;
    }
    // The text of the first shown HUD element of that name, or null when none is shown.
    static json Hud(const json& dump, const std::string& name) {
        for (auto& e : dump["hud"])
            if (e.value("name", "") == name) return e.value("text", json(""));
        return json();
    }

    TempDir data, scratch;
    std::string output;
};

TEST_F(DayScenarioTest, NineOClockEndsTheDayWithItsAccountsAndContinuingStartsDayTwo) {
    Play(0.1);  // a returning player's store
    SavedClock(20, 58);
    // Opening the store shortly before nine (the run ends before the clock reaches it).
    json open = Play(1.8, json::array({{{"at", 0}, {"set", {{"amountused", 120}, {"productsselling", 95}}}},
                                       {{"at", 1.5}, {"aim", "Sign"}},
                                       {{"at", 1.6}, {"press", "InteractButton"}}}));
    ASSERT_NE(Sign(open), nullptr);
    EXPECT_EQ((*Sign(open))["open"], true) << "the store was opened before nightfall";
    SavedClock(20, 58);
    json night = Play(3.5, json::array({{{"at", 1.5}, {"aim", "Sign"}},
                                        {{"at", 1.6}, {"press", "InteractButton"}},
                                        {{"at", 3.0}, {"press", "DayEndButton"}}}));
    ASSERT_NE(Sign(night), nullptr);
    EXPECT_EQ((*Sign(night))["open"], false) << "the day end closes the store";
    json state = Clock(night);
    ASSERT_TRUE(state.is_object()) << night.dump();
    EXPECT_EQ(state["clock"],
              (json{{"hours", 21}, {"minutes", 0}, {"day", 1}, {"running", false}, {"timeOfDay", "night"}}));
    EXPECT_EQ(state["accounts"], (json{{"amountused", 120.0}, {"productsselling", 95.0}}));
    EXPECT_EQ(Hud(night, "ClockText"), "21:00");
    EXPECT_EQ(Hud(night, "AmountSpend"), "120");
    EXPECT_EQ(Hud(night, "ProductSelling"), "95");
    EXPECT_EQ(Hud(night, "Profit"), "0");
    EXPECT_EQ(Hud(night, "Loss"), "25");
    EXPECT_EQ(Hud(night, "AmountRemaining"), "100");
    EXPECT_EQ(Hud(night, "Hint"), "") << "the first day end points at its button";
    EXPECT_EQ(night["settings"]["endday1"], 1);

    // Restarted at night the clock stays stopped and the day can still be ended.
    json morning =
        Play(2.0, json::array({{{"at", 1.0}, {"press", "DayEndButton"}}, {{"at", 1.5}, {"press", "ContinueButton"}}}));
    state = Clock(morning);
    ASSERT_TRUE(state.is_object()) << morning.dump();
    EXPECT_EQ(state["clock"],
              (json{{"hours", 7}, {"minutes", 0}, {"day", 2}, {"running", true}, {"timeOfDay", "day"}}));
    EXPECT_EQ(state["accounts"], (json{{"amountused", 0.0}, {"productsselling", 0.0}}));
    EXPECT_EQ(Hud(morning, "ClockText"), "07:00");
    EXPECT_EQ(Hud(morning, "DayText"), "2");
    EXPECT_TRUE(Hud(morning, "DayEndPanel").is_null()) << "the continue button hides the summary";
    EXPECT_TRUE(Hud(morning, "DayEndButton").is_null());
    EXPECT_EQ(morning["settings"]["daycounter"], 2);
    EXPECT_EQ(morning["files"]["playerFile.json"]["hours"], 7.0);
}

// The day's amounts as nine 0.99 boxes bought one by one leave them, and the next day begun at once.
TEST_F(DayScenarioTest, TheSummaryReadsToTheCentAndTheNextDaysNoticeStaysWhenItIsClosedAtOnce) {
    Play(0.1);
    SavedClock(20, 58);
    json summary = Play(
        3.0, json::array({{{"at", 0},
                           {"set", {{"amountused", 8.909999}, {"productsselling", 0}, {"PREF_MONEY_COUNT", 82.17999}}}},
                          {{"at", 1.0}, {"press", "DayEndButton"}, {"within", 90}}}));
    EXPECT_EQ(Hud(summary, "AmountSpend"), "8.91");
    EXPECT_EQ(Hud(summary, "Loss"), "8.91");
    EXPECT_EQ(Hud(summary, "AmountRemaining"), "82.18");

    SavedClock(20, 58);
    json morning = Play(7.0, json::array({{{"at", 1.0}, {"press", "DayEndButton"}, {"within", 90}},
                                          {{"at", 1.3}, {"press", "ContinueButton"}}}));
    EXPECT_EQ(Hud(morning, "DayText"), "2");
    EXPECT_EQ(Hud(morning, "InformationText"), "open the store") << "five seconds into the new day";
}

TEST_F(DayScenarioTest, AWholeDayFromSevenReachesNineOClockAfterAbout840Seconds) {
    // A save at 835 s is kept as the backup by the quit save at the end. Interstitials are off:
    // the game's time stands still under each one, and the day is counted in game time.
    json dump =
        Play(841, json::array({{{"at", 0}, {"set", {{"ADS_KEY", 0}}}}, {{"at", 835}, {"save", true}}}), "0.0166666667");
    json state = Clock(dump);
    ASSERT_TRUE(state.is_object()) << dump.dump();
    EXPECT_EQ(state["clock"]["hours"], 21);
    EXPECT_EQ(state["clock"]["running"], false);
    EXPECT_EQ(Hud(dump, "DayEndButton"), "End Day");
    json before = ReadJson(data.file("playerFile.json.bak"));
    ASSERT_TRUE(before.is_object());
    EXPECT_EQ(before["hours"], 20.0) << "still day five seconds before 840";
    EXPECT_GT(before["minutes"].get<double>(), 54.0);
}

}  // namespace
