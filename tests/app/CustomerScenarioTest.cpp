// Customers through the game binary: a rack stocked from the stored settings, the store opened
// at its sign; at one cent above the market price customers take the product, at two cents the
// first customers turn it down and walk on. A rack behind the barricade, which nobody can reach,
// keeps its stock: its customers give up after their time limit, go home and come back. A customer
// who gives up with products in its basket puts them back on the rack.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::PlaySteps;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

constexpr const char* kProduct = "BBQ Pringles1";  // market price 2.00

// Runs the game for `seconds` with the rack whose stem is given stocked with three products at
// `price`, the store opened at 3 s; the dump.
json PlayOpenStore(const std::string& stem, double price, double seconds, const std::string& gameData = "") {
    TempDir data, scratch;
    if (!gameData.empty()) WriteText(data.file("gamedata.json"), gameData);
    json steps = json::array(
        {testing_support::PastTheTutorialStep(
             {{stem + "product", kProduct}, {stem + "Count", 3}, {std::string(kProduct) + "PREF_PICKED_PRICE", price}}),
         {{"at", 2.5}, {"aim", "Sign"}},
         {{"at", 3.0}, {"press", "InteractButton"}}});
    WriteText(scratch.file("scenario.json"), steps.dump());
    int code = -1;
    std::string output =
        RunGame("--seconds " + std::to_string(seconds) + " --step 0.05 --data-dir " + data.path() + " --dump " +
                    scratch.file("dump.json") + " --script " + scratch.file("scenario.json"),
                code);
    EXPECT_EQ(code, 0) << output;
    json dump = ReadJson(scratch.file("dump.json"));
    EXPECT_TRUE(dump.is_object()) << output;
    return dump;
}

const json* ShelfAt(const json& dump, double x, double z) {
    for (auto& o : dump["scene"])
        if (o.value("type", "") == "Shelf" && std::abs(o["position"]["x"].get<double>() - x) < 0.01 &&
            std::abs(o["position"]["z"].get<double>() - z) < 0.01 && o.value("name", "") == "Shelf 1")
            return &o;
    return nullptr;
}

std::vector<json> Customers(const json& dump) {
    std::vector<json> out;
    for (auto& o : dump["scene"])
        if (o.contains("customer")) out.push_back(o);
    return out;
}

TEST(CustomerScenarioTest, OneCentAboveTheMarketSellsAndTwoCentsAboveIsTurnedDown) {
    const std::string stem = "Shelf 1(-5.50, 0.30, 1.50)";
    struct Case {
        double price;
        bool sells;
    };
    for (Case k : {Case{2.01, true}, Case{2.02, false}}) {
        SCOPED_TRACE(k.price);
        // Long enough for the first customers to reach the rack, too short for the sixth, who
        // would buy at any price.
        json dump = PlayOpenStore(stem, k.price, 28);
        const json* rack = ShelfAt(dump, -5.5, 1.5);
        ASSERT_NE(rack, nullptr);
        std::vector<json> customers = Customers(dump);
        ASSERT_FALSE(customers.empty());
        int inBaskets = 0;
        bool walkedOn = false;
        for (auto& c : customers) {
            for (auto& p : c["basket"]) inBaskets += p == kProduct;
            EXPECT_EQ(c["payment"], "");
            EXPECT_TRUE(c["entered"].is_boolean());
            // In front of the second rack, at -2.0: turned down at the first, it walks on.
            walkedOn = walkedOn || (std::abs(c["target"][0].get<double>() + 2.0) < 0.6 && c["customer"] == "Shoping");
        }
        const int left = static_cast<int>((*rack)["products"].size());
        if (k.sells) {
            EXPECT_GT(inBaskets, 0);
            EXPECT_EQ(left + inBaskets, 3) << "taken once, from the rack into a basket";
        } else {
            EXPECT_EQ(inBaskets, 0);
            EXPECT_EQ(left, 3);
            EXPECT_TRUE(walkedOn) << dump["scene"].dump();
        }
        // The rack's stored count follows what customers took, so a restart does not restore it.
        EXPECT_EQ(dump["settings"][stem + "Count"], left);
    }
}

