/*
 * Keeps a store's results day by day in a JSON file, together with the unfinished day's tally.
 * Sales and departures are counted in memory; the file is rewritten when a day ends, or by
 * SaveTally when something changed since the last write. One shared state serves these calls, and
 * it is reloaded whenever the persistent data folder differs from the one last read. The tally is
 * tied to the stored day counter, so a day must be ended before that counter moves on, or its
 * counts are dropped.
 */
#include "game/DayHistory.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/StoredKeys.h"
#include "platform/files.h"
#include "platform/log.h"

using nlohmann::ordered_json;

namespace history {

namespace {

constexpr int kFileVersion = 1;

// The running day's tally; `day` is the day number it belongs to.
struct Tally {
    int day = 0;
    int served = 0;
    int leftTooExpensive = 0;
    int leftNothingOnShelf = 0;
    int leftWaitedTooLong = 0;
    // Keyed by product name, so product lists made from it come out in name order.
    std::map<std::string, ProductProfit> products;
};

struct State {
    std::string folder;  // the data folder read, empty before the first read
    // Needed beside `folder`: an empty data folder equals the initial value, so the path alone
    // could not tell "never read" from "read, nothing stored".
    bool opened = false;
    std::vector<DayRecord> days;
    Tally today;
    bool tallyChanged = false;  // since the file was last written
};

// Hands out the state without loading it; Open uses this to force a reload, while the other
// functions go through Current.
State& Raw() {
    static State state;
    return state;
}

// Rounds to two decimals: 2.678 becomes 267.8, then 268, then 2.68. NaN and infinity become 0,
// because JSON has no form for them and ReadNumber would reject the record on the next load.
double Cents(double v) {
    return std::isfinite(v) ? std::round(v * 100.0) / 100.0 : 0.0;
}

std::string PathIn(const std::string& folder) {
    return folder + "/" + kFileName;
}

// Profit is rounded on the way out; the running tally in memory keeps its unrounded sum.
ordered_json ProductsJson(const std::vector<ProductProfit>& products) {
    ordered_json out = ordered_json::array();
    for (const ProductProfit& p : products)
        out.push_back({{"name", p.name}, {"units", p.units}, {"profit", Cents(p.profit)}});
    return out;
}

std::vector<ProductProfit> TallyProducts(const Tally& t) {
    std::vector<ProductProfit> out;
    for (const auto& [name, p] : t.products) out.push_back(p);
    return out;
}

ordered_json TallyJson(const Tally& t) {
    return {{"day", t.day},
            {"served", t.served},
            {"leftTooExpensive", t.leftTooExpensive},
            {"leftNothingOnShelf", t.leftNothingOnShelf},
            {"leftWaitedTooLong", t.leftWaitedTooLong},
            {"products", ProductsJson(TallyProducts(t))}};
}

// Reading: every member must be there with its kind; a record that is not is a damaged file.
bool ReadInt(const ordered_json& o, const char* name, int& out) {
    auto it = o.find(name);
    // A number written with a fraction, even 3.0, is refused here. On failure `out` keeps its old
    // value.
    if (it == o.end() || !it->is_number_integer()) return false;
    out = it->get<int>();
    return true;
}

bool ReadNumber(const ordered_json& o, const char* name, double& out) {
    auto it = o.find(name);
    if (it == o.end() || !it->is_number() || !std::isfinite(it->get<double>())) return false;
    out = it->get<double>();
    return true;
}

// Appends as it goes, so after a failure `out` may hold the rows before the bad one; callers must
// discard it.
bool ReadProducts(const ordered_json& o, std::vector<ProductProfit>& out) {
    auto it = o.find("products");
    if (it == o.end() || !it->is_array()) return false;
    for (const auto& p : *it) {
        ProductProfit row;
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !ReadInt(p, "units", row.units) ||
            !ReadNumber(p, "profit", row.profit))
            return false;
        row.name = p["name"].get<std::string>();
        out.push_back(std::move(row));
    }
    return true;
}

bool ReadRecord(const ordered_json& o, DayRecord& r) {
    return o.is_object() && ReadInt(o, "day", r.day) && ReadNumber(o, "spent", r.spent) &&
           ReadNumber(o, "sales", r.sales) && ReadNumber(o, "profit", r.profit) && ReadInt(o, "served", r.served) &&
           ReadInt(o, "leftTooExpensive", r.leftTooExpensive) &&
           ReadInt(o, "leftNothingOnShelf", r.leftNothingOnShelf) &&
           ReadInt(o, "leftWaitedTooLong", r.leftWaitedTooLong) && ReadInt(o, "level", r.level) &&
           ReadNumber(o, "cash", r.cash) && ReadProducts(o, r.products);
}

// Fills `t` field by field, so a failure can leave it half set; Load resets the tally in that
// case.
bool ReadTally(const ordered_json& o, Tally& t) {
    std::vector<ProductProfit> products;
    if (!o.is_object() || !ReadInt(o, "day", t.day) || !ReadInt(o, "served", t.served) ||
        !ReadInt(o, "leftTooExpensive", t.leftTooExpensive) ||
        !ReadInt(o, "leftNothingOnShelf", t.leftNothingOnShelf) ||
        !ReadInt(o, "leftWaitedTooLong", t.leftWaitedTooLong) || !ReadProducts(o, products))
        return false;
    // If a name occurs twice, the later row replaces the earlier one.
    for (auto& p : products) t.products[p.name] = p;
    return true;
}

// Why the text is not a history, or empty when it is one (then `days` and `today` hold it).
std::string Parse(const std::string& text, std::vector<DayRecord>& days, Tally& today) {
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    ordered_json doc = ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "it is not JSON";
    if (!doc.is_object() || !doc.contains("days") || !doc["days"].is_array()) return "it has no list of days";
    for (size_t i = 0; i < doc["days"].size(); ++i) {
        DayRecord r;
        if (!ReadRecord(doc["days"][i], r)) return "day record " + std::to_string(i) + " is incomplete";
        days.push_back(std::move(r));
    }
    // A file without "today" is accepted and leaves the tally at its defaults; one that is present
    // must be complete.
    if (doc.contains("today") && !ReadTally(doc["today"], today)) return "the running day's tally is incomplete";
    return {};
}

void Load(State& s, const std::string& folder) {
    s = State{};
    s.folder = folder;
    // Set before the early returns, so a missing or unreadable file is not tried again on each
    // call.
    s.opened = true;
    if (folder.empty()) return;
    const std::string path = PathIn(folder);
    engine::Files::ReadResult read = engine::Files::Read(path);
    if (read.failure == engine::Files::ReadFailure::Missing) return;
    if (read.failure == engine::Files::ReadFailure::Failed) {
        // It may read next time: it is left as it is and not written over in this run.
        engine::Debug::LogWarning(std::string(kFileName) + " could not be read (" + read.error +
                                  "); the store's history starts empty for this run");
        engine::Files::ProtectFromWrites(path, "the store's history could not be read at start");
        return;
    }
    std::string why = read.failure == engine::Files::ReadFailure::NotAFile ? read.error : std::string();
    if (why.empty()) why = Parse(*read.text, s.days, s.today);
    if (why.empty()) return;
    // Parse adds records as it reads them: if record 2 is bad, records 0 and 1 are already in the
    // list and must go too.
    s.days.clear();
    s.today = Tally{};
    engine::Debug::LogWarning(std::string(kFileName) + " is damaged (" + why + "); the store's history starts empty");
    engine::Files::KeepAside(path, why);
}

// The state of the current data folder, read on first use and again when the folder changed.
State& Current() {
    State& s = Raw();
    const std::string folder = engine::Files::PersistentDataPath();
    // A changed folder replaces the whole state, so counts not yet saved for the old folder are
    // lost; call SaveTally before switching.
    if (!s.opened || s.folder != folder) Load(s, folder);
    return s;
}

// The tally of the stored day: one left from another day (the file written before that day was
// continued) starts again.
Tally& Today() {
    State& s = Current();
    const int day = keys::Get(keys::daycounter);
    // With a tally of day 4 and a counter at 5, the old counts are dropped and day 5 starts from
    // zero.
    if (s.today.day != day) {
        s.today = Tally{};
        s.today.day = day;
    }
    return s.today;
}

void Write(State& s) {
    if (s.folder.empty()) return;
    ordered_json doc = {{"version", kFileVersion}, {"days", ordered_json::array()}};
    for (const DayRecord& r : s.days) doc["days"].push_back(ToJson(r));
    doc["today"] = TallyJson(s.today);
    // The flag is cleared only after a successful write, so a failed one leaves a changed tally
    // for the next SaveTally to retry.
    if (engine::Files::WriteAllText(PathIn(s.folder), doc.dump(1))) s.tallyChanged = false;
}

}  // namespace

