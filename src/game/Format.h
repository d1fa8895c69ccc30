#pragma once
// The game's number texts, one helper per form. None of them depends on the process locale:
// the decimal point is always a point.

#include <string>
#include <string_view>

// Exactly two decimals ("2.50", "-3.00", "1234.57"). A float carries 7 significant digits, so
// it is first rounded to those, then to the cents, halves away from zero; a value that rounds
// to zero has no minus sign.
std::string FormatF2(float value);

// Two decimals and the "$" suffix of the HUD, the payment panels and the price tags ("2.50$").
std::string FormatMoney(float value);

// The general form of a float: the shortest text of at most 7 significant digits, without
// trailing zeros ("40.5", "100", "0.1", "1234568"); exponent form ("1E+07", "1.5E-05") only
// from 10 million up or below 0.0001.
std::string FormatGeneral(float value);

// An amount of money in the general form, rounded to the cent first (RoundCents): what the day's
// summary, the pop-ups and the computer's prices and cart show ("1.8", "8.94", "100").
std::string FormatAmount(float value);

// The amount to the nearest cent, a half cent going to the even neighbour, worked out on the
// float widened to double and narrowed back (7.345f is 7.3449998 and goes to 7.34; 0.125f to
// 0.12, 0.375f to 0.38). Amounts of the payment are compared as such rounded values. NaN and
// infinities come back as they are.
float RoundCents(float value);

// The amount keyed on the card terminal: digits with at most one decimal point and at least one
// digit ("7.35", "7", "7.", ".5"), read with a point whatever the process locale, then rounded
// with RoundCents. Anything else ("", ".", "7..3", "-1", "1e3") is no number: false.
bool ParseCents(std::string_view text, float& out);

// A whole number padded to at least two digits ("05", "123", "-05").
std::string FormatD2(int value);
