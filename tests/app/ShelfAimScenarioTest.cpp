// Aiming at one level of a rack or fridge through the game binary: the scenario's `aim` names a
// level and the view ray rests on that level, whatever lies above it, so the price button comes
// for the level's product and a product placed goes onto that level; a look drag after the aim
// goes on from where the aim left the view.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::PlaySteps;
using testing_support::TempDir;

constexpr const char* kRackProduct = "BBQ Pringles1";
constexpr const char* kFridgeProduct = "Morning Milk";

struct Level {
    const char* path;  // what the scenario aims at
    const char* stem;  // the level's stored-settings stem
    const char* product;
};
const Level kLevels[] = {
    {"Rack Small/Levels/Shelf 1", "Shelf 1(-5.50, 0.30, 1.50)", kRackProduct},
    {"Rack Small/Levels/Shelf 2", "Shelf 2(-5.50, 0.80, 1.50)", kRackProduct},
    {"Rack Small/Levels/Shelf 3", "Shelf 3(-5.50, 1.30, 1.50)", kRackProduct},
    {"Fridge Upright/Levels/Shelf 1", "Shelf 1(-5.00, 0.25, 5.55)", kFridgeProduct},
    {"Fridge Upright/Levels/Shelf 2", "Shelf 2(-5.00, 0.67, 5.55)", kFridgeProduct},
    {"Fridge Upright/Levels/Shelf 3", "Shelf 3(-5.00, 1.09, 5.55)", kFridgeProduct},
    {"Fridge Upright/Levels/Shelf 4", "Shelf 4(-5.00, 1.51, 5.55)", kFridgeProduct},
};

bool HudShows(const json& dump, const std::string& name) {
    for (auto& e : dump["hud"])
        if (e.value("name", "") == name) return true;
    return false;
}

json Play(const json& steps, double seconds, const TempDir& data) {
    TempDir scratch;
    std::string output;
    int code = -1;
    json dump = PlaySteps(steps, seconds, data.path(), scratch.path(), "", output, code);
    EXPECT_EQ(code, 0) << output;
    EXPECT_TRUE(dump.is_object()) << output;
    return dump;
}

TEST(ShelfAimScenarioTest, AimingAtAStockedLevelOffersItsPriceButtonOnEveryLevelOfARackAndAFridge) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.path);
        TempDir data;
        // Only the level aimed at holds products: the button comes only if the view rests on it.
        json steps =
            json::array({testing_support::PastTheTutorialStep({{std::string(level.stem) + "product", level.product},
                                                               {std::string(level.stem) + "Count", 3}}),
                         {{"at", 3.0}, {"aim", level.path}}});
        json dump = Play(steps, 3.5, data);
        EXPECT_TRUE(HudShows(dump, "PriceButton")) << dump["player"].dump();
    }
}

TEST(ShelfAimScenarioTest, ALookDragAfterAnAimGoesOnFromWhereTheAimLeftTheView) {
    TempDir data;
    const Level& bottom = kLevels[0];
    // Half a degree down and back up: the view is where the aim left it, still on the level.
    json steps =
        json::array({testing_support::PastTheTutorialStep({{std::string(bottom.stem) + "product", bottom.product},
                                                           {std::string(bottom.stem) + "Count", 3}}),
                     {{"at", 3.0}, {"aim", bottom.path}},
                     {{"at", 3.2}, {"drag", {0, 0.5}}},
                     {{"at", 3.4}, {"drag", {0, -0.5}}}});
    json dump = Play(steps, 3.8, data);
    EXPECT_TRUE(HudShows(dump, "PriceButton")) << dump["player"].dump();
}

TEST(ShelfAimScenarioTest, AProductPlacedAtAnAimedFridgeLevelGoesOntoThatLevel) {
    TempDir data;
    // A returning player with a box of milk at the drop point.
    testing_support::WriteText(
        data.file("gamedata.json"),
        R"({"instantiatedObjects": [{"prefabName": "Morning Milk", "position": {"x": 0, "y": 0, "z": 0},)"
        R"( "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "quantity": 9}]})");
    json steps = json::array({testing_support::PastTheTutorialStep(),
                              {{"at", 3.0}, {"aim", "Box(Clone)"}},
                              {{"at", 3.5}, {"press", "InteractButton"}},
                              {{"at", 4.0}, {"press", "OpenBoxButton"}},
                              {{"at", 4.5}, {"aim", "Fridge Upright/Levels/Shelf 1"}}});
    for (int i = 0; i < 2; ++i) steps.push_back({{"at", 5.0 + 0.3 * i}, {"press", "InteractButton"}});
    json dump = Play(steps, 7.0, data);
    ASSERT_TRUE(dump["settings"].contains(std::string(kLevels[3].stem) + "Count")) << dump["settings"].dump();
    EXPECT_EQ(dump["settings"][std::string(kLevels[3].stem) + "Count"], 2);
    EXPECT_FALSE(dump["settings"].contains(std::string(kLevels[4].stem) + "Count"));
}

}  // namespace
