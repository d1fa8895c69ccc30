// The store's history: the day's accounts and customers kept in history.json across restarts,
// a damaged file kept aside with a log line and an empty history, and the charts of the day-end
// panel built from it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/DayHistory.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "store/ProductLIst.h"
#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;
using testing_support::WriteText;

// Fixture that drives the history functions directly, without a running day clock: accounts go
// into the stored keys, customers and sales into the running tally, and EndDay turns both into a
// day's record. A restart is MakeWorld followed by history::Open, which reads history.json back
// from the test's directory. Records go by the stored day number, so the order of storing, ending,
// advancing the number and starting matters.
class DayHistoryTest : public testing_support::WorldTest {
protected:
    // One day of the store: the accounts stored as the game keeps them, the tally counted, the
    // day ended and the next one started.
    void PlayDay(float spent, float sold, int served, int leftWaiting, float cash = 100) {
        // The accounts must be stored before EndDay, which takes its figures from these keys.
        keys::Set(keys::amountused, spent);
        keys::Set(keys::productsselling, sold);
        keys::Set(keys::PREF_MONEY_COUNT, cash);
        for (int i = 0; i < served; ++i) history::CountServed();
        for (int i = 0; i < leftWaiting; ++i) history::CountLeft(history::LeftBecause::WaitedTooLong);
        history::EndDay();
        // Moves on between EndDay and StartDay: any earlier and the record would carry the next
        // day's number, any later and the new tally would start under the old one.
        keys::Set(keys::daycounter, keys::Get(keys::daycounter) + 1);
        history::StartDay();
    }
    // The test on rfind at position 0 means "starts with". What follows the prefix in a copy's
    // name is left open, so tests may rely only on the count and the content.
    std::vector<std::string> DamagedCopies() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("history.json.damaged-", 0) == 0) out.push_back(e.path().string());
        return out;
    }
};

TEST_F(DayHistoryTest, EndedDaysAndTheRunningDaysTallySurviveARestart) {
    history::Open();
    // The stored level counts from 0, so this 1 must come out as level 2 in the record.
    keys::Set(keys::_level, 1);
    history::CountServed();
    history::CountServed();
    history::CountLeft(history::LeftBecause::TooExpensive);
    history::CountLeft(history::LeftBecause::NothingOnShelf);
    history::CountLeft(history::LeftBecause::WaitedTooLong);
    history::CountLeft(history::LeftBecause::WaitedTooLong);
    // Name, price and cost: two Chips make 2 x (2.5 - 1.0) = 3.0, and one Soap sold under its cost
    // makes 3.0 - 3.5 = -0.5.
    history::CountSold("Chips", 2.5, 1.0);
    history::CountSold("Chips", 2.5, 1.0);
    history::CountSold("Soap", 3.0, 3.5);
    keys::Set(keys::amountused, 40.0f);
    keys::Set(keys::productsselling, 8.0f);
    keys::Set(keys::PREF_MONEY_COUNT, 68.0f);
    // Ending the day must leave the tally in place, since the second EndDay below has to produce
    // the same customers and products with the new sales figure.
    history::EndDay();
    // A day ended again (a restart at night) replaces its record rather than adding one.
    keys::Set(keys::productsselling, 10.0f);
    const history::DayRecord again = history::EndDay();
    EXPECT_EQ(again.sales, 10.0);
    keys::Set(keys::daycounter, 2);
    history::StartDay();
    history::CountServed();
    // Writes the unfinished day without ending it, so after the restart it shows up under today
    // and not among the ended days.
    history::SaveTally();  // the quit handler

    MakeWorld();  // a restart
    history::Open();
    const auto& days = history::Days();
    ASSERT_EQ(days.size(), 1u);
    const history::DayRecord& d = days[0];
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(d.spent, 40.0);
    EXPECT_EQ(d.sales, 10.0);
    // Comes from the accounts, 10 - 40 = -30, and not from the products' margins, which add up to
    // 2.5.
    EXPECT_EQ(d.profit, -30.0);
    EXPECT_EQ(d.served, 2);
    EXPECT_EQ(d.leftTooExpensive, 1);
    EXPECT_EQ(d.leftNothingOnShelf, 1);
    EXPECT_EQ(d.leftWaitedTooLong, 2);
    // Derived from the three reasons: 1 + 1 + 2 = 4.
    EXPECT_EQ(d.leftWithoutBuying(), 4);
    EXPECT_EQ(d.level, 2) << "the level as the HUD shows it";
    EXPECT_EQ(d.cash, 68.0);
    ASSERT_EQ(d.products.size(), 2u);
    EXPECT_EQ(d.products[0].name, "Chips");
    EXPECT_EQ(d.products[0].units, 2);
    EXPECT_EQ(d.products[0].profit, 3.0);
    EXPECT_EQ(d.products[1].name, "Soap");
    EXPECT_EQ(d.products[1].profit, -0.5);
    const auto today = history::Describe()["today"];
    EXPECT_EQ(today["day"], 2);
    EXPECT_EQ(today["served"], 1) << "the running day's tally written by the quit handler";
}