void Open() {
    Load(Raw(), engine::Files::PersistentDataPath());
}

void CountServed() {
    ++Today().served;
    Current().tallyChanged = true;
}

void CountLeft(LeftBecause why) {
    Tally& t = Today();
    switch (why) {
        case LeftBecause::TooExpensive:
            ++t.leftTooExpensive;
            break;
        case LeftBecause::NothingOnShelf:
            ++t.leftNothingOnShelf;
            break;
        case LeftBecause::WaitedTooLong:
            ++t.leftWaitedTooLong;
            break;
    }
    Current().tallyChanged = true;
}

void CountSold(const std::string& product, double price, double cost) {
    ProductProfit& p = Today().products[product];
    p.name = product;
    ++p.units;
    // Selling at 2.50 what cost 1.75 adds 0.75; selling below cost lowers the sum. A non-finite
    // value still counts the unit but is kept out of the profit, which it would spoil for good.
    if (std::isfinite(price) && std::isfinite(cost)) p.profit += price - cost;
    Current().tallyChanged = true;
}

DayRecord EndDay() {
    State& s = Current();
    const Tally& t = Today();
    DayRecord r;
    r.day = t.day;
    r.spent = Cents(keys::Get(keys::amountused));
    r.sales = Cents(keys::Get(keys::productsselling));
    // Taken from the rounded figures so the record adds up: sales 120.50 less spent 80.25 gives
    // 40.25. The outer rounding removes floating-point residue.
    r.profit = Cents(r.sales - r.spent);
    r.served = t.served;
    r.leftTooExpensive = t.leftTooExpensive;
    r.leftNothingOnShelf = t.leftNothingOnShelf;
    r.leftWaitedTooLong = t.leftWaitedTooLong;
    // The record holds the stored level plus one, so a stored 0 is recorded as 1.
    r.level = keys::Get(keys::_level) + 1;
    r.cash = Cents(keys::Get(keys::PREF_MONEY_COUNT));
    r.products = TallyProducts(t);
    for (ProductProfit& p : r.products) p.profit = Cents(p.profit);
    // Ending the same day again replaces its record instead of adding a second. The tally is not
    // reset here, so the new record includes the earlier counts.
    if (!s.days.empty() && s.days.back().day == r.day)
        s.days.back() = r;
    else
        s.days.push_back(r);
    Write(s);
    return r;
}

