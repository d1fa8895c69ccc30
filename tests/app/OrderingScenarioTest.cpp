// The store computer through the game binary: opened from the computer, two boxes of the tutorial
// product put in the cart and ordered; the cart shows in the dump until the order takes it, and
// the cash and the day's spending change at once by the boxes' price.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;

// Scripts timed presses on the store computer, runs the game to a chosen second and checks cash,
// cart, shown HUD parts and delivered boxes in the JSON dump. Play writes the script, by default
// filling the cart before the test's own steps, and returns the dump that Cart, HudShows and
// BoxesAtTheDropPoint search. The data folder outlives a Play, so a second one goes on with the
// same store. Forget has to come between runs that should each start anew.
constexpr const char* kProduct = "BBQ Pringles1";
// Two boxes of 9 units at the catalogue's cost of 1.2 a unit.
constexpr double kTwoBoxes = 2 * 9 * 1.2;

class OrderingScenarioTest : public ::testing::Test {
protected:
    // A returning player who opens the computer at 2.5 s and puts two boxes in the cart.
    json Play(const json& extra = json::array(), bool openAndAdd = true, double seconds = 5) {
        json script = json::array({testing_support::PastTheTutorialStep()});
        if (openAndAdd)
            for (json step : {json{{"at", 2.0}, {"aim", "Computer"}}, json{{"at", 2.5}, {"press", "InteractButton"}},
                              json{{"at", 3.0}, {"press", std::string(kProduct) + "/Plus"}},
                              json{{"at", 3.2}, {"press", std::string(kProduct) + "/Add"}}})
                script.push_back(step);
        for (auto& s : extra) script.push_back(s);
        std::ofstream(scratch.file("scenario.json")) << script.dump();
        int code = -1;
        output =
            RunGame(extraArgs + " --seconds " + std::to_string(seconds) + " --step 0.05 --data-dir " + data.path() +
                        " --dump " + scratch.file("dump.json") + " --script " + scratch.file("scenario.json"),
                    code);
        EXPECT_EQ(code, 0) << output;
        return ReadJson(scratch.file("dump.json"));
    }
    static const json* Cart(const json& dump) {
        for (auto& o : dump["scene"])
            if (o.contains("cart")) return &o["cart"];
        return nullptr;
    }
    static bool HudShows(const json& dump, const std::string& name) {
        for (auto& e : dump["hud"])
            if (e.value("name", "") == name) return true;
        return false;
    }
    // A new player again: the data folder emptied.
    void Forget() {
        for (auto& entry : std::filesystem::directory_iterator(data.path())) std::filesystem::remove_all(entry.path());
    }
    TempDir data, scratch;
    std::string output;
    std::string extraArgs;
};

TEST_F(OrderingScenarioTest, ComputerOpensOnItsFirstPageWithTheCartFilled) {
    json dump = Play();
    // Stops here when the run gave no JSON object, since the checks below index into it.
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_TRUE(HudShows(dump, "Page 0"));
    EXPECT_FALSE(HudShows(dump, "Page 1"));
    EXPECT_TRUE(HudShows(dump, kProduct));
    const json* cart = Cart(dump);
    ASSERT_NE(cart, nullptr) << "the dump has the cart";
    ASSERT_EQ((*cart)["lines"].size(), 1u);
    EXPECT_EQ((*cart)["lines"][0]["product"], kProduct);
    // 2 boxes of 9 units make 18, and 18 at 1.2 cost 21.6, which is also the total as this is the
    // only line.
    EXPECT_EQ((*cart)["lines"][0]["units"], 18);
    EXPECT_NEAR((*cart)["lines"][0]["price"].get<double>(), kTwoBoxes, 1e-4);
    EXPECT_NEAR((*cart)["total"].get<double>(), kTwoBoxes, 1e-4);
    EXPECT_NEAR(dump["settings"]["PREF_MONEY_COUNT"].get<double>(), 100.0, 1e-4) << "nothing is paid before the order";
}

