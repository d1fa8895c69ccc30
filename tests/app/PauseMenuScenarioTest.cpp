// The pause menu: the pause button opens it and the game's time stands still until it is
// resumed; its quit goes through the game's quit handler, so the store is saved where it stood.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::TempDir;

class PauseMenuScenarioTest : public ::testing::Test {
protected:
    // A returning player's store: `steps` after normal play is reached, run for `seconds`.
    json Play(json steps, double seconds) {
        json script = json::array({testing_support::PastTheTutorialStep({{"tuts", 1}})});
        for (auto& s : steps) script.push_back(s);
        int code = -1;
        json dump = testing_support::PlaySteps(script, seconds, data.path(), scratch.path(), "", output, code);
        EXPECT_EQ(code, 0) << output;
        return dump;
    }
    // The menu's entry in the dump's scene list.
    static json Menu(const json& dump) {
        for (auto& e : dump["scene"])
            if (e.contains("pauseMenu")) return e["pauseMenu"];
        return json();
    }
    static bool Shown(const json& dump, const std::string& name) {
        for (auto& e : dump["hud"])
            if (e.value("name", "") == name) return true;
        return false;
    }

    TempDir data, scratch;
    std::string output;
};

TEST_F(PauseMenuScenarioTest, TheGamesTimeStandsStillWhileTheMenuIsOpen) {
    const json dump = Play(json::array({{{"at", 2}, {"press", "PauseButton"}, {"within", 5}}}), 12);
    ASSERT_TRUE(dump.is_object()) << output;
    // 12 s of frames ran; the game's clock stopped when the menu opened.
    EXPECT_NEAR(dump["time"]["game"].get<double>(), 2.0, 0.2);
    const json menu = Menu(dump);
    ASSERT_TRUE(menu.is_object()) << "the menu is in the scene";
    EXPECT_TRUE(menu["open"].get<bool>());
    EXPECT_EQ(menu["page"], "main");
    EXPECT_EQ(menu["timeScale"].get<double>(), 0.0);
    EXPECT_TRUE(Shown(dump, "ResumeButton"));
    EXPECT_FALSE(Shown(dump, "PauseButton")) << "the pause button hides while the menu is open";
}

TEST_F(PauseMenuScenarioTest, ResumingGivesTheGameItsTimeBack) {
    // The resume waits for the menu to open (a frame later), then the clock runs on.
    const json dump = Play(json::array({{{"at", 2}, {"press", "PauseButton"}, {"within", 5}},
                                        {{"at", 2}, {"press", "SettingsButton"}, {"within", 5}},
                                        {{"at", 2}, {"press", "BackButton"}, {"within", 5}},
                                        {{"at", 2}, {"press", "ResumeButton"}, {"within", 5}}}),
                           10);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_NEAR(dump["time"]["game"].get<double>(), 10.0, 0.3) << "only the paused frames are missing";
    const json menu = Menu(dump);
    ASSERT_TRUE(menu.is_object());
    EXPECT_FALSE(menu["open"].get<bool>());
    EXPECT_EQ(menu["timeScale"].get<double>(), 1.0);
    EXPECT_TRUE(Shown(dump, "PauseButton"));
    EXPECT_FALSE(Shown(dump, "ResumeButton"));
}

TEST_F(PauseMenuScenarioTest, TheDoubleSpeedBoostWaitsWhilePausedAndGoesOnAfter) {
    // The watched ad plays from 3 s to about 8 s of real time while the game's time stands
    // still, and the boost starts a second later (4 s of game time); the menu opens at 15 s of
    // game time, 5.5 s of real time into the boost.
    auto run = [&](bool resume) {
        json steps = json::array({{{"at", 3}, {"press", "X2Button"}}, {{"at", 15}, {"press", "PauseButton"}}});
        if (resume) steps.push_back({{"at", 15}, {"press", "ResumeButton"}, {"within", 5}});
        json script = json::array({testing_support::PastTheTutorialStep()});
        for (auto& s : steps) script.push_back(s);
        int code = -1;
        TempDir folder;
        json dump = testing_support::PlaySteps(script, 20, folder.path(), scratch.path(), "--rewarded-ads watched",
                                               output, code);
        EXPECT_EQ(code, 0) << output;
        return dump;
    };
    json paused = run(false);
    ASSERT_TRUE(paused.is_object()) << output;
    EXPECT_NEAR(paused["time"]["game"].get<double>(), 15.0, 0.5) << "4 s at normal speed, 5.5 s at double, then still";
    EXPECT_EQ(Menu(paused)["timeScale"].get<double>(), 0.0);
    EXPECT_TRUE(Shown(paused, "X2Timer")) << "the boost is not over";

    json resumed = run(true);
    ASSERT_TRUE(resumed.is_object()) << output;
    EXPECT_EQ(Menu(resumed)["timeScale"].get<double>(), 2.0) << "the boost goes on after the menu";
    EXPECT_NEAR(resumed["time"]["game"].get<double>(), 26.0, 1.0) << "15 s, then 5.5 s more at double";
}

