// The autopilot through the game binary on a fresh data folder: it plays the tutorial to its end
// with the player's controls, ends the first day and, on the second, orders, stocks, opens the
// store and sells.

#include <gtest/gtest.h>

#include <cmath>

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

// A store past the tutorial with these stored values set, then played by the autopilot for
// `seconds`: the dump at its end (discarded when a run failed).
json AutopilotOn(const std::string& values, double seconds) {
    TempDir data, scratch;
    int code = -1;
    testing_support::WriteText(scratch.file("setup.json"), R"([{"at": 0, "set": {"tutsDone": 1, "tuts": 1, )" +
                                                                 values + R"(}}, {"at": 0.5, "quit": true}])");
    std::string out = RunGame("--data-dir " + data.path() + " --script " + scratch.file("setup.json"), code);
    EXPECT_EQ(code, 0) << out;
    if (code != 0) return json(json::value_t::discarded);
    out = RunGame("--autopilot --seconds " + std::to_string(seconds) + " --step 0.05 --data-dir " + data.path() +
                      " --dump " + scratch.file("dump.json"),
                  code);
    EXPECT_EQ(code, 0) << out;
    json dump = ReadJson(scratch.file("dump.json"));
    EXPECT_TRUE(dump.is_object()) << out;
    return dump;
}

TEST(AutopilotScenarioTest, WithTheExpansionOpenItMovesTheFirstRackIntoItAndBuysTheLicencesItCanAfford) {
    // A store at the expansion's level with the expansion bought and cash to spare.
    json dump = AutopilotOn(R"("_level": 20, "PREF_MONEY_COUNT": 5000, "_service2": 1)", 150);
    ASSERT_TRUE(dump.is_object());
    ASSERT_TRUE(dump["furniture"].is_array() && !dump["furniture"].empty()) << dump.dump();
    const json& rack = dump["furniture"][0];
    EXPECT_EQ(rack["name"], "Rack Small");
    EXPECT_LT(rack["position"]["x"].get<double>(), -8.2)
        << "the first rack stands in the expansion, west of the old wall";
    EXPECT_FALSE(rack["moving"].get<bool>());
    EXPECT_EQ(dump["licences"], (json{1, 2, 3, 4, 5, 6, 7})) << "every licence the level allows, bought";
}

// The market prices of the shipped catalogue, by product name.
json MarketPrices() {
    const json catalogue = ReadJson(std::string(STORE_SOURCE_DIR) + "/data/catalogue.json");
    json prices = json::object();
    for (const json& p : catalogue["products"]) prices[p["name"].get<std::string>()] = p["marketPrice"];
    return prices;
}

TEST(AutopilotScenarioTest, WithTheCashiersServiceOwnedItHiresTheCashierInTheMorningAndPricesWhatItStocks) {
    // A store past its first levels with the cashiers' service bought and cash for a day's fee,
    // its shelves still empty.
    const json dump = AutopilotOn(R"("_level": 7, "PREF_MONEY_COUNT": 1500, "_service1": 1)", 200);
    ASSERT_TRUE(dump.is_object());
    // Hired for cash, it has the till: walking there, taking over or on duty.
    const json& cashier = dump["cashier"];
    EXPECT_TRUE(cashier["state"] == "to counter" || cashier["state"] == "taking over" || cashier["state"] == "on duty")
        << cashier.dump();
    EXPECT_FALSE(cashier["byAd"].get<bool>());
    // Each product it put on the shelves is sold at half as much again as its market price (the
    // later visitors of each round pay it), keyed in on the price panel.
    const json market = MarketPrices();
    int priced = 0;
    for (auto& [key, value] : dump["settings"].items()) {
        const std::string suffix = "PREF_PICKED_PRICE";
        if (key.size() <= suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        const std::string name = key.substr(0, key.size() - suffix.size());
        ASSERT_TRUE(market.contains(name)) << key;
        EXPECT_NEAR(value.get<double>(), std::round(market[name].get<double>() * 150.0) / 100.0, 0.001) << key;
        ++priced;
    }
    EXPECT_GT(priced, 0) << "a product was priced: " << dump["settings"].dump();
    bool stocked = false;
    for (auto& o : dump["scene"])
        if (o.value("type", "") == "Shelf" && !o.value("products", json::array()).empty()) stocked = true;
    EXPECT_TRUE(stocked) << "the bot stocked a shelf while the cashier took the till";
}

}  // namespace
