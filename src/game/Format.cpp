#include "game/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kFloatDigits = 7;  // significant digits of a float's text

// |value| as d0.d1...d6 × 10^exponent, correctly rounded to 7 significant digits.
struct Digits {
    bool negative = false;
    std::string digits;  // kFloatDigits characters
    int exponent = 0;
};

Digits SevenDigits(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, kFloatDigits - 1);
    std::string text(buf, res.ptr);  // "d.dddddde+XX"
    Digits d;
    d.negative = std::signbit(value);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits += text[i];
    d.exponent = std::atoi(text.c_str() + e + 1);
    return d;
}

// The names a float's special values print as.
bool Special(float value, std::string& out) {
    if (std::isnan(value)) {
        out = "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out = value < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string FormatF2(float value) {
    std::string special;
    if (Special(value, special)) return special;

    std::string cents = "0";
    if (value != 0.0f) {
        const Digits d = SevenDigits(value);
        // Digit i stands for 10^(exponent - i); the cents keep those down to 10^-2.
        const int keep = d.exponent + 3;
        if (keep >= 0) {
            cents = d.digits.substr(0, static_cast<size_t>(std::min(keep, kFloatDigits)));
            if (keep > kFloatDigits) cents.append(static_cast<size_t>(keep - kFloatDigits), '0');
            if (cents.empty()) cents.assign(1, '0');
            if (keep < kFloatDigits && d.digits[static_cast<size_t>(keep)] >= '5') Increment(cents);
        }
        const bool zero = cents.find_first_not_of('0') == std::string::npos;
        if (d.negative && !zero) cents.insert(cents.begin(), '-');
    }
    const bool negative = !cents.empty() && cents[0] == '-';
    std::string magnitude = negative ? cents.substr(1) : cents;
    if (magnitude.size() < 3) magnitude.insert(0, 3 - magnitude.size(), '0');
    // Built by appending: GCC 12 at -O3 takes an insert of the point for overlapping copies.
    std::string out;
    if (negative) out += '-';
    out.append(magnitude, 0, magnitude.size() - 2);
    out += '.';
    out.append(magnitude, magnitude.size() - 2, 2);
    return out;
}

std::string FormatMoney(float value) {
    return FormatF2(value) + "$";
}

std::string FormatGeneral(float value) {
    std::string special;
    if (Special(value, special)) return special;
    if (value == 0.0f) return "0";  // negative zero too

    const Digits d = SevenDigits(value);
    std::string sig = d.digits;
    while (sig.size() > 1 && sig.back() == '0') sig.pop_back();
    const int e = d.exponent;

    std::string out = d.negative ? "-" : "";
    if (e >= kFloatDigits || e < -4) {
        out += sig[0];
        if (sig.size() > 1) out += "." + sig.substr(1);
        out += e < 0 ? "E-" : "E+";
        const int mag = std::abs(e);
        if (mag < 10) out += '0';
        out += std::to_string(mag);
    } else if (e >= 0) {
        const size_t whole = static_cast<size_t>(e) + 1;
        if (sig.size() <= whole) {
            out += sig + std::string(whole - sig.size(), '0');
        } else {
            out += sig.substr(0, whole) + "." + sig.substr(whole);
        }
    } else {
        out += "0." + std::string(static_cast<size_t>(-e - 1), '0') + sig;
    }
    return out;
}

std::string FormatAmount(float value) {
    return FormatGeneral(RoundCents(value));
}

float RoundCents(float value) {
    if (!std::isfinite(value)) return value;
    // A float's halves of a cent are exact binary fractions and stay exact halves times 100.
    const double scaled = static_cast<double>(value) * 100.0;
    const double below = std::floor(scaled);
    const double above = scaled - below;
    double cents = above > 0.5 ? below + 1.0 : below;
    if (above == 0.5 && std::fmod(below, 2.0) != 0.0) cents = below + 1.0;  // a half goes to the even cent
    return static_cast<float>(cents / 100.0);
}

bool ParseCents(std::string_view text, float& out) {
    int digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1) return false;
    float value = 0.0f;
    // from_chars reads the C form whatever the locale; a leading point needs a zero before it.
    const std::string whole = text.front() == '.' ? "0" + std::string(text) : std::string(text);
    const auto res = std::from_chars(whole.data(), whole.data() + whole.size(), value);
    if (res.ec != std::errc() || res.ptr != whole.data() + whole.size() || !std::isfinite(value)) return false;
    out = RoundCents(value);
    return true;
}

std::string FormatD2(int value) {
    const long long v = value;
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}
