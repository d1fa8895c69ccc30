// The autopilot through the game binary on a fresh data folder: it plays the tutorial to its end
// with the player's controls, ends the first day and, on the second, orders, stocks, opens the
// store and sells.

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

const json* Clock(const json& dump) {
    for (auto& o : dump["scene"])
        if (o.contains("clock")) return &o;
    return nullptr;
}

TEST(AutopilotScenarioTest, OnAFreshFolderItFinishesTheTutorialAndSellsOnTheSecondDay) {
    TempDir data, scratch;
    int code = -1;
    // The tutorial, the rest of the first day (14 minutes of game time) and half the second.
    const std::string out = RunGame(
        "--autopilot --seconds 1300 --step 0.05 --data-dir " + data.path() + " --dump " + scratch.file("dump.json"),
        code);
    ASSERT_EQ(code, 0) << out;
    json dump = ReadJson(scratch.file("dump.json"));
    ASSERT_TRUE(dump.is_object()) << out;
    const json& settings = dump["settings"];
    EXPECT_EQ(settings.value("tuts", 0), 1) << "the tutorial was played to its end";
    const json* clock = Clock(dump);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ((*clock)["clock"]["day"], 2) << "the first day was ended and the second begun";
    EXPECT_GT((*clock)["accounts"]["productsselling"].get<double>(), 0) << "sales on the second day";
    EXPECT_GT((*clock)["accounts"]["amountused"].get<double>(), 0) << "stock ordered on the second day";
    EXPECT_GT(settings.value("_level", 0), 0) << "the sales raised the store's level";
    // Emptied boxes go to the bin: at most the one on its way there is about.
    int emptied = 0;
    for (auto& o : dump["scene"])
        if (o.value("type", "") == "box" && o.value("products", json::array()).empty()) ++emptied;
    EXPECT_LE(emptied, 1) << dump["scene"].dump();
}

TEST(AutopilotScenarioTest, WithTheExpansionOpenItMovesTheFirstRackIntoItAndBuysTheLicencesItCanAfford) {
    TempDir data, scratch;
    int code = -1;
    // A store at the expansion's level with the expansion bought and cash to spare.
    testing_support::WriteText(scratch.file("setup.json"),
                               R"([{"at": 0, "set": {"tutsDone": 1, "tuts": 1, "_level": 20,
                                   "PREF_MONEY_COUNT": 5000, "_service2": 1}}, {"at": 0.5, "quit": true}])");
    std::string out = RunGame("--data-dir " + data.path() + " --script " + scratch.file("setup.json"), code);
    ASSERT_EQ(code, 0) << out;
    out = RunGame(
        "--autopilot --seconds 150 --step 0.05 --data-dir " + data.path() + " --dump " + scratch.file("dump.json"),
        code);
    ASSERT_EQ(code, 0) << out;
    json dump = ReadJson(scratch.file("dump.json"));
    ASSERT_TRUE(dump.is_object()) << out;
    ASSERT_TRUE(dump["furniture"].is_array() && !dump["furniture"].empty()) << dump.dump();
    const json& rack = dump["furniture"][0];
    EXPECT_EQ(rack["name"], "Rack Small");
    EXPECT_LT(rack["position"]["x"].get<double>(), -8.2)
        << "the first rack stands in the expansion, west of the old wall";
    EXPECT_FALSE(rack["moving"].get<bool>());
    EXPECT_EQ(dump["licences"], (json{1, 2, 3, 4, 5, 6, 7})) << "every licence the level allows, bought";
}

}  // namespace