TEST_F(DayHistoryTest, ADamagedHistoryFileIsKeptAsideAndTheHistoryStartsEmpty) {
    // From broken syntax to valid JSON of the wrong shape: days that is no list, a day without
    // most of its fields, and a good empty list beside a today whose day is a string. The last
    // shows that one bad part makes the whole file count as damaged.
    const std::vector<std::string> damaged = {
        "not json at all",
        R"({"days": 3})",
        R"({"days": [{"day": 1, "spent": 0}]})",
        R"({"days": [], "today": {"day": "two"}})",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        // Copies from earlier rounds have to go first, or the check for exactly one copy would
        // fail from the second round on.
        for (const std::string& old : DamagedCopies()) std::filesystem::remove(old);
        WriteText(dir.file(history::kFileName), text);
        WriteText(dir.file("gamedata.json"), R"({"instantiatedObjects": []})");
        MakeWorld();
        history::Open();
        EXPECT_TRUE(history::Days().empty());
        EXPECT_TRUE(Debug::LogContains("history.json is damaged"));
        const auto copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1u) << "the damaged file is kept, not deleted";
        // A failed read becomes an empty string, which matches none of the four texts, so it fails
        // the check instead of passing unseen.
        EXPECT_EQ(Files::ReadAllText(copies[0]).value_or(""), text);
        EXPECT_EQ(Files::ReadAllText(dir.file("gamedata.json")).value_or(""), R"({"instantiatedObjects": []})")
            << "nothing else of the store is touched";
        // The next day's end starts a good history again.
        PlayDay(5, 9, 1, 0, 55);
        // Opening again from disk shows that the day just played was written as a file that reads
        // back cleanly.
        MakeWorld();
        history::Open();
        EXPECT_EQ(history::Days().size(), 1u);
        std::filesystem::remove(dir.file(history::kFileName));
    }
}

// Adds a canvas, a UIManager and a bare day-end panel. The charts are not part of this scene:
// ShowDayCharts creates them inside the panel, so the helpers below work only after it has been
// called. The tests compare the bars' proportions and positions with one another, not with fixed
// pixel values.
class DayChartsTest : public DayHistoryTest {
protected:
    void SetUp() override {
        DayHistoryTest::SetUp();
        auto& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        ui = &canvas.AddComponent<UIManager>();
        auto& panel = GameObject::Create("DayEndPanel", &canvas.transform());
        auto& rect = panel.AddComponent<RectTransform>();
        rect.sizeDelta = {1760, 760};
        ui->dayEndPanel = &panel;
    }
    // Find's result is used without a check, so a missing chart crashes the test instead of
    // failing an expectation.
    Transform& Chart(const char* name) { return *ui->dayEndPanel->transform().Find("Charts")->Find(name); }
    std::string TextOf(Transform& t) { return t.gameObject().GetComponent<Text>()->text; }
    // Goes by number up to the longest range of 30, so the result runs from the oldest day to the
    // newest. Inactive bars are left out, because bars made for a longer range may remain, hidden,
    // after switching back.
    std::vector<RectTransform*> ShownBars(const char* chart, const char* stem = "Bar ") {
        std::vector<RectTransform*> out;
        Transform* bars = Chart(chart).Find("Bars");
        for (int i = 1; i <= 30; ++i)
            if (Transform* bar = bars->Find(stem + std::to_string(i)); bar && bar->gameObject().activeSelf())
                out.push_back(bar->gameObject().GetComponent<RectTransform>());
        return out;
    }
    UIManager* ui = nullptr;
};

