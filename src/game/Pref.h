#pragma once
// The static helpers over stored floats that the economy uses.

#include <string_view>

#include "game/StoredKeys.h"

namespace Prefs {

class Pref {
public:
    static constexpr const char* PREF_MONEY_COUNT = keys::PREF_MONEY_COUNT.name;  // the player's cash
    static constexpr const char* PREF_ORIGNAL_PRICE = "PREF_ORIGNAL_PRICE";
    static constexpr const char* PREF_MARKET_PRICE = "PREF_MARKET_PRICE";
    // Suffix of the per-product selling-price keys.
    static constexpr const char* PREF_PICKED_PRICE = keys::PREF_PICKED_PRICE.suffix;

    // Stores value only when the key does not exist yet.
    static void InisializePrefFloat(std::string_view hash, float value);
    // The stored float, 0 when absent.
    static float GetPrefsFloat(std::string_view hash);
    static void IncreaseFloatPref(std::string_view hash, float amount);
    static void DecreaseFloatPref(std::string_view hash, float amount);

    // Every amount the two calls above have added to and taken from the cash since the program
    // started (sales and rewards in, orders, licences and fees out), so that a check can tell the
    // cash moved only through them.
    static double CashTakenIn();
    static double CashPaidOut();
};

}  // namespace Prefs
