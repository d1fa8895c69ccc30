// The day-end button, the day's summary panel and its charts of the store's history.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/DayHistory.h"
#include "game/Format.h"
#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/ui.h"
#include "store/ProductLIst.h"

using namespace engine;

// Returns at once when the button is already up. Without that, a second call would read the flag
// the first call has just stored and hide the hint while the player still needs it.
void UIManager::ActiveDayEndButton() {
    if (!dayEndButton) return;
    GameObject& button = dayEndButton->gameObject();
    if (button.activeSelf()) return;
    // The pointing hint (the button's first child) comes with the button the first time only.
    Transform* hint = button.transform().GetChild(0);
    if (keys::Get(keys::endday1) != 0) {
        if (hint) hint->gameObject().SetActive(false);
    } else {
        if (hint) hint->gameObject().SetActive(true);
        // The flag is stored when the hint is shown, not when the button is pressed, so a button
        // that was shown and ignored still counts as the first time.
        keys::Set(keys::endday1, 1);
    }
    button.SetActive(true);
}

// Leaves the stored hint flag alone, so the button comes back later without its hint.
void UIManager::DeactivateDayEndButton() {
    if (dayEndButton && dayEndButton->gameObject().activeSelf()) dayEndButton->gameObject().SetActive(false);
}

// Shows the panel and no more: the summary texts are set through their own methods, and the charts
// are drawn by ShowDayCharts.
void UIManager::EnableDaycomplete() {
    if (dayEndPanel) dayEndPanel->SetActive(true);
}

void UIManager::HideDayEndPanel() {
    if (dayEndPanel) dayEndPanel->SetActive(false);
}

// ---- The charts of the store's history ----

