// The guided first game through the game binary, from a fresh data folder: the intro videos,
// the welcome pictures, the tutorial box shelved, the empty box thrown away, the price set, the
// store opened, three customers served for cash, the computer's order hurried for energy and
// normal play. A game closed half way resumes soundly, and the store stays locked until each
// step opens its part.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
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

const std::string kTutorialScript = std::string(STORE_SOURCE_DIR) + "/tests/app/tutorial.json";

std::vector<const json*> Named(const json& dump, const std::string& name) {
    std::vector<const json*> out;
    for (auto& o : dump["scene"])
        if (o.value("name", "") == name) out.push_back(&o);
    return out;
}

bool HudShows(const json& dump, const std::string& name) {
    for (auto& e : dump["hud"])
        if (e.value("name", "") == name) return true;
    return false;
}

std::string Notice(const json& dump) {
    for (auto& e : dump["hud"])
        if (e.value("name", "") == "InformationText") return e.value("text", "");
    return "";
}

// The ad layer's own events: one per ad shown ("ad_rewarded"), paid impressions ("ad_impression")
// and the session's minute marks ("Session_1_Minutes").
bool OfTheAdLayer(const std::string& name) {
    return name.rfind("ad_", 0) == 0 || name.rfind("Session_", 0) == 0;
}

// The analytics events in the order the service received them: the game's own, or with
// `adLayer` the ad layer's.
std::vector<std::string> Events(const std::string& journal, bool adLayer = false) {
    std::vector<std::string> names;
    std::ifstream in(journal);
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        if (!j.is_object() || j.value("call", "") != "LogEvent") continue;
        std::string name = j["parameters"].value("name", "");
        if (OfTheAdLayer(name) == adLayer) names.push_back(std::move(name));
    }
    return names;
}

// The events of the full-screen rewarded ads: each one shown and each paid impression (the
// banner's own events left out).
std::vector<std::string> RewardedAdEvents(const std::string& journal) {
    std::vector<std::string> names;
    for (std::string& name : Events(journal, true))
        if (name == "ad_rewarded" || name == "ad_impression") names.push_back(std::move(name));
    return names;
}

class TutorialScenarioTest : public ::testing::Test {
protected:
    // `seconds` < 0: the run's length is left to the game.
    json Run(const std::string& script, double seconds, int expectedCode = 0) {
        int code = -1;
        const std::string length = seconds < 0 ? "" : " --seconds " + std::to_string(seconds);
        const std::string ads = rewardedAds.empty() ? "" : "--rewarded-ads " + rewardedAds + " ";
        output = RunGame("--check " + ads + length + " --data-dir " + dir + " --dump " + scratch.file("dump.json") +
                             " --script " + script,
                         code);
        EXPECT_EQ(code, expectedCode) << output;
        return ReadJson(scratch.file("dump.json"));
    }
    json RunSteps(const json& steps, double seconds, int expectedCode = 0) {
        WriteText(scratch.file("scenario.json"), steps.dump());
        return Run(scratch.file("scenario.json"), seconds, expectedCode);
    }
    // The first steps of the tutorial script: the videos watched, the welcome pictures closed,
    // the drag hint swept away; with `untilStep` the script is cut before that step.
    static json TutorialSteps(size_t untilStep) {
        std::ifstream in(kTutorialScript);
        json all = json::parse(in);
        json out = json::array();
        for (size_t i = 0; i < untilStep && i < all.size(); ++i) out.push_back(all[i]);
        return out;
    }
    // The scenario time of the tutorial script's step `index`.
    static double AtOf(size_t index) {
        std::ifstream in(kTutorialScript);
        json all = json::parse(in);
        return index < all.size() ? all[index]["at"].get<double>() : 0.0;
    }
    // The index of the first step of the tutorial script that does `action` with `value`.
    static size_t StepOf(const std::string& action, const json& value) {
        std::ifstream in(kTutorialScript);
        json all = json::parse(in);
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].contains(action) && all[i][action] == value) return i;
        ADD_FAILURE() << "the tutorial script has no " << action << " " << value;
        return all.size();
    }

    TempDir data, other, scratch;
    std::string dir = data.path();
    // Empty: the rewarded ads end as data/sdk.json says (watched to the end).
    std::string rewardedAds;
    std::string output;
};

