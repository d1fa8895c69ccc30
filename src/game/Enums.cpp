/*
 * Looks up text by enum number, so each table's order must match its enum's values.
 */
#include "game/Enums.h"

namespace enums {

const char* Name(Type t) {
    static const char* const names[] = {"box",   "Shelf", "desk",      "board", "product",
                                        "money", "door",  "Furniture", "PC",    "Ads"};
    const int i = ToInt(t);
    return i >= 0 && i < 10 ? names[i] : "?";
}

const char* Name(CustomerState s) {
    static const char* const names[] = {"Shoping", "Leave", "CheckOut", "Pay"};
    const int i = ToInt(s);
    // The 4 is the table's length; a state numbered 4 would give "?" until both grow.
    return i >= 0 && i < 4 ? names[i] : "?";
}

}  // namespace enums
