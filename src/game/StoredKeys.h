#pragma once
// Every key the game itself keeps in the stored settings, declared once with its kind and the value
// it reads as while absent, and put into the one table of stored keys (platform/storedkeys.h),
// where the ad layer (ads/AdKeys.h), the menu (menu/MenuKeys.h) and the desktop front end
// (app/desktop/DesktopKeys.h) put theirs. Game code reads and writes them only through keys::Get
// and keys::Set.

#include "platform/storedkeys.h"

namespace keys {

// ---- The player's quantities ----
inline constexpr Key<float> PREF_MONEY_COUNT{"PREF_MONEY_COUNT", 0.0f};  // cash; 100 at the first start
inline constexpr Key<int> energy{"energy", 0};                           // 100, given by the first level check
inline constexpr Key<int> energyfill{"energyfill", 0};                   // 1 once the starting energy was given
inline constexpr Key<float> XP{"XP", 0.0f};                              // experience toward the next level
inline constexpr Key<int> _level{"_level", 0};                           // counted from 0, shown + 1

// ---- The day ----
inline constexpr Key<float> amountused{"amountused", 0.0f};            // spent since the day began
inline constexpr Key<float> productsselling{"productsselling", 0.0f};  // taken in sales since the day began
inline constexpr Key<int> daycounter{"daycounter", 1};                 // created with 1 when missing

// ---- Progress through the first game ----
inline constexpr Key<int> tuts{"tuts", 0};                // 1 once the tutorial is finished
inline constexpr Key<int> tutsDone{"tutsDone", 0};        // 1 once normal play was reached
inline constexpr Key<int> firstTuts{"firstTuts", 0};      // 1 once the first intro video is over
inline constexpr Key<int> disableHand{"disableHand", 0};  // the basket button's hand hint was shown
inline constexpr Key<int> frombasket{"frombasket", 0};    // the basket button opened the cashier page
inline constexpr Key<int> endday1{"endday1", 0};          // the day-end button's hint was shown

// ---- The hired cashier ----
inline constexpr Key<int> cashierOn{"cashierOn", 0};      // a cashier hired for cash stands at the counter
inline constexpr Key<int> cashierOnAD{"cashierOnAD", 0};  // a cashier hired through an ad stands there
inline constexpr Key<float> totalTimeInMinutes{"totalTimeInMinutes", 0.0f};  // seconds left in the cash shift
inline constexpr Key<float> adCashierTime{"adCashierTime", 0.0f};            // seconds worked in the ad shift
inline constexpr Key<int> ownCashier{"ownCashier", 0};                       // the cashier service has been set up

// ---- Licences, services and prices ----
inline constexpr Form<int> _service{"_service", "", 0, true};  // 1 = the cashier, 2 = the store expansion
inline constexpr Form<int> license{"license", "", 0, true};    // product licence n, from 1
// A product's selling price; its default is the catalogue's picked price, which the caller gives.
inline constexpr Form<float> PREF_PICKED_PRICE{"", "PREF_PICKED_PRICE", 0.0f, false, "product"};

// ---- What a box or a shelf holds: stem + "product" / stem + "Count" ----
// A shelf's stem is its name and position, "Rack(1.50, 0.80, -3.25)"; a box's is its instance number.
inline constexpr Form<std::string> product{"", "product", "", false, "shelf or box"};
inline constexpr Form<int> Count{"", "Count", 0, false, "shelf or box"};

// ---- The settings toggles, 1 = on ----
inline constexpr Key<int> music{"music", 0};
inline constexpr Key<int> sound{"sound", 0};
inline constexpr Key<int> vibration{"vibration", 0};
inline constexpr Key<float> musicVolume{"musicVolume", 1.0f};  // the pause menu's music volume, 0 ... 1
inline constexpr Key<float> soundVolume{"soundVolume", 1.0f};  // the pause menu's sound volume, 0 ... 1

// ---- Into the table ----
// clang-format off
inline const Declaration kGameKeys{
    "the game",
    {PREF_MONEY_COUNT, energy, energyfill, XP, _level, amountused, productsselling, daycounter, tuts, tutsDone,
     firstTuts, disableHand, frombasket, endday1, cashierOn, cashierOnAD, totalTimeInMinutes, adCashierTime,
     ownCashier, music, sound, vibration, musicVolume, soundVolume, _service, license, PREF_PICKED_PRICE, product,
     Count}};
// clang-format on

}  // namespace keys
