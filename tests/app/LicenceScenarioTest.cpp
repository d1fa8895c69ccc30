// The computer's licences, services and ad rewards through the game binary: a licence bought with
// cash exactly its price puts its products on the ordering page (and keeps them there after a
// restart), too little cash opens the cash-and-energy page instead, the expansion lets the player
// walk through where its barricade stood, and each watched ad gives 50 cash or 50 energy.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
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

// Points the games this test starts at another data folder while it lives.
class AuthoredDataAt {
public:
    explicit AuthoredDataAt(const std::string& dir) {
        if (const char* old = std::getenv("STORE_DATA_DIR")) old_ = old;
        setenv("STORE_DATA_DIR", dir.c_str(), 1);
    }
    ~AuthoredDataAt() {
        if (old_)
            setenv("STORE_DATA_DIR", old_->c_str(), 1);
        else
            unsetenv("STORE_DATA_DIR");
    }

private:
    std::optional<std::string> old_;
};

// The products licence 1 makes orderable, and one of licence 2.
const std::vector<std::string> kLicenceOneProducts = {"Choco Drops Cookies", "Crispy Corn Chips", "Berry Bliss Jam"};
constexpr const char* kLicenceTwoProduct = "Fizzy Lemon Soda";

// The authored entry of licence n or service n.
json Authored(const char* list, int n) {
    return ReadJson(std::string(STORE_DATA_DIR) + "/licences.json")[list][n - 1];
}

class LicenceScenarioTest : public ::testing::Test {
protected:
    // A returning player at that stored level and cash who opens the computer at 2.5 s and its
    // licence page at 3 s, then plays `steps`.
    json Play(int level, double cash, const json& steps, double seconds = 6, const std::string& extra = "") {
        json script =
            json::array({testing_support::PastTheTutorialStep({{"_level", level}, {"PREF_MONEY_COUNT", cash}}),
                         {{"at", 2.0}, {"aim", "Computer"}},
                         {{"at", 2.5}, {"press", "InteractButton"}},
                         {{"at", 3.0}, {"press", "Tab 2"}}});
        for (auto& s : steps) script.push_back(s);
        return Run(script, seconds, extra);
    }
    json Run(const json& script, double seconds, const std::string& extra = "") {
        std::ofstream(scratch.file("scenario.json")) << script.dump();
        int code = -1;
        output = RunGame(extra + " --seconds " + std::to_string(seconds) + " --step 0.05 --data-dir " + data.path() +
                             " --dump " + scratch.file("dump.json") + " --script " + scratch.file("scenario.json"),
                         code);
        EXPECT_EQ(code, 0) << output;
        return ReadJson(scratch.file("dump.json"));
    }
    static bool HudShows(const json& dump, const std::string& name) {
        for (auto& e : dump["hud"])
            if (e.value("name", "") == name) return true;
        return false;
    }
    static double Cash(const json& dump) { return dump["settings"]["PREF_MONEY_COUNT"].get<double>(); }

    TempDir data, scratch;
    std::string output;
};

TEST_F(LicenceScenarioTest, ALicenceBoughtWithCashExactlyItsPriceUnlocksItsThreeProducts) {
    const json licence = Authored("licences", 1);
    const int price = licence["price"];
    const int level = licence["level"];
    json dump = Play(level, price,
                     json::array({{{"at", 3.5}, {"press", "Licence 1/BuyButton"}}, {{"at", 4.0}, {"press", "Tab 0"}}}));
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_EQ(dump["licences"], json::array({1}));
    EXPECT_EQ(dump["services"], json::array());
    EXPECT_NEAR(Cash(dump), 0.0, 1e-6) << "the price itself is enough";
    EXPECT_NEAR(dump["settings"]["amountused"].get<double>(), price, 1e-6);
    EXPECT_TRUE(HudShows(dump, "Page 0"));
    for (const std::string& product : kLicenceOneProducts) EXPECT_TRUE(HudShows(dump, product)) << product;
    EXPECT_FALSE(HudShows(dump, kLicenceTwoProduct)) << "another licence's product stays locked";

    // Started again, the licence is still owned and its products still orderable.
    dump = Run(json::array({{{"at", 2.0}, {"aim", "Computer"}}, {{"at", 2.5}, {"press", "InteractButton"}}}), 3);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_EQ(dump["licences"], json::array({1}));
    for (const std::string& product : kLicenceOneProducts) EXPECT_TRUE(HudShows(dump, product)) << product;
    EXPECT_NEAR(Cash(dump), 0.0, 1e-6) << "paid once";
}