namespace {

constexpr float kChartWidth = 900;
constexpr float kChartHeight = 150;  // a chart: its title line above its bars
constexpr float kTitleHeight = 36;
constexpr float kBarsHeight = kChartHeight - kTitleHeight - 4;
constexpr float kChartGap = 30;  // room for the bars' days under each chart
// Both the longer range and the number of bars made per chart. FillBars walks exactly this many,
// so days beyond it would get no bar.
constexpr int kMostDays = 30;
constexpr size_t kProductsShown = 3;
// The position in this list is the chart's index: it sets the row the chart stands in, and index 2
// is the one that gets the second, stacked set of bars.
constexpr const char* kChartNames[] = {"SalesChart", "ProfitChart", "CustomersChart"};

const Color kSalesColour{0.2f, 0.6f, 0.95f, 1};
const Color kProfitColour{0.3f, 0.8f, 0.4f, 1};
const Color kLossColour{0.9f, 0.3f, 0.3f, 1};
const Color kServedColour{0.3f, 0.8f, 0.4f, 1};
const Color kLeftColour{0.95f, 0.6f, 0.2f, 1};
const Color kAxisColour{1, 1, 1, 0.35f};

// One corner serves as both anchors and the pivot, so `pos` runs from the parent's corner to the
// same corner of the new rect. With anchor {1, 1} and pos {-40, -110}, the top right corner lies
// 40 left of and 110 below the parent's top right corner.
RectTransform& UiRect(GameObject& go, Vector2 anchor, Vector2 pos, Vector2 size) {
    go.layer = layers::kUI;
    auto& rect = go.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(pos);
    return rect;
}

Text& Label(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize,
            TextAnchor align) {
    GameObject& go = GameObject::Create(name, &parent);
    UiRect(go, anchor, pos, size);
    auto& t = go.AddComponent<Text>();
    t.fontSize = fontSize;
    t.alignment = align;
    t.color = Color::white();
    t.raycastTarget = false;
    return t;
}

// Made with no size at the parent's bottom left corner; PlaceBar or FillBars sizes it later. That
// corner is what lets them treat y as height above the chart's foot.
Image& Block(Transform& parent, const std::string& name, Color colour) {
    GameObject& go = GameObject::Create(name, &parent);
    UiRect(go, {0, 0}, {0, 0}, {0, 0});
    auto& image = go.AddComponent<Image>();
    image.color = colour;
    image.raycastTarget = false;
    return image;
}

// Places a bar from `from` to `to` (canvas units above the chart's foot) in slot `i` of `n`.
// A bar of no height is hidden, unless it carries its day's labels (`labelled`).
void PlaceBar(Image& bar, int i, int n, float from, float to, bool labelled = false) {
    const float slot = kChartWidth / static_cast<float>(n);
    auto* rect = bar.rectTransform();
    const float low = std::min(from, to), high = std::max(from, to);
    rect->SetAnchoredPosition({slot * (static_cast<float>(i) + 0.15f), low});
    rect->sizeDelta = {slot * 0.7f, std::max(high - low, to == from ? 0.0f : 1.0f)};
    bar.gameObject().SetActive(labelled || to != from);
}

std::string Money(double v) {
    return FormatF2(static_cast<float>(v));
}

// The products under the names the player reads (the history keeps the catalogue's names).
std::string ProductLine(const char* what, const std::vector<history::ProductProfit>& products,
                        const ProductLIst* catalogue, bool othersSold) {
    std::string line = what;
    if (products.empty()) return line + (othersSold ? " no other product sold" : " none sold");
    for (size_t i = 0; i < products.size(); ++i) {
        const std::string& key = products[i].name;
        line += (i ? ", " : " ") + (catalogue ? catalogue->GetProductDisplayName(key) : key) + " " +
                Money(products[i].profit);
    }
    return line;
}

// A bar's texts, its children: "Day" under the chart's foot, "Value" beyond the bar's end.
constexpr float kDayLabelHeight = 22;
constexpr float kValueLabelHeight = 20;

void MakeBarLabels(Transform& bar) {
    Label(bar, "Day", {0.5f, 0}, {0, 0}, {60, kDayLabelHeight}, 16, TextAnchor::UpperCenter).color =
        Color{1, 1, 1, 0.8f};
    Label(bar, "Value", {0.5f, 1}, {0, 0}, {80, kValueLabelHeight}, 16, TextAnchor::LowerCenter);
}

// Writes a bar's day under the chart's foot and its value `over` canvas units above the bar's top
// (a loss's bar hangs from the zero line, so its value stands on that line). The bar stands from
// `low` above the chart's foot.
void LabelBar(Transform& bar, int day, const std::string& value, float low, float over, int n) {
    const float width = std::max(kChartWidth / static_cast<float>(n), 24.0f);
    const int fontSize = n > 15 ? 14 : 18;
    auto place = [&](const char* name, Vector2 anchor, Vector2 pivot, Vector2 pos, float height,
                     const std::string& text, TextAnchor align) {
        Transform* t = bar.Find(name);
        if (!t) return;
        auto* rect = t->gameObject().GetComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = anchor;
        rect->pivot = pivot;
        rect->sizeDelta = {width, height};
        rect->SetAnchoredPosition(pos);
        auto* label = t->gameObject().GetComponent<Text>();
        label->text = text;
        label->fontSize = fontSize;
        label->alignment = align;
    };
    place("Day", {0.5f, 0}, {0.5f, 1}, {0, -low - 2}, kDayLabelHeight, std::to_string(day), TextAnchor::UpperCenter);
    place("Value", {0.5f, 1}, {0.5f, 0}, {0, over + 1}, kValueLabelHeight, value, TextAnchor::LowerCenter);
}

// One chart's parts under the panel, found by name (made the first time).
struct Chart {
    Text* title = nullptr;
    // Parent of the axis and of the numbered bars, which FillBars looks up by name.
    Transform* bars = nullptr;
    Image* axis = nullptr;
};

Chart MakeOrFindChart(Transform& charts, int index) {
    const char* name = kChartNames[index];
    Chart c;
    if (Transform* found = charts.Find(name)) {
        c.title = found->Find("Title")->gameObject().GetComponent<Text>();
        c.bars = found->Find("Bars");
        c.axis = c.bars->Find("Axis")->gameObject().GetComponent<Image>();
        return c;
    }
    GameObject& chart = GameObject::Create(name, &charts);
    UiRect(chart, {0, 1}, {0, -static_cast<float>(index) * (kChartHeight + kChartGap)}, {kChartWidth, kChartHeight});
    c.title =
        &Label(chart.transform(), "Title", {0, 1}, {0, 0}, {kChartWidth, kTitleHeight}, 24, TextAnchor::MiddleLeft);
    GameObject& bars = GameObject::Create("Bars", &chart.transform());
    UiRect(bars, {0, 0}, {0, 0}, {kChartWidth, kBarsHeight});
    bars.AddComponent<Image>().color = Color{1, 1, 1, 0.06f};
    c.bars = &bars.transform();
    c.axis = &Block(bars.transform(), "Axis", kAxisColour);
    for (int i = 1; i <= kMostDays; ++i) {
        MakeBarLabels(Block(bars.transform(), "Bar " + std::to_string(i), kSalesColour).transform());
        if (index == 2) Block(bars.transform(), "Left " + std::to_string(i), kLeftColour);
    }
    return c;
}

// The bars of one series: a zero line where 0 is between the lowest and the highest value.
// Each bar is labelled with its day (`days`) and `labels`' text.
void FillBars(const Chart& c, const std::vector<int>& days, const std::vector<std::string>& labels,
              const std::vector<double>& values, const std::vector<double>& stacked, Color up, Color down) {
    const int n = static_cast<int>(values.size());
    double low = 0, high = 0;
    for (int i = 0; i < n; ++i) {
        low = std::min(low, values[static_cast<size_t>(i)]);
        high = std::max(high, values[static_cast<size_t>(i)] + (stacked.empty() ? 0 : stacked[static_cast<size_t>(i)]));
    }
    const double span = high - low > 0 ? high - low : 1;
    // The tallest bar leaves room above it for its value.
    auto y = [&](double v) { return static_cast<float>((v - low) / span * (kBarsHeight - kValueLabelHeight - 2)); };
    const float zero = y(0);
    auto* axis = c.axis->rectTransform();
    axis->SetAnchoredPosition({0, zero});
    axis->sizeDelta = {kChartWidth, 2};
    for (int i = 1; i <= kMostDays; ++i) {
        auto* bar = c.bars->Find("Bar " + std::to_string(i));
        auto* left = c.bars->Find("Left " + std::to_string(i));
        if (i > n) {
            bar->gameObject().SetActive(false);
            if (left) left->gameObject().SetActive(false);
            continue;
        }
        const size_t k = static_cast<size_t>(i - 1);
        const double v = values[k];
        Image* image = bar->gameObject().GetComponent<Image>();
        image->color = v < 0 ? down : up;
        PlaceBar(*image, i - 1, n, zero, y(v), true);
        const double onTop = stacked.empty() ? 0 : stacked[k];
        if (left) PlaceBar(*left->gameObject().GetComponent<Image>(), i - 1, n, y(v), y(v + onTop));
        LabelBar(*bar, days[k], labels[k], std::min(zero, y(v)), v < 0 ? 0 : y(v + onTop) - y(v), n);
    }
}

}  // namespace

