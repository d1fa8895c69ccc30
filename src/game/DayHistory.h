#pragma once
// The store's history: one record of accounts for every day that was ended, kept in the data
// folder (history.json) across restarts, and the tally of the day running now: the customers
// served and those who left without buying, by why, and what each product earned.
//
// The file is written when a day is ended and, when the tally changed, by the quit handler:
// never per frame. A history file that does not read is kept aside (nothing is deleted), logged,
// and the history starts empty; the rest of the store is not touched.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/json.h"

namespace history {

// Why a customer went home with nothing.
enum class LeftBecause {
    TooExpensive,    // a price it met was above the market's
    NothingOnShelf,  // the shelves it went to had nothing it could take
    WaitedTooLong,   // its time in the store ran out before it reached the counter
};

// What one product brought in a day: units sold, and the selling prices less their purchase cost.
struct ProductProfit {
    std::string name;
    int units = 0;
    double profit = 0;
};

// One ended day's accounts.
struct DayRecord {
    int day = 0;
    double spent = 0;   // orders, licences, services and fees paid that day
    double sales = 0;   // taken at the counter that day
    double profit = 0;  // sales less spent (below 0 for a day that cost more than it brought)
    int served = 0;
    int leftTooExpensive = 0;
    int leftNothingOnShelf = 0;
    int leftWaitedTooLong = 0;
    int level = 0;                        // as the HUD shows it (the stored level + 1)
    double cash = 0;                      // at the day's end
    std::vector<ProductProfit> products;  // by name

    int leftWithoutBuying() const { return leftTooExpensive + leftNothingOnShelf + leftWaitedTooLong; }
};

// The history file's name in the data folder.
inline constexpr const char* kFileName = "history.json";

// Reads the history and the running day's tally of the current data folder again (a game
// starting). Called by the game at start; the other calls open it themselves when the data
// folder changed.
void Open();

// ---- The running day's tally ----
void CountServed();
void CountLeft(LeftBecause why);
// A product scanned at the counter at `price`, bought in at `cost`.
void CountSold(const std::string& product, double price, double cost);

// The day has been ended: its record is made from the stored accounts and the tally, kept (in
// place of an earlier record of the same day, a day ended again after a restart at night) and
// written. Returns the record.
DayRecord EndDay();
// The next day starts: the tally is emptied (and written at the next save).
void StartDay();
// The quit handler: the tally is written when it changed since it was last written.
void SaveTally();

// Every ended day, oldest first.
const std::vector<DayRecord>& Days();
// The last `count` ended days (fewer when the history is shorter), oldest first.
std::vector<DayRecord> Last(size_t count);
// The products of these days by summed profit, best first (ties by name).
std::vector<ProductProfit> ProductsByProfit(const std::vector<DayRecord>& days);

nlohmann::ordered_json ToJson(const DayRecord& day);
// The dump's "history": {"days": [...], "today": {...}}.
nlohmann::ordered_json Describe();

}  // namespace history
