// Launches of the game as a player sees them: the splash, the first launch straight into the
// store, later ones into the main menu and from its play button into the store.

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

// Runs the game through RunGame with launch options and an optional script of timed presses, then
// judges it by the JSON dump taken at the end. The data folder lasts for a whole test, so a second
// Launch finds what the first one stored, and the order of launches decides whether the splash
// leads to the store or to the menu. Tests that need another first launch use a new TempDir and
// call RunGame themselves. The scratch folder holds scripts and dumps, apart from the game's own
// data.
class MenuScenarioTest : public ::testing::Test {
protected:
    // One launch on the test's data folder; the dump taken at its end.
    json Launch(const std::string& args, const json& steps = json::array()) {
        std::string script;
        if (!steps.empty()) {
            WriteText(scratch.file("steps.json"), steps.dump());
            script = " --script " + scratch.file("steps.json");
        }
        // Starts at -1, so a run that never sets the exit code also fails the check. The check is
        // an EXPECT because gtest's ASSERT macros can't be used in a function that returns a
        // value.
        int code = -1;
        output = RunGame(args + " --data-dir " + data.path() + " --dump " + scratch.file("dump.json") + script, code);
        EXPECT_EQ(code, 0) << output;
        return ReadJson(scratch.file("dump.json"));
    }
    // A launch that ended before the setting was stored has no such key; it then reads as 0.
    static int FirstActive(const json& dump) { return dump["settings"].value("firstactive", 0); }

    TempDir data, scratch;
    std::string output;
};

TEST_F(MenuScenarioTest, TheFirstLaunchShowsTheSplashThenGoesStraightIntoTheStore) {
    json early = Launch("--launch full --seconds 4");
    EXPECT_EQ(early["activeScene"], "Splash");
    EXPECT_EQ(FirstActive(early), 0);

    // A fresh folder: the first launch once more, past the splash's wait.
    TempDir fresh;
    int code = -1;
    output =
        RunGame("--launch full --seconds 6 --data-dir " + fresh.path() + " --dump " + scratch.file("d.json"), code);
    ASSERT_EQ(code, 0) << output;
    json dump = ReadJson(scratch.file("d.json"));
    EXPECT_EQ(dump["activeScene"], "GamePlay");
    EXPECT_EQ(FirstActive(dump), 1);
}

TEST_F(MenuScenarioTest, LaterLaunchesShowTheMainMenuWhosePlayButtonLeadsIntoTheStore) {
    // This launch must come first: it leaves firstactive at 1 in the data folder, which sends the
    // launches below to the menu.
    ASSERT_EQ(Launch("--launch full --seconds 6")["activeScene"], "GamePlay");

    json menu = Launch("--launch full --seconds 8");
    EXPECT_EQ(menu["activeScene"], "MainMenu") << "the menu waits for the player";

    json played = Launch("--launch full --seconds 12", json::array({{{"at", 6}, {"press", "PlayButton"}}}));
    EXPECT_EQ(played["activeScene"], "GamePlay");

    // The run ends 2 s after the press, inside the overlay's 2.5 s; the launch above left 6 s and
    // so reached the store.
    json early = Launch("--launch full --seconds 8", json::array({{{"at", 6}, {"press", "PlayButton"}}}));
    EXPECT_EQ(early["activeScene"], "MainMenu") << "the loading overlay shows for 2.5 s before the store";
}

TEST_F(MenuScenarioTest, AQuickLaunchPassesTheSplashAndTheMenuAtOnce) {
    // The first pass starts on an empty folder, the second on one where firstactive is already 1;
    // both must end in the store.
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        json dump = Launch("--seconds 1");
        EXPECT_EQ(dump["activeScene"], "GamePlay");
        EXPECT_EQ(FirstActive(dump), 1);
    }
}

TEST_F(MenuScenarioTest, StartingInALaterSceneFindsTheFirstLaunchDone) {
    struct Case {
        const char* scene;
        int firstActive;
    };
    // Each case gets its own folder, otherwise the 1 stored by an earlier case would still be
    // there when Splash expects 0.
    for (const Case& c : {Case{"MainMenu", 1}, Case{"GamePlay", 1}, Case{"Splash", 0}}) {
        SCOPED_TRACE(c.scene);
        TempDir fresh;
        int code = -1;
        output = RunGame(std::string("--launch full --seconds 1 --scene ") + c.scene + " --data-dir " + fresh.path() +
                             " --dump " + scratch.file("d.json"),
                         code);
        ASSERT_EQ(code, 0) << output;
        json dump = ReadJson(scratch.file("d.json"));
        EXPECT_EQ(dump["activeScene"], c.scene);
        EXPECT_EQ(FirstActive(dump), c.firstActive);
    }
}

TEST_F(MenuScenarioTest, ContinuingAfterTheDaysEndAsksForAReview) {
    // A game saved at nine in the evening: the day can be ended at once.
    WriteText(data.file("playerFile.json"),
              R"({"position": {"x": 0, "y": 0, "z": 0}, "hours": 21, "minutes": 0, "days": 1})");
    json before = Launch("--seconds 2", json::array({testing_support::PastTheTutorialStep()}));
    EXPECT_EQ(before["review"]["requested"], 0);
    json dump = Launch("--seconds 8", json::array({testing_support::PastTheTutorialStep(),
                                                   {{"at", 1.0}, {"press", "DayEndButton"}},
                                                   {{"at", 1.5}, {"press", "ContinueButton"}}}));
    EXPECT_EQ(dump["review"]["requested"], 1);
    EXPECT_EQ(dump["review"]["last"], "ended") << "the local review service lets the flow end";
}

}  // namespace
