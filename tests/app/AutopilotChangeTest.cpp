// The change the autopilot counts out on the change panel: exact with every coin and note, and
// rounded up to what covers the amount when the panel offers only some (as in the tutorial).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/autopilot/Change.h"

namespace {

using app::autopilot::CountOut;
using Presses = std::vector<std::string>;

struct Case {
    const char* what;
    int cents;
    std::set<std::string> offered;  // empty: every coin and note
    Presses presses;
};

TEST(AutopilotChangeTest, CountsOutTheChangeFromThePiecesThePanelOffers) {
    const Case cases[] = {
        {"nothing owed", 0, {}, {}},
        {"one coin", 50, {}, {"Denomination 50c"}},
        {"largest first",
         1385,
         {},
         {"Denomination 10", "Denomination 2", "Denomination 1", "Denomination 50c", "Denomination 25c",
          "Denomination 10c"}},
        {"every piece once",
         8891,
         {},
         {"Denomination 50", "Denomination 20", "Denomination 10", "Denomination 5", "Denomination 2", "Denomination 1",
          "Denomination 50c", "Denomination 25c", "Denomination 10c", "Denomination 5c", "Denomination 1c"}},
        {"only 50c, as in the tutorial",
         150,
         {"Denomination 50c"},
         {"Denomination 50c", "Denomination 50c", "Denomination 50c"}},
        {"rounded up when no piece makes it",
         130,
         {"Denomination 50c"},
         {"Denomination 50c", "Denomination 50c", "Denomination 50c"}},
        {"rounded up with the smallest piece that covers it",
         7,
         {"Denomination 1", "Denomination 10c"},
         {"Denomination 10c"}},
        {"nothing offered", 120, {"Denomination 3"}, {}},
    };
    for (const Case& c : cases) {
        auto offered = [&c](const std::string& button) { return c.offered.empty() || c.offered.count(button) > 0; };
        EXPECT_EQ(CountOut(c.cents, offered), c.presses) << c.what;
    }
}

}  // namespace
