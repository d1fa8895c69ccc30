// The running day's tally of the store's history through the game binary: customers served at
// the counter (here by a hired cashier) with each product's profit, and customers who turn a
// price down and go home with nothing.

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
using testing_support::WriteText;

constexpr const char* kProduct = "BBQ Pringles1";  // bought in at 1.20, market price 2.00
const char* const kShelves[] = {"Shelf 1(-5.50, 0.30, 1.50)", "Shelf 2(-5.50, 0.80, 1.50)",
                                "Shelf 3(-5.50, 1.30, 1.50)"};

// The store opened with its first rack full at `price`, the steps added, played for `seconds`;
// the dump's history.
json PlayOpenStore(double price, double seconds, json set, const json& extra = json::array()) {
    set["tutsDone"] = 1;
    set[std::string(kProduct) + "PREF_PICKED_PRICE"] = price;
    for (const char* shelf : kShelves) {
        set[std::string(shelf) + "product"] = kProduct;
        set[std::string(shelf) + "Count"] = 9;
    }
    json steps = json::array({{{"at", 0}, {"set", set}}});
    for (auto& s : extra) steps.push_back(s);
    steps.push_back({{"at", 3}, {"aim", "Sign"}});
    steps.push_back({{"at", 3.3}, {"press", "InteractButton"}});
    TempDir data, scratch;
    WriteText(scratch.file("scenario.json"), steps.dump());
    int code = -1;
    const std::string output =
        RunGame("--seconds " + std::to_string(seconds) + " --step 0.05 --seed 7 --data-dir " + data.path() +
                    " --dump " + scratch.file("dump.json") + " --script " + scratch.file("scenario.json"),
                code);
    EXPECT_EQ(code, 0) << output;
    json dump = ReadJson(scratch.file("dump.json"));
    EXPECT_TRUE(dump.is_object()) << output;
    return dump.is_object() ? dump["history"] : json::object();
}

TEST(DayHistoryScenarioTest, CustomersServedAtTheCounterAreCountedWithEachProductsProfit) {
    // A hired cashier serves the queue; the player only opens the store.
    const json history = PlayOpenStore(
        2.0, 150, {{"_service1", 1}, {"_level", 6}, {"PREF_MONEY_COUNT", 1000}},
        json::array({{{"at", 1}, {"aim", "Cashier Waiting"}}, {{"at", 2}, {"press", "HireButton"}, {"within", 60}}}));
    const json& today = history["today"];
    ASSERT_TRUE(today.is_object()) << history.dump();
    EXPECT_EQ(today["day"], 1);
    EXPECT_GT(today["served"].get<int>(), 0) << history.dump();
    EXPECT_EQ(today["leftTooExpensive"], 0) << "the market price is fair";
    ASSERT_EQ(today["products"].size(), 1u) << history.dump();
    const json& sold = today["products"][0];
    EXPECT_EQ(sold["name"], kProduct);
    EXPECT_GE(sold["units"].get<int>(), today["served"].get<int>()) << "each customer served bought at least one";
    EXPECT_NEAR(sold["profit"].get<double>(), 0.8 * sold["units"].get<double>(), 0.005)
        << "2.00 a unit less its cost of 1.20";
    EXPECT_TRUE(history["days"].empty()) << "no day has ended yet";
}

TEST(DayHistoryScenarioTest, CustomersWhoTurnAPriceDownAndBuyNothingAreCountedAsTooExpensive) {
    // The first five customers buy nothing above the market price; later ones buy at any price.
    const json history = PlayOpenStore(2.5, 60, json::object());
    const json& today = history["today"];
    EXPECT_GT(today["leftTooExpensive"].get<int>(), 0) << history.dump();
    EXPECT_EQ(today["served"], 0) << "nobody serves at the counter";
    EXPECT_TRUE(today["products"].empty());
}

}  // namespace