TEST(CustomerScenarioTest, CustomersWhoCannotReachTheirRackLeaveByTheirTimeLimitAndComeBack) {
    // A rack in the room behind the barricade: the way to it is closed.
    const std::string rackRecord =
        R"({"instantiatedObjects": [{"prefabName": "Rack Small", "position": {"x": -11, "y": 0, "z": 4},)"
        R"( "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "quantity": 0}]})";
    const std::string stem = "Shelf 1(-11.00, 0.30, 4.00)";

    // The first customers come from about 5 s on; a minute later they give up.
    json leaving = PlayOpenStore(stem, 2.0, 75, rackRecord);
    int gaveUp = 0;
    for (auto& c : Customers(leaving))
        if (c["customer"] == "Leave") {
            ++gaveUp;
            EXPECT_TRUE(c["basket"].empty());
            EXPECT_NEAR(std::abs(c["target"][0].get<double>()), 23.0, 0.01) << "heading for an exit";
        }
    EXPECT_GT(gaveUp, 0) << leaving["scene"].dump();

    // Much later every customer has been home (all were out by 30 s, and none stays past its
    // limit) and those in the store are on a new visit; the rack still holds its stock.
    json later = PlayOpenStore(stem, 2.0, 130, rackRecord);
    const json* rack = ShelfAt(later, -11.0, 4.0);
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ((*rack)["products"].size(), 3u);
    int shopping = 0;
    for (auto& c : Customers(later)) {
        shopping += c["customer"] == "Shoping";
        EXPECT_TRUE(c["basket"].empty());
        EXPECT_LT(c["timeInStore"].get<double>(), 61.0);
    }
    EXPECT_GT(shopping, 0) << later["scene"].dump();
}

TEST(CustomerScenarioTest, ACustomerWhoGivesUpWithProductsPutsThemBackOnTheRack) {
    // Nine on the rack at the market price; once the first baskets hold a product the price goes
    // up, so those customers walk on through the other units to the rack behind the barricade,
    // which they never reach: their time runs out with the product in the basket.
    const std::string stem = "Shelf 1(-5.50, 0.30, 1.50)";
    TempDir data, scratch;
    WriteText(data.file("gamedata.json"),
              R"({"instantiatedObjects": [{"prefabName": "Rack Small", "position": {"x": -11, "y": 0, "z": 4},)"
              R"( "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "quantity": 0}]})");
    json steps = json::array(
        {testing_support::PastTheTutorialStep(
             {{stem + "product", kProduct}, {stem + "Count", 9}, {std::string(kProduct) + "PREF_PICKED_PRICE", 2.0}}),
         {{"at", 2.5}, {"aim", "Sign"}},
         {{"at", 3.0}, {"press", "InteractButton"}},
         {{"at", 31.0}, {"set", {{std::string(kProduct) + "PREF_PICKED_PRICE", 5.0}}}}});
    std::string output;
    int code = -1;
    json dump = PlaySteps(steps, 75, data.path(), scratch.path(), "--check", output, code);
    ASSERT_EQ(code, 0) << output;
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_GE(dump["history"]["today"]["leftWaitedTooLong"].get<int>(), 1) << dump["history"].dump();
    // Nobody was served: every one of the nine is on the rack or in a basket.
    const json* rack = ShelfAt(dump, -5.5, 1.5);
    ASSERT_NE(rack, nullptr);
    int inBaskets = 0;
    for (auto& c : Customers(dump))
        for (auto& p : c["basket"]) inBaskets += p == kProduct;
    const int onRack = static_cast<int>((*rack)["products"].size());
    EXPECT_GE(onRack, 1) << "the product given up is back";
    EXPECT_EQ(onRack + inBaskets, 9) << dump["scene"].dump();
    EXPECT_EQ(dump["settings"][stem + "Count"], onRack) << "and stored with the rack";
}

}  // namespace