TEST_F(OrderingScenarioTest, OrderPaysForTwoBoxesAtOnceAndEmptiesTheCart) {
    json dump = Play(json::array({{{"at", 3.6}, {"press", "OrderButton"}}}));
    ASSERT_TRUE(dump.is_object()) << output;
    // 100 - 21.6 leaves 78.4.
    EXPECT_NEAR(dump["settings"]["PREF_MONEY_COUNT"].get<double>(), 100.0 - kTwoBoxes, 1e-4);
    EXPECT_NEAR(dump["settings"]["amountused"].get<double>(), kTwoBoxes, 1e-4);
    const json* cart = Cart(dump);
    ASSERT_NE(cart, nullptr);
    EXPECT_TRUE((*cart)["lines"].empty());
    EXPECT_EQ((*cart)["total"], 0.0);
}

TEST_F(OrderingScenarioTest, DirectBuyPaysForOneBoxWithoutTheCart) {
    json dump = Play(json::array({{{"at", 3.6}, {"press", "BuyButton"}}, {{"at", 3.8}, {"press", "BuyButton"}}}));
    ASSERT_TRUE(dump.is_object()) << output;
    // One box costs 10.8 and leaves 89.2; a second payment would leave 78.4.
    EXPECT_NEAR(dump["settings"]["PREF_MONEY_COUNT"].get<double>(), 100.0 - 9 * 1.2, 1e-4)
        << "one box, paid once although pressed twice";
    // The default covers a dump in which nothing has been stored under this key.
    EXPECT_NEAR(dump["settings"].value("amountused", 0.0), 0.0, 1e-9) << "not counted as the day's spending";
    const json* cart = Cart(dump);
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ((*cart)["lines"].size(), 1u) << "the cart keeps its line";
}

TEST_F(OrderingScenarioTest, TabsShowTheirPagesAndFurnitureIsOrderable) {
    json dump = Play(json::array({{{"at", 3.6}, {"press", "Tab 1"}}, {{"at", 3.8}, {"press", "Rack Small/Add"}}}));
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_FALSE(HudShows(dump, "Page 0"));
    EXPECT_TRUE(HudShows(dump, "Page 1"));
    EXPECT_FALSE(HudShows(dump, "Rack Tall")) << "a piece whose licence is not owned is not offered";
    const json* cart = Cart(dump);
    ASSERT_NE(cart, nullptr);
    ASSERT_EQ((*cart)["lines"].size(), 2u);
    EXPECT_EQ((*cart)["lines"][1]["product"], "Rack Small");
    EXPECT_EQ((*cart)["lines"][1]["furniture"], true);
    EXPECT_EQ((*cart)["lines"][1]["units"], 1);
    // 21.6 for the two boxes and 150 for the rack make 171.6.
    EXPECT_NEAR((*cart)["total"].get<double>(), kTwoBoxes + 150, 1e-3);
}

TEST_F(OrderingScenarioTest, UpperButtonOpensTheCashPageAndTheBasketTheFirstPage) {
    json dump = Play(json::array({{{"at", 2.0}, {"press", "CashShopButton"}}}), false);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_TRUE(HudShows(dump, "Page 3"));
    EXPECT_FALSE(HudShows(dump, "Page 0"));

    // The same data folder as the run above, so a page remembered from either press of the upper
    // button would show up here.
    dump = Play(json::array({{{"at", 2.0}, {"press", "CashShopButton"}},
                             {{"at", 2.5}, {"press", "ComputerPanel/CloseButton"}},
                             {{"at", 3.0}, {"press", "StoreBasketButton"}}}),
                false);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_TRUE(HudShows(dump, "Page 0")) << "the upper button's page is not kept";
    EXPECT_FALSE(HudShows(dump, "Page 3"));
}

// The boxes at the box drop point, by their product.
int BoxesAtTheDropPoint(const json& dump) {
    // A box counts when it lies less than 0.6 from x = -3.5 and from z = -8.6: x = -3.0 counts, x
    // = -2.8 doesn't. Height is ignored, so stacked boxes count too. The type is tested first, so
    // positions are read only from boxes of this product.
    int n = 0;
    for (auto& o : dump["scene"])
        if (o.value("type", "") == "box" && o.value("product", "") == kProduct &&
            std::abs(o["position"]["x"].get<double>() - -3.5) < 0.6 &&
            std::abs(o["position"]["z"].get<double>() - -8.6) < 0.6)
            ++n;
    return n;
}

