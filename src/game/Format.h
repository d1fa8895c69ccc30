#pragma once
// The game's number texts, one helper per form. None of them depends on the process locale:
// the decimal point is always a point.

#include <string>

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

// A whole number padded to at least two digits ("05", "123", "-05").
std::string FormatD2(int value);