TEST_F(TutorialScenarioTest, TheWholeTutorialPlaysFromAFreshDataFolderToNormalPlay) {
    // Without --seconds: the run lasts until the script's quit, however long its waits.
    json dump = Run(kTutorialScript, -1);
    ASSERT_TRUE(dump.is_object()) << output;
    const json& s = dump["settings"];
    EXPECT_EQ(s.value("tuts", 0), 1) << "the tutorial ended";
    EXPECT_EQ(s.value("tutsDone", 0), 1) << "the store was opened in it";
    // Nine products at the catalogue's 2.00 each, paid in cash by three customers.
    EXPECT_NEAR(s.value("productsselling", 0.0), 18.0, 0.01) << "the tutorial's sale is booked";
    // 100 to start, 18 taken, one box of nine at 1.20 ordered.
    EXPECT_NEAR(s.value("PREF_MONEY_COUNT", 0.0), 100.0 + 18.0 - 9 * 1.2, 0.01);
    EXPECT_EQ(s.value("energy", 0), 98) << "the delivery was hurried for two energy";

    // The hurried box stands at the box drop point.
    bool atDrop = false;
    for (const json* box : Named(dump, "Box(Clone)")) {
        const json& p = (*box)["position"];
        atDrop |= std::fabs(p["x"].get<double>() - -3.5) < 0.3 && std::fabs(p["z"].get<double>() - -8.6) < 0.3 &&
                  (*box)["products"].size() == 9 && (*box)["product"] == "BBQ Pringles1";
    }
    EXPECT_TRUE(atDrop) << dump["scene"].dump();
    EXPECT_TRUE(Named(dump, "Tutorial Box").empty()) << "the tutorial's box went into the bin";
    EXPECT_TRUE(HudShows(dump, "StoreBasketButton")) << "normal play's HUD is back";
    EXPECT_TRUE(HudShows(dump, "MoneyText"));
    EXPECT_FALSE(HudShows(dump, "TutorialBox")) << "the tutorial's hint is gone";

    const std::vector<std::string> expected = {
        "videoOne_skipped",   "videoTwo_skipped",   "Tutorial_Box_Picked",    "Tutorial_Box_Throw",
        "Tutorial_Set_Price", "Tutorial_Shop_Open", "Tutorial_Counter_Leave", "Tutorial_Complete_PulseEvent"};
    EXPECT_EQ(Events(data.file("analytics.jsonl")), expected);
}