TEST_F(OrderingScenarioTest, OrderedBoxesArriveOneByOneAndARestartBeforehandDeliversEachOnce) {
    // Ordered at 3.5 s with 30 s for each box, the boxes are due at about 33.5 s and 63.5 s; the
    // runs of 32, 36 and 66 s end just before the first, after it and after the second.
    const json order = json::array({json{{"at", 3.5}, {"press", "OrderButton"}}});
    // One wait after the order the first box is there, after the second wait both.
    EXPECT_EQ(BoxesAtTheDropPoint(Play(order, true, 32)), 0) << "the first box comes 30 s after the order";
    Forget();
    EXPECT_EQ(BoxesAtTheDropPoint(Play(order, true, 36)), 1) << output;
    Forget();
    EXPECT_EQ(BoxesAtTheDropPoint(Play(order, true, 66)), 2) << output;

    // Paid, then the game closes before the first box: the next start brings each box once.
    Forget();
    // Ends 6.5 s after the order, well before the first box is due.
    json paid = Play(order, true, 10);
    EXPECT_NEAR(paid["settings"]["PREF_MONEY_COUNT"].get<double>(), 100 - kTwoBoxes, 1e-3);
    // No Forget here, as this run must find the paid order. Its 70 s cover both waits even if they
    // start over from the launch.
    json next = Play(json::array(), false, 70);
    EXPECT_EQ(BoxesAtTheDropPoint(next), 2) << output;
    // Counts the saved objects wherever they lie, so it also catches an extra one outside the drop
    // area.
    EXPECT_EQ(next["files"]["gamedata.json"]["instantiatedObjects"].size(), 2u);
    EXPECT_NEAR(next["settings"]["PREF_MONEY_COUNT"].get<double>(), 100 - kTwoBoxes, 1e-3) << "paid once";
}

// The order's wait steps whole seconds from 3.5 s: a hurry pressed at 30 s brings the first box a
// second later for 2 energy; pressed at 31.7 s, with under 2 s left, it does nothing at all.
TEST_F(OrderingScenarioTest, TheEnergyButtonHurriesTheBoxOnlyWithMoreThanTwoSecondsLeft) {
    auto order = [](double pressAt) {
        return json::array({json{{"at", 3.5}, {"press", "OrderButton"}},
                            json{{"at", 3.7}, {"press", "ComputerPanel/CloseButton"}},
                            json{{"at", pressAt}, {"press", "EnergyButton"}}});
    };
    json hurried = Play(order(30.0), true, 31.2);
    EXPECT_EQ(BoxesAtTheDropPoint(hurried), 1) << output;
    EXPECT_EQ(hurried["settings"]["energy"], 98);
    Forget();
    json late = Play(order(31.7), true, 33.0);
    EXPECT_EQ(BoxesAtTheDropPoint(late), 0) << "the box keeps its time\n" << output;
    EXPECT_EQ(late["settings"]["energy"], 100) << "nothing is charged";
}

TEST_F(OrderingScenarioTest, AWatchedAdOnTheWaitingWidgetBringsTheOrderAtOnce) {
    // The ad starts at 4 s and lasts 5 s, so a run of 8 s ends during it and one of 14 s after it.
    // Without the ad no box would come before about 33.5 s, so boxes at 14 s can only be its
    // reward.
    const json order =
        json::array({json{{"at", 3.5}, {"press", "OrderButton"}}, json{{"at", 4.0}, {"press", "AdButton"}}});
    extraArgs = "--rewarded-ads watched";
    EXPECT_EQ(BoxesAtTheDropPoint(Play(order, true, 8)), 0) << "nothing while the 5-s ad is up\n" << output;
    Forget();
    EXPECT_EQ(BoxesAtTheDropPoint(Play(order, true, 14)), 2) << output;
    Forget();
    // The same 14 s that brought both boxes above, so only the ad's outcome differs.
    extraArgs = "--rewarded-ads closed";
    EXPECT_EQ(BoxesAtTheDropPoint(Play(order, true, 14)), 0) << "an ad closed early brings nothing\n" << output;
    Forget();
    extraArgs = "--rewarded-ads none";
    EXPECT_EQ(BoxesAtTheDropPoint(Play(order, true, 14)), 0) << "no ad to show brings nothing\n" << output;
}

}  // namespace