void UIManager::ShowDayCharts() {
    if (!dayEndPanel || !dayEndPanel->GetComponent<RectTransform>()) return;
    Transform& panel = dayEndPanel->transform();
    Transform* charts = panel.Find("Charts");
    if (!charts) {
        GameObject& go = GameObject::Create("Charts", &panel);
        UiRect(go, {1, 1}, {-40, -110}, {kChartWidth, 3 * kChartHeight + 2 * kChartGap + 100});
        charts = &go.transform();
        GameObject& toggle = GameObject::Create("ChartRangeButton", &panel);
        UiRect(toggle, {1, 1}, {-40, -25}, {300, 60});
        toggle.AddComponent<Image>().color = Color{0.2f, 0.45f, 0.75f, 1};
        toggle.AddComponent<Button>().onClick.AddListener(*this, [this] { ToggleChartRange(); });
        GameObject& label = GameObject::Create("Label", &toggle.transform());
        label.layer = layers::kUI;
        label.AddComponent<RectTransform>().StretchToParent();
        auto& t = label.AddComponent<Text>();
        t.fontSize = 26;
        t.bold = true;
        t.color = Color::white();
        t.alignment = TextAnchor::MiddleCenter;
        t.raycastTarget = false;
        const float below = -3 * (kChartHeight + kChartGap);
        Label(*charts, "BestProducts", {0, 1}, {0, below}, {kChartWidth, 40}, 24, TextAnchor::MiddleLeft);
        Label(*charts, "WorstProducts", {0, 1}, {0, below - 44}, {kChartWidth, 40}, 24, TextAnchor::MiddleLeft);
    }
    if (Transform* toggle = panel.Find("ChartRangeButton"))
        if (Transform* label = toggle->Find("Label"))
            label->gameObject().GetComponent<Text>()->text = chartDays == 7 ? "last 7 days" : "last 30 days";

    const std::vector<history::DayRecord> days = history::Last(static_cast<size_t>(chartDays));
    std::vector<double> sales, profit, served, left;
    std::vector<int> dayNumbers;
    std::vector<std::string> salesLabels, profitLabels, customerLabels;
    // Thirty bars leave room for whole dollars only, and for the served alone.
    const bool narrow = days.size() > 15;
    auto amount = [&](double v) { return narrow ? std::to_string(std::lround(v)) : Money(v); };
    double salesSum = 0, profitSum = 0;
    int servedSum = 0, leftSum = 0;
    for (const history::DayRecord& d : days) {
        dayNumbers.push_back(d.day);
        salesLabels.push_back(amount(d.sales));
        profitLabels.push_back(amount(d.profit));
        customerLabels.push_back(std::to_string(d.served) +
                                 (d.leftWithoutBuying() && !narrow ? "+" + std::to_string(d.leftWithoutBuying()) : ""));
        sales.push_back(d.sales);
        profit.push_back(d.profit);
        served.push_back(d.served);
        left.push_back(d.leftWithoutBuying());
        salesSum += d.sales;
        profitSum += d.profit;
        servedSum += d.served;
        leftSum += d.leftWithoutBuying();
    }
    const std::string span =
        days.empty() ? std::string(" (no day ended yet)")
                     : " (days " + std::to_string(days.front().day) + " to " + std::to_string(days.back().day) + ")";
    Chart c[3];
    for (int i = 0; i < 3; ++i) c[i] = MakeOrFindChart(*charts, i);
    c[0].title->text = "sales " + Money(salesSum) + span;
    c[1].title->text = "profit " + Money(profitSum);
    c[2].title->text =
        "customers: " + std::to_string(servedSum) + " served, " + std::to_string(leftSum) + " left without buying";
    FillBars(c[0], dayNumbers, salesLabels, sales, {}, kSalesColour, kSalesColour);
    FillBars(c[1], dayNumbers, profitLabels, profit, {}, kProfitColour, kLossColour);
    FillBars(c[2], dayNumbers, customerLabels, served, left, kServedColour, kServedColour);

    // The best are the first of the ranking, the worst its last that are not among the best, so
    // with fewer products sold than both lists hold no product is named twice.
    const std::vector<history::ProductProfit> ranked = history::ProductsByProfit(days);
    const size_t shownBest = std::min(kProductsShown, ranked.size());
    const size_t shownWorst = std::min(kProductsShown, ranked.size() - shownBest);
    std::vector<history::ProductProfit> best(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(shownBest));
    std::vector<history::ProductProfit> worst(ranked.rbegin(),
                                              ranked.rbegin() + static_cast<std::ptrdiff_t>(shownWorst));
    const ::ProductLIst* catalogue = ProductLIst.get();
    charts->Find("BestProducts")->gameObject().GetComponent<Text>()->text =
        ProductLine("best:", best, catalogue, false);
    charts->Find("WorstProducts")->gameObject().GetComponent<Text>()->text =
        ProductLine("worst:", worst, catalogue, !ranked.empty());
}

// The choice stays in chartDays, so the next summary opens with the same range.
void UIManager::ToggleChartRange() {
    chartDays = chartDays == 7 ? kMostDays : 7;
    ShowDayCharts();
}
