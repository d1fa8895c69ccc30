// A day at the counter through the game binary, played as a player would: the store is stocked and
// opened in the morning, the player docks at the counter, scans each customer's products by
// tapping them, takes the cash and counts out the change, or takes the card and keys in the
// total, and at night ends the day and starts the next.
//
// What a player reads off the screen (the change owed, the total, how the customer pays) a
// scenario cannot see, so the test plays in rounds: each round replays the scenario so far with
// one more step and stops just after it; the dump then shows what the player would see, and the
// next step is chosen from it. The runs are exact repeats up to the new step (one seed, a fixed
// frame), so each round continues the same game.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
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

constexpr const char* kProduct = "BBQ Pringles1";  // market price 2.00
// The store's first rack; each of its three levels holds 9.
const char* const kShelves[] = {"Shelf 1(-5.50, 0.30, 1.50)", "Shelf 2(-5.50, 0.80, 1.50)",
                                "Shelf 3(-5.50, 1.30, 1.50)"};

const json* Entry(const json& dump, const std::string& name) {
    for (auto& o : dump["scene"])
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

const json* Counter(const json& dump) {
    for (auto& o : dump["scene"])
        if (o.value("type", "") == "desk") return &o;
    return nullptr;
}

// The game controller's entry: the sale, the clock and the day's accounts.
const json& Controller(const json& dump) {
    static const json none = json::object();
    for (auto& o : dump["scene"])
        if (o.contains("sale")) return o;
    return none;
}

std::string HudText(const json& dump, const std::string& name) {
    for (auto& e : dump["hud"])
        if (e.value("name", "") == name && e.contains("text")) return e["text"].get<std::string>();
    return "";
}

bool HudShown(const json& dump, const std::string& name) {
    for (auto& e : dump["hud"])
        if (e.value("name", "") == name) return true;
    return false;
}

// The change in the fewest pieces, largest first.
std::vector<std::string> ChangeIn(double amount) {
    struct Piece {
        int cents;
        const char* button;
    };
    static const Piece pieces[] = {{5000, "Denomination 50"}, {2000, "Denomination 20"}, {1000, "Denomination 10"},
                                   {500, "Denomination 5"},   {200, "Denomination 2"},   {100, "Denomination 1"},
                                   {50, "Denomination 50c"},  {25, "Denomination 25c"},  {10, "Denomination 10c"},
                                   {5, "Denomination 5c"},    {1, "Denomination 1c"}};
    int cents = static_cast<int>(std::lround(amount * 100));
    std::vector<std::string> out;
    for (const Piece& p : pieces)
        while (cents >= p.cents) {
            cents -= p.cents;
            out.push_back(p.button);
        }
    return out;
}

// The keys of an amount with two decimals ("7.35": 7 . 3 5).
std::vector<std::string> KeysOf(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    std::vector<std::string> out;
    for (const char* c = text; *c; ++c) out.push_back(std::string("CardPanel/Key ") + *c);
    return out;
}

// The scenario played so far, and the game it leaves.
class Session {
public:
    Session() {
        json set = testing_support::PastTheTutorialValues();
        for (const char* shelf : kShelves) {
            set[std::string(shelf) + "product"] = kProduct;
            set[std::string(shelf) + "Count"] = 9;
        }
        Add({{"at", 0}, {"set", set}});
        // Open the store from its sign, then walk to the counter and dock.
        Add({{"at", 3.0}, {"aim", "Sign"}});
        Add({{"at", 3.3}, {"press", "InteractButton"}});
        Add({{"at", 4.0}, {"aim", "Counter"}});
        Add({{"at", 4.3}, {"press", "InteractButton"}});
        clock_ = 5.0;
        dump_ = Play(6.0);
    }

    void Add(json step) { steps_.push_back(std::move(step)); }

    // Adds one step for now and plays until `after` seconds past it; the dump is then the game's.
    const json& Then(json step, double after = 0.3) {
        step["at"] = clock_;
        Add(std::move(step));
        dump_ = Play(clock_ + after);
        clock_ = dump_["time"]["script"].get<double>();
        return dump_;
    }

    // Plays the scenario so far on a fresh data folder up to `until` on the scenario's clock.
    json Play(double until) {
        TempDir data;
        json steps = steps_;
        steps.push_back({{"at", until}, {"quit", true}});
        WriteText(scratch_.file("scenario.json"), steps.dump());
        output_ = RunGame("--check --seconds 3000 --step 0.05 --seed 11 --data-dir " + data.path() + " --dump " +
                              scratch_.file("dump.json") + " --script " + scratch_.file("scenario.json"),
                          exitCode_);
        json dump = ReadJson(scratch_.file("dump.json"));
        EXPECT_EQ(exitCode_, 0) << output_;
        EXPECT_TRUE(dump.is_object()) << output_;
        return dump.is_object() ? dump : json::object();
    }

    const json& dump() const { return dump_; }
    // The scenario so far, to replay a failure by hand.
    std::string script() const { return steps_.dump(); }
    const std::string& output() const { return output_; }
    double clock() const { return clock_; }

    // The customer being served, or null.
    const json* Served() const {
        const json* counter = Counter(dump_);
        if (!counter || (*counter)["serving"].get<std::string>().empty()) return nullptr;
        return Entry(dump_, (*counter)["serving"].get<std::string>());
    }

    float Cash() const { return dump_["settings"].value("PREF_MONEY_COUNT", 0.0f); }
    float Sold() const { return dump_["settings"].value("productsselling", 0.0f); }

private:
    TempDir scratch_;
    json steps_ = json::array();
    json dump_;
    double clock_ = 0;
    std::string output_;
    int exitCode_ = -1;
};

struct Sale {
    std::string customer, method;
    double total = 0;
    float cashBefore = 0, soldBefore = 0;
};

// Scans the next customer's products, tapping them one by one as they lie on the counter, until
// the customer holds out its payment.
Sale Scan(Session& s) {
    Sale sale;
    s.Then({{"tap", kProduct}, {"within", 400}});
    const json* served = s.Served();
    EXPECT_NE(served, nullptr) << s.output();
    if (!served) return sale;
    sale.customer = (*served)["name"];
    for (int guard = 0; guard < 5 && s.Served() && !(*s.Served())["basket"].empty(); ++guard)
        s.Then({{"tap", kProduct}, {"within", 5}});
    const json* c = Entry(s.dump(), sale.customer);
    EXPECT_NE(c, nullptr);
    if (!c) return sale;
    sale.method = (*c)["payment"];
    sale.total = Controller(s.dump())["sale"]["total"].get<double>();
    sale.cashBefore = s.Cash();
    sale.soldBefore = s.Sold();
    return sale;
}

// Counts out the change for the cash the customer hands over. With `shortFirst` the last piece
// is left out of the first count: the customer frowns, nothing is booked, and the count is put
// right.
void PayCash(Session& s, const Sale& sale, bool shortFirst) {
    s.Then({{"tap", "Cash"}});
    ASSERT_TRUE(HudShown(s.dump(), "CashChangePanel")) << s.output();
    const double received = Controller(s.dump())["sale"]["received"].get<double>();
    const double change = Controller(s.dump())["sale"]["change"].get<double>();
    EXPECT_GE(received - sale.total, 0.995) << "the customer hands over 1.00 to 1.90 more than the total";
    EXPECT_LE(received - sale.total, 1.905);
    EXPECT_NEAR(change, received - sale.total, 0.006);
    std::vector<std::string> pieces = ChangeIn(change);
    if (shortFirst) {
        for (size_t i = 0; i + 1 < pieces.size(); ++i) s.Then({{"press", pieces[i]}}, 0.1);
        s.Then({{"press", "CashChangePanel/ConfirmButton"}}, 0.1);
        EXPECT_TRUE(HudShown(s.dump(), "CashChangePanel")) << "too little change is refused";
        EXPECT_FLOAT_EQ(s.Cash(), sale.cashBefore) << "nothing is booked for a refused count";
        s.Then({{"press", pieces.back()}}, 0.1);
    } else {
        for (const std::string& p : pieces) s.Then({{"press", p}}, 0.1);
    }
    EXPECT_EQ(HudText(s.dump(), "GiveText"), HudText(s.dump(), "ChangeText"));
    // The customer nods and walks off 2 s later.
    s.Then({{"press", "CashChangePanel/ConfirmButton"}}, 2.5);
    EXPECT_FALSE(HudShown(s.dump(), "CashChangePanel"));
}

// Keys the total in on the card terminal, with a third decimal that rounds away (7.35 as
// "7.354"), and confirms.
void PayCard(Session& s, const Sale& sale) {
    s.Then({{"tap", "Card"}});
    ASSERT_TRUE(HudShown(s.dump(), "CardPanel")) << s.output() << s.script();
    for (const std::string& k : KeysOf(sale.total)) s.Then({{"press", k}}, 0.1);
    s.Then({{"press", "CardPanel/Key 4"}}, 0.1);
    s.Then({{"press", "CardPanel/ConfirmButton"}}, 2.5);
    EXPECT_FALSE(HudShown(s.dump(), "CardPanel"));
}

TEST(CheckoutScenarioTest, ADayAtTheCounterBooksEverySaleExactlyAndEndsWithItsAccounts) {
    Session s;
    const float cashAtStart = s.Cash();
    ASSERT_EQ(s.dump()["player"]["docked"], true) << s.output();

    // Customers come in, take products and queue; one pays cash, one by card.
    double sold = 0;
    bool cash = false, card = false;
    for (int n = 0; n < 8 && !(cash && card); ++n) {
        Sale sale = Scan(s);
        ASSERT_FALSE(sale.method.empty()) << s.output();
        if (sale.method == "cash") {
            PayCash(s, sale, /*shortFirst=*/!cash);
            cash = true;
        } else {
            PayCard(s, sale);
            card = true;
        }
        sold += sale.total;
        EXPECT_NEAR(s.Cash(), sale.cashBefore + sale.total, 0.005) << "the cash rises by the sale, once";
        EXPECT_NEAR(s.Sold(), sale.soldBefore + sale.total, 0.005);
    }
    ASSERT_TRUE(cash && card) << "no cash and card sale among the first customers";

    // Closing time: the sign sends the empty-handed home; whoever has products queues and is served.
    s.Then({{"press", "LeaveButton"}}, 1.0);
    s.Then({{"aim", "Sign"}});
    s.Then({{"press", "InteractButton"}}, 0.5);
    s.Then({{"aim", "Counter"}});
    s.Then({{"press", "InteractButton"}}, 1.0);
    for (int n = 0; n < 12; ++n) {
        const json* counter = Counter(s.dump());
        bool waiting = counter && !(*counter)["queue"].empty();
        for (auto& o : s.dump()["scene"])
            if (o.contains("customer") && o["customer"] != "Leave" && !o["basket"].empty()) waiting = true;
        if (!waiting) break;
        Sale sale = Scan(s);
        if (sale.method == "cash")
            PayCash(s, sale, false);
        else
            PayCard(s, sale);
        sold += sale.total;
    }
    EXPECT_NEAR(s.Cash(), cashAtStart + sold, 0.01) << "the stored cash rose by exactly the day's sales";
    EXPECT_NEAR(s.Sold(), sold, 0.01);

    // Night falls at 21:00; the day ends with its accounts and the next day starts.
    s.Then({{"press", "LeaveButton"}}, 1.0);
    s.Then({{"press", "DayEndButton"}, {"within", 900}}, 0.5);
    EXPECT_EQ(Controller(s.dump())["clock"]["hours"], 21);
    ASSERT_TRUE(HudShown(s.dump(), "DayEndPanel")) << s.output();
    EXPECT_NEAR(std::stod(HudText(s.dump(), "ProductSelling")), sold, 0.01);
    EXPECT_EQ(HudText(s.dump(), "AmountSpend"), "0");
    EXPECT_NEAR(std::stod(HudText(s.dump(), "Profit")), sold, 0.01);
    EXPECT_EQ(HudText(s.dump(), "Loss"), "0");
    EXPECT_NEAR(std::stod(HudText(s.dump(), "AmountRemaining")), cashAtStart + sold, 0.01);
    s.Then({{"press", "ContinueButton"}}, 1.0);
    EXPECT_EQ(s.dump()["settings"]["daycounter"], 2);
    EXPECT_EQ(Controller(s.dump())["clock"]["hours"], 7);
    EXPECT_EQ(Controller(s.dump())["clock"]["day"], 2);
    EXPECT_FLOAT_EQ(s.Sold(), 0.0f) << "the new day's accounts start at 0";
}

}  // namespace