TEST_F(DayChartsTest, ChartsShowTheLastSevenOrThirtyDaysAndTheBestAndWorstProducts) {
    // Nine days; sales 10, 20, ... 90; the third day a loss; customers served as the day's number.
    history::Open();
    for (int day = 1; day <= 9; ++day) {
        history::CountSold("Chips", 3.0, 1.0);
        if (day % 2) history::CountSold("Honey", 2.0, 2.5);
        history::CountSold("Soap", 2.0, 1.5);
        PlayDay(day == 3 ? 100.0f : 5.0f, 10.0f * static_cast<float>(day), day, 1);
    }
    ui->ShowDayCharts();
    EXPECT_EQ(ShownBars("SalesChart").size(), 7u) << "days 3 to 9";
    EXPECT_EQ(TextOf(*Chart("SalesChart").Find("Title")), "sales 420.00 (days 3 to 9)");
    // The tallest bar is the best day's, each bar in proportion to its day's sales.
    auto sales = ShownBars("SalesChart");
    EXPECT_FLOAT_EQ(sales[6]->sizeDelta.y / sales[0]->sizeDelta.y, 90.0f / 30.0f);
    EXPECT_GT(sales[1]->anchoredPosition().x, sales[0]->anchoredPosition().x) << "oldest day on the left";
    // A loss goes below the zero line, in the loss colour.
    auto profit = ShownBars("ProfitChart");
    ASSERT_EQ(profit.size(), 7u);
    const float zero = Chart("ProfitChart")
                           .Find("Bars")
                           ->Find("Axis")
                           ->gameObject()
                           .GetComponent<RectTransform>()
                           ->anchoredPosition()
                           .y;
    EXPECT_LT(profit[0]->anchoredPosition().y, zero);
    EXPECT_GE(profit[1]->anchoredPosition().y, zero - 0.01f);
    EXPECT_NE(profit[0]->gameObject().GetComponent<Image>()->color,
              profit[1]->gameObject().GetComponent<Image>()->color);
    EXPECT_EQ(ShownBars("CustomersChart", "Left ").size(), 7u) << "those who left without buying on top";
    EXPECT_EQ(TextOf(*Chart("CustomersChart").Find("Title")), "customers: 42 served, 7 left without buying");
    EXPECT_EQ(TextOf(Chart("BestProducts")), "best: Chips 14.00, Soap 3.50, Honey -2.00");
    EXPECT_EQ(TextOf(Chart("WorstProducts")), "worst: no other product sold") << "three products are all best";

    // The range button shows all nine days (up to thirty), and back.
    Transform* toggle = ui->dayEndPanel->transform().Find("ChartRangeButton");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(TextOf(*toggle->Find("Label")), "last 7 days");
    toggle->gameObject().GetComponent<Button>()->Press();
    EXPECT_EQ(ShownBars("SalesChart").size(), 9u);
    EXPECT_EQ(TextOf(*toggle->Find("Label")), "last 30 days");
    EXPECT_EQ(TextOf(*Chart("SalesChart").Find("Title")), "sales 450.00 (days 1 to 9)");
    toggle->gameObject().GetComponent<Button>()->Press();
    EXPECT_EQ(ShownBars("SalesChart").size(), 7u);
}