// Each step of the way is announced; the hint stays small and out of the middle of the view.
TEST_F(TutorialScenarioTest, EachStepOfTheWayIsAnnouncedInTheNotice) {
    struct Case {
        const char* action;
        json value;
        const char* notice;
    } cases[] = {
        // Cut just before the step: the notice the player reads then.
        {"aim", "Tutorial Box", "pick the box"},
        {"press", "OpenBoxButton", "follow path go to rack"},
        {"aim", "Trash Bin/Body", "follow path go to trash"},
        {"aim", "Rack Small/Levels/Shelf 1", "go back to rack and set price"},
        {"aim", "Sign", "open the shop"},
        {"aim", "Counter", "go to counter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        const size_t cut = StepOf(c.action, c.value);
        json steps = TutorialSteps(cut);
        // The run ends when the cut step would have run (the scenario's clock stands still
        // while a step waits, so this is the moment of the game the full run reaches it).
        steps.push_back({{"at", AtOf(cut)}, {"quit", true}});
        json dump = RunSteps(steps, 600);
        ASSERT_TRUE(dump.is_object()) << output;
        EXPECT_EQ(Notice(dump), c.notice);
        EXPECT_TRUE(HudShows(dump, "TutorialBox"));
    }
}

// A step's notice stays until the step is done: the computer closed without an order gives the
// computer's step back.
TEST_F(TutorialScenarioTest, TheStepsNoticeStaysUntilTheStepIsDone) {
    const size_t buy = StepOf("press", "BuyButton");
    json steps = TutorialSteps(buy);
    const double at = AtOf(buy);
    steps.push_back({{"at", at}, {"press", "ComputerPanel/CloseButton"}});
    steps.push_back({{"at", at + 40}, {"quit", true}});
    json closed = RunSteps(steps, 900);
    ASSERT_TRUE(closed.is_object()) << output;
    EXPECT_NE(closed["settings"].value("tuts", 0), 1) << "still in the tutorial";
    EXPECT_TRUE(HudShows(closed, "Information"));
    EXPECT_EQ(Notice(closed), "go to computer for shop") << "forty seconds after closing the computer";
}

// The intro took the joystick away: sweeping the view brings it back with the hint to walk, and
// a short walk sends the hint away (while it shows, the box does not offer itself).
TEST_F(TutorialScenarioTest, AfterTheDragHintThePlayerCanWalkAndTheWalkHintGoesOnceWalked) {
    const size_t walk = StepOf("axis", json{{"Horizontal", 0}, {"Vertical", 0.3}});
    json steps = TutorialSteps(walk);
    steps.push_back({{"at", AtOf(walk)}, {"quit", true}});
    json before = RunSteps(steps, 600);
    ASSERT_TRUE(before.is_object()) << output;
    EXPECT_FALSE(HudShows(before, "DragHint"));
    EXPECT_TRUE(HudShows(before, "Joystick")) << "the player can walk";
    EXPECT_TRUE(HudShows(before, "MoveHint"));

    const size_t aim = StepOf("aim", "Tutorial Box");
    steps = TutorialSteps(aim);
    steps.push_back({{"at", AtOf(aim)}, {"quit", true}});
    json after = RunSteps(steps, 600);
    ASSERT_TRUE(after.is_object()) << output;
    EXPECT_FALSE(HudShows(after, "MoveHint")) << "walked a moment";
    EXPECT_TRUE(HudShows(after, "Joystick"));
    EXPECT_NE(after["player"]["position"], before["player"]["position"]) << "the stick moved the player";
}

// Each intro video can be skipped through a rewarded ad once its skip button shows; an ad
// closed early, or none to show, skips nothing.
TEST_F(TutorialScenarioTest, TheIntroVideosAreSkippedThroughAWatchedAdOnly) {
    const json steps = json::array({{{"at", 1}, {"press", "SkipButton"}, {"within", 10}},
                                    {{"at", 2}, {"press", "SecondSkipButton"}, {"within", 10}},
                                    {{"at", 3}, {"press", "StartButton"}, {"within", 10}},
                                    {{"at", 4}, {"quit", true}}});
    struct Case {
        const char* answer;
        bool skipped;
    } cases[] = {{"watched", true}, {"closed", false}, {"none", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        rewardedAds = c.answer;
        TempDir fresh;
        dir = fresh.path();
        // Closed early, the first skip leaves the first video playing: the run ends 4 s on.
        const json closedSteps = json::array({steps[0], {{"at", 5}, {"quit", true}}});
        json dump = RunSteps(c.skipped ? steps : closedSteps, 100);
        ASSERT_TRUE(dump.is_object()) << output;
        if (c.skipped) {
            // Skip buttons at 5 s each and a 5 s ad: the welcome well before the 58 s of both videos.
            EXPECT_LT(dump["time"]["game"].get<double>(), 30.0);
            EXPECT_EQ(Notice(dump), "pick the box");
            EXPECT_EQ(Events(fresh.file("analytics.jsonl")),
                      (std::vector<std::string>{"videoOne_skipped", "videoTwo_skipped"}));
            EXPECT_EQ(RewardedAdEvents(fresh.file("analytics.jsonl")),
                      (std::vector<std::string>{"ad_rewarded", "ad_impression", "ad_rewarded", "ad_impression"}))
                << "each ad shown, and paid for";
        } else {
            EXPECT_EQ(dump["settings"].value("firstTuts", 0), 0) << "still in the first video";
            EXPECT_TRUE(Events(fresh.file("analytics.jsonl")).empty());
            // Closed early, the ad was still shown and paid for; with none to show, nothing was.
            const std::vector<std::string> shown = {"ad_rewarded", "ad_impression"};
            EXPECT_EQ(RewardedAdEvents(fresh.file("analytics.jsonl")),
                      std::string(c.answer) == "closed" ? shown : std::vector<std::string>{});
        }
    }
}

TEST_F(TutorialScenarioTest, TheStoreStaysLockedUntilEachStepOpensItsPart) {
    // Right after the welcome pictures: the sign, the counter and the computer offer nothing,
    // so the store cannot be opened early nor the counter or the computer used.
    for (const char* target : {"Sign", "Counter", "Computer"}) {
        SCOPED_TRACE(target);
        json steps = TutorialSteps(StepOf("aim", "Tutorial Box"));
        const double at = steps.back()["at"].get<double>() + 0.5;
        steps.push_back({{"at", at}, {"aim", target}});
        steps.push_back({{"at", at + 1.0}, {"quit", true}});
        json dump = RunSteps(steps, 600);
        ASSERT_TRUE(dump.is_object()) << output;
        EXPECT_FALSE(HudShows(dump, "InteractButton")) << dump["hud"].dump();
        EXPECT_EQ(Named(dump, "Sign").at(0)->value("open", true), false);
        EXPECT_FALSE(HudShows(dump, "StoreBasketButton")) << "the shop button is hidden in the tutorial";
    }
    // The price is not offered before the box is thrown away, and the sign waits for the price.
    {
        json steps = TutorialSteps(StepOf("aim", "Trash Bin/Body"));
        const double at = steps.back()["at"].get<double>() + 0.5;
        steps.push_back({{"at", at}, {"aim", "Shelf 1"}});
        steps.push_back({{"at", at + 0.5}, {"quit", true}});
        json dump = RunSteps(steps, 600);
        ASSERT_TRUE(dump.is_object()) << output;
        EXPECT_FALSE(HudShows(dump, "PriceButton")) << "the rack is stocked but the box not yet thrown";
    }
    {
        json steps = TutorialSteps(StepOf("press", "PriceButton"));
        const double at = steps.back()["at"].get<double>() + 0.5;
        steps.push_back({{"at", at}, {"aim", "Sign"}});
        steps.push_back({{"at", at + 0.5}, {"quit", true}});
        json dump = RunSteps(steps, 600);
        ASSERT_TRUE(dump.is_object()) << output;
        EXPECT_FALSE(HudShows(dump, "InteractButton")) << "the sign opens only once the price is set";
    }
}

TEST_F(TutorialScenarioTest, AGameClosedHalfWayResumesSoundly) {
    // Closed with the rack stocked, before the store opened: the tutorial starts again after the
    // videos, on an empty store, with a new box.
    {
        json steps = TutorialSteps(StepOf("aim", "Trash Bin/Body"));
        steps.push_back({{"at", steps.back()["at"].get<double>() + 0.5}, {"quit", true}});
        json first = RunSteps(steps, 600);
        ASSERT_TRUE(first.is_object()) << output;
        json again = RunSteps(
            json::array({{{"at", 1}, {"press", "StartButton"}, {"within", 10}}, {{"at", 3}, {"quit", true}}}), 60);
        ASSERT_TRUE(again.is_object()) << output;
        EXPECT_EQ(again["settings"].value("tuts", 0), 0);
        EXPECT_EQ(Notice(again), "pick the box");
        ASSERT_EQ(Named(again, "Tutorial Box").size(), 1u);
        EXPECT_EQ((*Named(again, "Tutorial Box")[0])["products"].size(), 9u);
        for (const json* shelf : Named(again, "Shelf 1"))
            EXPECT_TRUE((*shelf)["products"].empty()) << "the store is emptied for the new tutorial";
    }
    // Closed after the store opened: normal play, with the rack as the player left it.
    {
        dir = other.path();
        json steps = TutorialSteps(StepOf("aim", "Counter"));
        steps.push_back({{"at", steps.back()["at"].get<double>() + 0.5}, {"quit", true}});
        json first = RunSteps(steps, 600);
        ASSERT_TRUE(first.is_object()) << output;
        ASSERT_EQ(first["settings"].value("tutsDone", 0), 1);
        json again = RunSteps(json::array({{{"at", 4}, {"quit", true}}}), 10);
        ASSERT_TRUE(again.is_object()) << output;
        EXPECT_EQ(again["settings"].value("tuts", 0), 1);
        EXPECT_TRUE(Named(again, "Tutorial Box").empty());
        EXPECT_TRUE(HudShows(again, "StoreBasketButton"));
        size_t stocked = 0;
        for (const json* shelf : Named(again, "Shelf 1")) stocked += (*shelf)["products"].size();
        EXPECT_EQ(stocked, 9u) << "the nine products shelved in the tutorial are still there";
    }
}

}  // namespace