TEST_F(LicenceScenarioTest, TooLittleCashOpensTheCashAndEnergyPageAndBuysNothing) {
    const json licence = Authored("licences", 1);
    const double cash = licence["price"].get<double>() - 1;
    json dump = Play(licence["level"], cash, json::array({{{"at", 3.5}, {"press", "Licence 1/BuyButton"}}}));
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_EQ(dump["licences"], json::array());
    EXPECT_NEAR(Cash(dump), cash, 1e-6);
    EXPECT_TRUE(HudShows(dump, "Page 3"));
    EXPECT_TRUE(HudShows(dump, "CashRewardButton"));
    EXPECT_TRUE(HudShows(dump, "EnergyRewardButton"));
    EXPECT_FALSE(HudShows(dump, "Page 2"));
}

// The names of the card's shown parts, as the HUD dump lists them after the card.
std::vector<std::string> CardParts(const json& dump, const std::string& card) {
    std::vector<std::string> parts;
    bool in = false;
    for (auto& e : dump["hud"]) {
        const std::string name = e.value("name", "");
        if (in && (name.rfind("Licence ", 0) == 0 || name.rfind("Service ", 0) == 0 || name == "Page 3")) break;
        if (in) parts.push_back(name);
        if (name == card) in = true;
    }
    return parts;
}

bool Has(const std::vector<std::string>& parts, const char* name) {
    return std::find(parts.begin(), parts.end(), name) != parts.end();
}

TEST_F(LicenceScenarioTest, ACardIsLockedBelowItsLevelAndOfferedFromIt) {
    const json licence = Authored("licences", 3);
    const int level = licence["level"];
    for (int at : {level - 1, level}) {
        json dump = Play(at, 10000, json::array(), 4);
        ASSERT_TRUE(dump.is_object()) << output;
        const std::vector<std::string> parts = CardParts(dump, "Licence 3");
        ASSERT_FALSE(parts.empty()) << "the licence page is shown";
        EXPECT_EQ(Has(parts, "Lock"), at < level) << "level " << at;
        EXPECT_EQ(Has(parts, "BuyButton"), at >= level) << "level " << at;
        EXPECT_FALSE(Has(parts, "Owned"));
    }
}

TEST_F(LicenceScenarioTest, TheHudsLicenceButtonOpensTheComputerOnItsLicencePage) {
    json dump =
        Run(json::array({testing_support::PastTheTutorialStep(), {{"at", 2.0}, {"press", "LicenceButton"}}}), 3);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_TRUE(HudShows(dump, "ComputerPanel"));
    EXPECT_TRUE(HudShows(dump, "Page 2"));
    EXPECT_TRUE(HudShows(dump, "Licence 1"));
    EXPECT_FALSE(HudShows(dump, "Page 3"));
}

// Walks the player from inside the store towards the expansion's doorway for 4 seconds.
json WalkIntoTheExpansion(bool buyIt) {
    json steps = json::array();
    if (buyIt) steps.push_back({{"at", 3.5}, {"press", "Service 2/BuyButton"}});
    for (json s :
         {json{{"at", 4.0}, {"press", "ComputerPanel/CloseButton"}}, json{{"at", 4.5}, {"aim", "Left Wall Lintel"}},
          json{{"at", 5.0}, {"axis", {{"Horizontal", 0}, {"Vertical", 1}}}},
          json{{"at", 9.0}, {"axis", {{"Horizontal", 0}, {"Vertical", 0}}}}})
        steps.push_back(s);
    return steps;
}

