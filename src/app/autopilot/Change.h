#pragma once
// Counting out change on the checkout's change panel: the coins and notes to press for an amount
// owed, from those the panel offers now.

#include <functional>
#include <string>
#include <vector>

namespace app::autopilot {

// The panel's buttons of the coins and notes that make `cents`, largest first, using only those
// `offered` says the panel shows; an amount they cannot make exactly is rounded up with the
// smallest offered piece that covers what is left (the customer gets a little more, never less).
// Empty when nothing is owed or nothing is offered.
std::vector<std::string> CountOut(int cents, const std::function<bool(const std::string& button)>& offered);

}  // namespace app::autopilot
