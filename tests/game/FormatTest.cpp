// The number texts of the game: two decimals, money, the general form of a float, two digits.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "game/Format.h"

namespace {

// One table row: a value and the exact text it must give. FormatF2 and FormatGeneral are both
// checked through it.
struct FloatCase {
    float value;
    const char* text;
};

TEST(FormatTest, TwoDecimalsRoundToCentsAwayFromZero) {
    // The rounding goes by the decimal digits, not by the stored binary value: 2.675f is really
    // 2.67499995 and 1.005f is 1.00499999, yet both round up. Halves move away from zero on both
    // sides, 0.125 to 0.13 and -0.125 to -0.13, and a result of zero carries no minus sign.
    const FloatCase cases[] = {
        {2.5f, "2.50"},
        {-3.0f, "-3.00"},
        {1234.567f, "1234.57"},
        {0.0f, "0.00"},
        {-0.0f, "0.00"},
        {0.005f, "0.01"},
        {0.004f, "0.00"},
        {-0.004f, "0.00"},
        {0.125f, "0.13"},
        {-0.125f, "-0.13"},
        {2.675f, "2.68"},
        {9.999f, "10.00"},
        {99.995f, "100.00"},
        {0.1f, "0.10"},
        {100.0f, "100.00"},
        {1.005f, "1.01"},
        // Beyond 7 significant digits a float's text shows zeros.
        {123456.789f, "123456.80"},
        {16777216.0f, "16777220.00"},
        {1e-7f, "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatF2(c.value), c.text) << "value " << c.value;
}

TEST(FormatTest, MoneyIsTwoDecimalsAndDollarSuffix) {
    // The sign stays in front of the digits and the dollar sign goes after them.
    EXPECT_EQ(FormatMoney(2.5f), "2.50$");
    EXPECT_EQ(FormatMoney(100.0f), "100.00$");
    EXPECT_EQ(FormatMoney(-7.25f), "-7.25$");
}

TEST(FormatTest, GeneralFormIsShortestOfSevenSignificantDigits) {
    // Trailing zeros are dropped. 9999999 still fits in seven digits and is written plainly, while
    // 1e7 needs eight and turns to an exponent. At the small end 0.0001 stays plain and 0.00001
    // becomes 1E-05.
    const FloatCase cases[] = {
        {100.0f, "100"},
        {2.5f, "2.5"},
        {0.1f, "0.1"},
        {40.5f, "40.5"},
        {13.5f, "13.5"},
        {1234567.8f, "1234568"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-2.5f, "-2.5"},
        {1.0f / 3.0f, "0.3333333"},
        {50.0f, "50"},
        {0.3f, "0.3"},
        {9999999.0f, "9999999"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.5e-5f, "1.5E-05"},
        {3e38f, "3E+38"},
        {148.5f, "148.5"},
        {0.99f, "0.99"},
        {1.1f, "1.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << "value " << c.value;
}

// Sums of prices carry a float's error ("8.909999" for nine boxes at 0.99); money in the general
// form is rounded to the cent before it is written.
TEST(FormatTest, MoneyInTheGeneralFormIsRoundedToTheCentFirst) {
    float nineAt99 = 0.0f;
    for (int i = 0; i < 9; ++i) nineAt99 += 0.99f;
    float cash = 100.0f;
    for (int i = 0; i < 2; ++i) cash -= 8.91f;
    ASSERT_EQ(FormatGeneral(nineAt99), "8.909999");
    const FloatCase cases[] = {
        {nineAt99, "8.91"},
        {cash, "82.18"},
        {8.940001f, "8.94"},
        {1.799999f, "1.8"},
        {-1.799999f, "-1.8"},
        // Whole cents and less than a cent.
        {100.0f, "100"},
        {2.5f, "2.5"},
        {0.0f, "0"},
        {0.004f, "0"},
        {-0.004f, "0"},
        {0.125f, "0.12"},
        {1234567.8f, "1234568"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatAmount(c.value), c.text) << "value " << c.value;
    EXPECT_EQ(FormatAmount(std::numeric_limits<float>::infinity()), "Infinity");
}

TEST(FormatTest, SpecialValuesHaveNames) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(FormatGeneral(inf), "Infinity");
    EXPECT_EQ(FormatGeneral(-inf), "-Infinity");
    EXPECT_EQ(FormatGeneral(nan), "NaN");
    EXPECT_EQ(FormatF2(nan), "NaN");
    // The suffix is added to a value without digits too.
    EXPECT_EQ(FormatMoney(inf), "Infinity$");
}

TEST(FormatTest, CentsRoundToTheNearestHalvesToTheEvenCent) {
    // Halves are treated differently here than in FormatF2: 0.125f is 12.5 cents and goes to the
    // even 12, 0.375f is 37.5 and goes to 38, whereas the text form makes 0.13 of 0.125f.
    const struct {
        float value;
        float cents;
    } cases[] = {
        // Exact halves of a cent (binary fractions) go to the even neighbour.
        {0.125f, 0.12f},
        {0.375f, 0.38f},
        {0.625f, 0.62f},
        {0.875f, 0.88f},
        {1.125f, 1.12f},
        {-0.125f, -0.12f},
        {-0.375f, -0.38f},
        // A decimal "half" is not one in a float: 7.345f is just below, 7.355f just above.
        {7.345f, 7.34f},
        {7.355f, 7.36f},
        {7.354f, 7.35f},
        {7.35f, 7.35f},
        {8.85f, 8.85f},
        {1.999f, 2.0f},
        {0.004f, 0.0f},
        {0.0f, 0.0f},
        {107.35f, 107.35f},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundCents(c.value), c.cents) << "value " << c.value;
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(RoundCents(inf), inf);
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(RoundCents(std::numeric_limits<float>::quiet_NaN())));
}

// Reads numbers with a comma, as some players' phones do.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(FormatTest, KeyedAmountsAreDigitsWithOnePointWhateverTheLocale) {
    // Where number is false, the cents column is only a filler and is not compared.
    const struct {
        const char* text;
        bool number;
        float cents;
    } cases[] = {
        {"7.35", true, 7.35f}, {"7.354", true, 7.35f}, {"7.345", true, 7.34f}, {"7", true, 7.0f}, {"7.", true, 7.0f},
        {".5", true, 0.5f},    {"007.30", true, 7.3f}, {"0", true, 0.0f},      {"", false, 0},    {".", false, 0},
        {"7..3", false, 0},    {"7.3.", false, 0},     {"7,35", false, 0},     {"-1", false, 0},  {"1e3", false, 0},
        {" 7", false, 0},      {"inf", false, 0},      {"nan", false, 0},
    };
    auto check = [&](const char* where) {
        for (const auto& c : cases) {
            // No accepted row expects a negative amount, so a parse that reported success without
            // storing a value would show.
            float value = -1.0f;
            EXPECT_EQ(ParseCents(c.text, value), c.number) << where << " \"" << c.text << "\"";
            if (c.number) {
                EXPECT_EQ(value, c.cents) << where << " \"" << c.text << "\"";
            }
        }
    };
    check("in the C locale");
    // The new locale owns the facet and deletes it with its last copy. The locale in force before
    // is kept for the restore at the end.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    check("with comma decimals in the global locale");
    // Where the system has a comma locale, the C library's numbers are read with it too.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    // The first locale the system has is enough; with none installed this part is passed over.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name)) {
            check(name);
            break;
        }
    // Both locales belong to the whole process, so later tests would read and print with commas if
    // they were not put back.
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    std::locale::global(before);
}

TEST(FormatTest, TwoDigitsPadWholeNumbers) {
    // The sign does not count towards the two digits, so -5 becomes -05. The smallest int is
    // included because its positive counterpart does not fit in an int.
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "00"},    {5, "05"},   {59, "59"},
                 {123, "123"}, {-5, "-05"}, {std::numeric_limits<int>::min(), "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(FormatD2(c.value), c.text) << "value " << c.value;
}

}  // namespace