TEST_F(LicenceScenarioTest, TheExpansionLetsThePlayerWalkWhereItsBarricadeStood) {
    const json expansion = Authored("services", 2);
    const int level = expansion["level"];
    const double price = expansion["price"];
    // The store's inside ends at x = -8; the expansion's floor goes on to x = -14.
    json dump = Play(level, price, WalkIntoTheExpansion(false), 10);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_GT(dump["player"]["position"]["x"].get<double>(), -8.0) << "the barricade stops the player";

    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    dump = Play(level, price, WalkIntoTheExpansion(true), 10);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_EQ(dump["services"], json::array({2}));
    EXPECT_NEAR(Cash(dump), 0.0, 1e-6);
    EXPECT_LT(dump["player"]["position"]["x"].get<double>(), -10.0) << "the player walks into the expansion";
}

TEST_F(LicenceScenarioTest, EachWatchedAdGivesFiftyCashOrFiftyEnergy) {
    // One press after each ad has answered: the stand-in's ad plays 5 s while the game's time
    // stands still, the next one may start a second after it closed.
    const json presses = json::array({{{"at", 3.5}, {"press", "Tab 3"}},
                                      {{"at", 4.0}, {"press", "CashRewardButton"}},
                                      {{"at", 10.5}, {"press", "CashRewardButton"}},
                                      {{"at", 17.0}, {"press", "EnergyRewardButton"}}});
    json dump = Play(3, 100, presses, 36, "--rewarded-ads watched");
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_NEAR(Cash(dump), 200.0, 1e-6);
    EXPECT_EQ(dump["settings"]["energy"], 150);

    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    dump = Play(3, 100, presses, 36, "--rewarded-ads closed");
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_NEAR(Cash(dump), 100.0, 1e-6) << "an ad closed early gives nothing";
    EXPECT_EQ(dump["settings"]["energy"], 100);
}

// A licence added to the data alone, with no change to the code: the computer offers its card
// beside the others and the autopilot buys it as it buys them.
TEST_F(LicenceScenarioTest, ALicenceAddedOnlyInTheDataIsOfferedByTheComputerAndBoughtByTheAutopilot) {
    TempDir authored;
    std::filesystem::copy(STORE_DATA_DIR, authored.path(), std::filesystem::copy_options::recursive);
    json table = ReadJson(authored.file("licences.json"));
    ASSERT_TRUE(table.is_object());
    table["licences"].push_back({{"title", "Bakery"}, {"level", 0}, {"price", 10}});
    const int added = static_cast<int>(table["licences"].size());
    ASSERT_EQ(added, 8) << "the authored data sells seven licences";
    WriteText(authored.file("licences.json"), table.dump(2));
    const std::string card = "Licence " + std::to_string(added);
    AuthoredDataAt at(authored.path());

    json dump = Play(0, 100, json::array(), 4);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_TRUE(HudShows(dump, "Page 2"));
    const std::vector<std::string> parts = CardParts(dump, card);
    EXPECT_TRUE(Has(parts, "BuyButton")) << card << " is offered on the licence page";
    EXPECT_TRUE(Has(parts, "Price"));

    TempDir store;
    int code = -1;
    output = RunGame("--days 1 --autopilot --seed 1 --data-dir " + store.path() + " --dump " + scratch.file("bot.json"),
                     code);
    ASSERT_EQ(code, 0) << output;
    dump = ReadJson(scratch.file("bot.json"));
    ASSERT_TRUE(dump.is_object()) << output;
    const json& owned = dump["licences"];
    EXPECT_NE(std::find(owned.begin(), owned.end(), json(added)), owned.end())
        << "the autopilot bought " << card << ": " << owned;
}

}  // namespace
