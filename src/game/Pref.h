#pragma once
// The static helpers over stored floats that the economy uses.

#include "game/StoredKeys.h"

namespace Prefs {

class Pref {
public:
    static constexpr const keys::Key<float>& PREF_MONEY_COUNT = keys::PREF_MONEY_COUNT;  // the player's cash
    static constexpr const char* PREF_ORIGNAL_PRICE = "PREF_ORIGNAL_PRICE";
    static constexpr const char* PREF_MARKET_PRICE = "PREF_MARKET_PRICE";
    // Suffix of the per-product selling-price keys.
    static constexpr const char* PREF_PICKED_PRICE = keys::PREF_PICKED_PRICE.suffix;

    // Any float key of the table (cash, XP, the day's accounts) or a product's selling price.
    // Stores value only when the key does not exist yet.
    static void InisializePrefFloat(const keys::Key<float>& key, float value);
    static void InisializePrefFloat(const keys::Form<float>::Named& key, float value);
    // The stored float, 0 when absent.
    static float GetPrefsFloat(const keys::Key<float>& key);
    static float GetPrefsFloat(const keys::Form<float>::Named& key);
    static void IncreaseFloatPref(const keys::Key<float>& key, float amount);
    static void IncreaseFloatPref(const keys::Form<float>::Named& key, float amount);
    static void DecreaseFloatPref(const keys::Key<float>& key, float amount);
    static void DecreaseFloatPref(const keys::Form<float>::Named& key, float amount);

    // Every amount the two calls above have added to and taken from the cash since the program
    // started (sales and rewards in, orders, licences and fees out), so that a check can tell the
    // cash moved only through them.
    static double CashTakenIn();
    static double CashPaidOut();
};

}  // namespace Prefs