TEST_F(PauseMenuScenarioTest, QuittingFromTheMenuSavesTheStoreWhereItStood) {
    // The player walks for two seconds, pauses and quits: the run ends there and the quit
    // handler has written the player's place.
    const json dump = Play(json::array({{{"at", 0.5}, {"axis", {{"Vertical", 1}}}},
                                        {{"at", 2.5}, {"axis", {{"Vertical", 0}}}},
                                        {{"at", 3}, {"press", "PauseButton"}, {"within", 5}},
                                        {{"at", 3}, {"press", "QuitButton"}, {"within", 5}}}),
                           60);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_LT(dump["time"]["game"].get<double>(), 4.0) << "the quit ended the run";
    const json saved = ReadJson(data.file("playerFile.json"));
    ASSERT_TRUE(saved.is_object()) << output;
    const json& at = dump["player"]["position"];
    EXPECT_NEAR(saved["position"]["x"].get<double>(), at["x"].get<double>(), 0.01);
    EXPECT_NEAR(saved["position"]["z"].get<double>(), at["z"].get<double>(), 0.01);

    // The walk moved the player: the saved place is not the start's.
    TempDir other;
    int code = -1;
    std::string out;
    const json start = testing_support::PlaySteps(json::array({testing_support::PastTheTutorialStep({{"tuts", 1}})}),
                                                  0.5, other.path(), scratch.path(), "", out, code);
    ASSERT_TRUE(start.is_object()) << out;
    const json& begin = start["player"]["position"];
    EXPECT_GT(std::abs(begin["x"].get<double>() - at["x"].get<double>()) +
                  std::abs(begin["z"].get<double>() - at["z"].get<double>()),
              0.5);
}

static std::string HudText(const json& dump, const std::string& name) {
    for (auto& e : dump["hud"])
        if (e.value("name", "") == name) return e.value("text", "");
    return "";
}

TEST_F(PauseMenuScenarioTest, TheSavesPageListsTheStoresAndLeadsToTheMainMenuWithTheStoreSaved) {
    const json steps = json::array({{{"at", 0}, {"set", {{"PREF_MONEY_COUNT", 742.5}}}},
                                    {{"at", 0.5}, {"axis", {{"Vertical", 1}}}},
                                    {{"at", 2.0}, {"axis", {{"Vertical", 0}}}},
                                    {{"at", 2.5}, {"press", "PauseButton"}, {"within", 5}},
                                    {{"at", 2.5}, {"press", "SavesButton"}, {"within", 5}}});
    json dump = Play(steps, 4);
    ASSERT_TRUE(dump.is_object()) << output;
    const std::string list = HudText(dump, "SlotList");
    EXPECT_NE(list.find("Store 1"), std::string::npos) << list;
    EXPECT_NE(list.find("742.50$"), std::string::npos) << list;
    EXPECT_NE(list.find("Slot 2"), std::string::npos) << "the empty slots are listed too: " << list;

    json more = steps;
    more.push_back({{"at", 2.5}, {"press", "MainMenuButton"}, {"within", 5}});
    dump = Play(more, 5);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_EQ(dump["activeScene"], "MainMenu");
    EXPECT_NE(HudText(dump, "Slot1Button").find("742.50$"), std::string::npos) << dump["hud"].dump();
    const json saved = ReadJson(data.file("playerFile.json"));
    ASSERT_TRUE(saved.is_object());
    EXPECT_GT(std::abs(saved["position"]["z"].get<double>() - (-4.2)), 0.3) << "the walk was saved: " << saved;
}

TEST_F(PauseMenuScenarioTest, TheSettingsPageSwitchesTheGamesMusicAndKeepsIt) {
    const json dump = Play(json::array({{{"at", 1}, {"press", "PauseButton"}, {"within", 5}},
                                        {{"at", 1}, {"press", "SettingsButton"}, {"within", 5}},
                                        {{"at", 1}, {"press", "MusicToggleButton"}, {"within", 5}}}),
                           3);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_EQ(Menu(dump)["page"], "settings");
    EXPECT_EQ(dump["settings"]["music"], 1) << "the first press switches the music on, as the HUD's toggle";
    EXPECT_FALSE(Shown(dump, "MoreSettingsButton")) << "a headless run has no settings of its own";
}

}  // namespace
