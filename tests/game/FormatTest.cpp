// The number texts of the game: two decimals, money, the general form of a float, two digits.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/Format.h"

namespace {

struct FloatCase {
    float value;
    const char* text;
};

TEST(FormatTest, TwoDecimalsRoundToCentsAwayFromZero) {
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
    EXPECT_EQ(FormatMoney(2.5f), "2.50$");
    EXPECT_EQ(FormatMoney(100.0f), "100.00$");
    EXPECT_EQ(FormatMoney(-7.25f), "-7.25$");
}

TEST(FormatTest, GeneralFormIsShortestOfSevenSignificantDigits) {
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

TEST(FormatTest, SpecialValuesHaveNames) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(FormatGeneral(inf), "Infinity");
    EXPECT_EQ(FormatGeneral(-inf), "-Infinity");
    EXPECT_EQ(FormatGeneral(nan), "NaN");
    EXPECT_EQ(FormatF2(nan), "NaN");
    EXPECT_EQ(FormatMoney(inf), "Infinity$");
}

TEST(FormatTest, TwoDigitsPadWholeNumbers) {
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "00"},    {5, "05"},   {59, "59"},
                 {123, "123"}, {-5, "-05"}, {std::numeric_limits<int>::min(), "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(FormatD2(c.value), c.text) << "value " << c.value;
}

}  // namespace