// Clears the tally even if the day number is unchanged. Call it after the day counter has
// advanced, since it takes its day from there.
void StartDay() {
    State& s = Current();
    s.today = Tally{};
    s.today.day = keys::Get(keys::daycounter);
    s.tallyChanged = true;
}

void SaveTally() {
    State& s = Current();
    if (s.tallyChanged) Write(s);
}

// The reference points into the shared state: EndDay, Open or a folder change alters what it
// shows. Copy it to keep a snapshot.
const std::vector<DayRecord>& Days() {
    return Current().days;
}

std::vector<DayRecord> Last(size_t count) {
    const auto& days = Days();
    // Of 10 days with a count of 7, it starts at index 3; with only 3 days it starts at 0.
    // Comparing first keeps the unsigned subtraction from wrapping.
    const size_t from = days.size() > count ? days.size() - count : 0;
    return {days.begin() + static_cast<std::ptrdiff_t>(from), days.end()};
}

std::vector<ProductProfit> ProductsByProfit(const std::vector<DayRecord>& days) {
    std::map<std::string, ProductProfit> sum;
    for (const DayRecord& d : days)
        for (const ProductProfit& p : d.products) {
            ProductProfit& s = sum[p.name];
            s.name = p.name;
            s.units += p.units;
            s.profit += p.profit;
        }
    std::vector<ProductProfit> out;
    for (auto& [name, p] : sum) {
        // Rounded after summing, so per-day rounding is not repeated on each addition.
        p.profit = Cents(p.profit);
        out.push_back(p);
    }
    // The rows arrive in name order and the sort is stable, so products with equal profit stay
    // sorted by name.
    std::stable_sort(out.begin(), out.end(),
                     [](const ProductProfit& a, const ProductProfit& b) { return a.profit > b.profit; });
    return out;
}

// These member names must match those ReadRecord asks for; a mismatch would make the whole file
// count as damaged on the next load.
ordered_json ToJson(const DayRecord& r) {
    return {{"day", r.day},
            {"spent", r.spent},
            {"sales", r.sales},
            {"profit", r.profit},
            {"served", r.served},
            {"leftTooExpensive", r.leftTooExpensive},
            {"leftNothingOnShelf", r.leftNothingOnShelf},
            {"leftWaitedTooLong", r.leftWaitedTooLong},
            {"level", r.level},
            {"cash", r.cash},
            {"products", ProductsJson(r.products)}};
}

ordered_json Describe() {
    ordered_json days = ordered_json::array();
    for (const DayRecord& r : Days()) days.push_back(ToJson(r));
    return {{"days", std::move(days)}, {"today", TallyJson(Today())}};
}

}  // namespace history
