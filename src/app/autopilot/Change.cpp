/*
 * Turns an amount owed into a list of button presses, greedily from the largest piece down, with
 * one covering piece at the end when the offered ones leave a rest.
 */
#include "app/autopilot/Change.h"

namespace app::autopilot {

namespace {
struct Denomination {
    int cents;
    const char* button;
};
constexpr Denomination kDenominations[] = {
    {5000, "Denomination 50"}, {2000, "Denomination 20"}, {1000, "Denomination 10"}, {500, "Denomination 5"},
    {200, "Denomination 2"},   {100, "Denomination 1"},   {50, "Denomination 50c"},  {25, "Denomination 25c"},
    {10, "Denomination 10c"},  {5, "Denomination 5c"},    {1, "Denomination 1c"},
};
}  // namespace

std::vector<std::string> CountOut(int cents, const std::function<bool(const std::string& button)>& offered) {
    std::vector<std::string> presses;
    const Denomination* smallestCover = nullptr;
    for (const Denomination& d : kDenominations) {
        if (!offered(d.button)) continue;
        for (; cents >= d.cents; cents -= d.cents) presses.push_back(d.button);
    }
    if (cents <= 0) return presses;
    // The table runs from large to small, so the last match is the smallest: with 3 cents left and
    // only 25c and 5c offered, 5c replaces 25c.
    for (const Denomination& d : kDenominations)
        if (d.cents >= cents && offered(d.button)) smallestCover = &d;
    if (smallestCover) presses.push_back(smallestCover->button);
    return presses;
}

}  // namespace app::autopilot
