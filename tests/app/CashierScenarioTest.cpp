// A cashier hired through the game binary, as a player would: the candidates walk in,
// the player walks up to the cash candidate and hires it on its panel, opens the store from its
// sign and never docks at the counter; the cashier serves the queue alone, every sale raising
// the cash and the day's "productsselling" by its total, until its whole day's shift ends and
// the candidates come back.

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

constexpr const char* kProduct = "BBQ Pringles1";
constexpr float kCash = 1000.0f;
constexpr float kFee = 400.0f;
// Both racks by the window, full.
const char* const kShelves[] = {"Shelf 1(-5.50, 0.30, 1.50)", "Shelf 2(-5.50, 0.80, 1.50)",
                                "Shelf 3(-5.50, 1.30, 1.50)", "Shelf 1(-2.00, 0.30, 1.50)",
                                "Shelf 2(-2.00, 0.80, 1.50)", "Shelf 3(-2.00, 1.30, 1.50)"};

// The scenario played up to `until` seconds on a fresh data folder; the dump it leaves.
json PlayHire(double until, std::string& output) {
    json set = testing_support::PastTheTutorialValues({{"_service1", 1}, {"_level", 6}, {"PREF_MONEY_COUNT", kCash}});
    for (const char* shelf : kShelves) {
        set[std::string(shelf) + "product"] = kProduct;
        set[std::string(shelf) + "Count"] = 9;
    }
    json steps = json::array({
        {{"at", 0}, {"set", set}},
        // Stand by the cash candidate's spot; its panel opens once it waits there.
        {{"at", 1}, {"aim", "Cashier Waiting"}},
        {{"at", 2}, {"press", "HireButton"}, {"within", 60}},
        {{"at", 3}, {"aim", "Sign"}},
        {{"at", 3.3}, {"press", "InteractButton"}},
        {{"at", until}, {"quit", true}},
    });
    TempDir data, scratch;
    WriteText(scratch.file("scenario.json"), steps.dump());
    int code = -1;
    output = RunGame("--step 0.05 --seed 7 --data-dir " + data.path() + " --dump " + scratch.file("dump.json") +
                         " --script " + scratch.file("scenario.json"),
                     code);
    EXPECT_EQ(code, 0) << output;
    json dump = ReadJson(scratch.file("dump.json"));
    EXPECT_TRUE(dump.is_object()) << output;
    return dump.is_object() ? dump : json::object();
}

float Stored(const json& dump, const char* key) {
    return dump["settings"].value(key, 0.0f);
}

TEST(CashierScenarioTest, ACashHireServesTheQueueAloneAndEndsItsShiftWithTheSalesBooked) {
    std::string output;
    // Mid-shift: the cashier stands at the counter and has sold.
    json mid = PlayHire(90, output);
    ASSERT_EQ(mid["cashier"]["state"], "on duty") << output;
    EXPECT_NEAR(mid["cashier"]["shiftLeft"].get<double>(), 840 - 75, 15) << "it came to the counter a few seconds in";
    EXPECT_EQ(mid["settings"]["cashierOn"], 1);
    EXPECT_FLOAT_EQ(Stored(mid, "amountused"), kFee);
    EXPECT_EQ(mid["player"].value("docked", false), false) << "the player never served";
    const float soldMid = Stored(mid, "productsselling");
    EXPECT_GT(soldMid, 10.0f) << "customers were served";
    EXPECT_NEAR(Stored(mid, "PREF_MONEY_COUNT"), kCash - kFee + soldMid, 0.01) << "each sale booked once";

    // Past the shift's end: the sales of the whole shift are booked and the candidates are back.
    json end = PlayHire(900, output);
    EXPECT_EQ(end["cashier"]["state"], "offered") << output;
    EXPECT_TRUE(end["cashier"]["shiftLeft"].is_null());
    EXPECT_EQ(end["settings"]["cashierOn"], 0);
    const float sold = Stored(end, "productsselling");
    EXPECT_GT(sold, soldMid) << "it went on selling";
    EXPECT_NEAR(Stored(end, "PREF_MONEY_COUNT"), kCash - kFee + sold, 0.01);
    EXPECT_EQ(end["cashier"]["candidates"].size(), 2u) << "both come back to be hired again";
}

TEST(CashierScenarioTest, TheAdCandidateWorksAQuarterOfADayOnlyForAWatchedAd) {
    struct Case {
        const char* ads;
        bool hired;
    } cases[] = {{"watched", true}, {"closed", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ads);
        json steps = json::array({
            testing_support::PastTheTutorialStep({{"_service1", 1}, {"_level", 6}}),
            {{"at", 1}, {"aim", "Cashier On Ad Waiting"}},
            {{"at", 2}, {"press", "HireButton"}, {"within", 60}},
            // The player docks at the counter while the counter is still the player's.
            {{"at", 3}, {"aim", "Counter"}},
            {{"at", 3.3}, {"press", "InteractButton"}},
            {{"at", 40}, {"quit", true}},
        });
        TempDir data, scratch;
        WriteText(scratch.file("scenario.json"), steps.dump());
        int code = -1;
        std::string output =
            RunGame("--step 0.05 --seed 7 --rewarded-ads " + std::string(c.ads) + " --data-dir " + data.path() +
                        " --dump " + scratch.file("dump.json") + " --script " + scratch.file("scenario.json"),
                    code);
        ASSERT_EQ(code, 0) << output;
        json dump = ReadJson(scratch.file("dump.json"));
        ASSERT_TRUE(dump.is_object()) << output;
        if (c.hired) {
            EXPECT_EQ(dump["cashier"]["state"], "on duty") << output;
            EXPECT_EQ(dump["cashier"]["byAd"], true);
            EXPECT_LT(dump["cashier"]["shiftLeft"].get<double>(), 180.0);
            EXPECT_GT(dump["cashier"]["shiftLeft"].get<double>(), 120.0);
            EXPECT_EQ(dump["settings"]["cashierOnAD"], 1);
            EXPECT_EQ(dump["player"]["docked"], false) << "the cashier takes the counter over from the player";
        } else {
            EXPECT_EQ(dump["cashier"]["state"], "offered") << "an ad closed early hires nobody";
            EXPECT_EQ(dump["settings"].value("cashierOnAD", 0), 0);
            EXPECT_EQ(dump["player"]["docked"], true) << "without a cashier the counter stays the player's";
        }
        EXPECT_FLOAT_EQ(Stored(dump, "amountused"), 0.0f) << "an ad hire costs no cash";
    }
}

}  // namespace