TEST_F(DayChartsTest, EveryBarCarriesItsDayAndItsValue) {
    // Day 1 sells 60 for 20 (6 served, 2 left), day 2 sells 40 for 150 (a loss), day 3 sells nothing.
    history::Open();
    PlayDay(20, 60, 6, 2);
    PlayDay(150, 40, 4, 0);
    PlayDay(0, 0, 0, 0);
    ui->ShowDayCharts();
    auto label = [&](const char* chart, int bar, const char* which) -> Transform* {
        Transform* b = Chart(chart).Find("Bars")->Find("Bar " + std::to_string(bar));
        return b ? b->Find(which) : nullptr;
    };
    struct Case {
        const char* chart;
        int bar;
        const char* value;
    };
    const Case cases[] = {
        {"SalesChart", 1, "60.00"},   {"SalesChart", 2, "40.00"},    {"SalesChart", 3, "0.00"},
        {"ProfitChart", 1, "40.00"},  {"ProfitChart", 2, "-110.00"}, {"ProfitChart", 3, "0.00"},
        {"CustomersChart", 1, "6+2"}, {"CustomersChart", 2, "4"},    {"CustomersChart", 3, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chart) + " bar " + std::to_string(c.bar));
        Transform* day = label(c.chart, c.bar, "Day");
        Transform* value = label(c.chart, c.bar, "Value");
        ASSERT_NE(day, nullptr);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(day->gameObject().activeInHierarchy()) << "a day of nothing still shows its day";
        EXPECT_EQ(TextOf(*day), std::to_string(c.bar));
        EXPECT_EQ(TextOf(*value), c.value);
        // The day stands under the chart's foot, the value over the bar (a loss's on the zero line).
        const Rect bars = Chart(c.chart).Find("Bars")->gameObject().GetComponent<RectTransform>()->ScreenRect();
        const Rect bar = day->parent()->gameObject().GetComponent<RectTransform>()->ScreenRect();
        EXPECT_LE(day->gameObject().GetComponent<RectTransform>()->ScreenRect().yMax(), bars.yMin() + 0.01f);
        EXPECT_GE(value->gameObject().GetComponent<RectTransform>()->ScreenRect().yMin(), bar.yMax() - 0.01f);
        EXPECT_LE(value->gameObject().GetComponent<RectTransform>()->ScreenRect().yMax(), bars.yMax() + 0.01f)
            << "the tallest bar leaves room for its value";
    }
}

TEST_F(DayChartsTest, BestAndWorstNeverNameAProductTwiceAndShowTheNamesThePlayerReads) {
    // Products P1 ... P7, shown as "Product 1" ...; P1 made the most profit, P7 the least.
    ui->ProductLIst = std::make_shared<ProductLIst>();
    for (int i = 1; i <= 7; ++i) {
        ItemList row;
        row.productPrefab = Templates::Register("P" + std::to_string(i), [](GameObject&) {});
        row.displayName = "Product " + std::to_string(i);
        ui->ProductLIst->products.push_back(row);
    }
    struct Case {
        int sold;  // how many of the products sold
        const char* best;
        const char* worst;
    };
    const Case cases[] = {
        {1, "best: Product 1 7.00", "worst: no other product sold"},
        {3, "best: Product 1 7.00, Product 2 6.00, Product 3 5.00", "worst: no other product sold"},
        {4, "best: Product 1 7.00, Product 2 6.00, Product 3 5.00", "worst: Product 4 4.00"},
        {5, "best: Product 1 7.00, Product 2 6.00, Product 3 5.00", "worst: Product 5 3.00, Product 4 4.00"},
        {7, "best: Product 1 7.00, Product 2 6.00, Product 3 5.00",
         "worst: Product 7 1.00, Product 6 2.00, Product 5 3.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sold) + " products sold");
        std::filesystem::remove(dir.file(history::kFileName));
        history::Open();
        for (int i = 1; i <= c.sold; ++i) history::CountSold("P" + std::to_string(i), 9.0 - i, 1.0);
        PlayDay(5, 20, 1, 0);
        ui->ShowDayCharts();
        EXPECT_EQ(TextOf(Chart("BestProducts")), c.best);
        EXPECT_EQ(TextOf(Chart("WorstProducts")), c.worst);
    }
}

TEST_F(DayChartsTest, AStoreWithoutEndedDaysShowsEmptyCharts) {
    history::Open();
    ui->ShowDayCharts();
    // ShownBars looks inside the chart's Bars object, so the chart's frame has to be built even
    // when there is no day to draw.
    EXPECT_TRUE(ShownBars("SalesChart").empty());
    EXPECT_EQ(TextOf(*Chart("SalesChart").Find("Title")), "sales 0.00 (no day ended yet)");
    EXPECT_EQ(TextOf(Chart("BestProducts")), "best: none sold");
}

}  // namespace
