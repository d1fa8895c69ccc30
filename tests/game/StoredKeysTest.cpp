// The table of stored keys: what it says of each key, and what a read of the wrong kind does.

#include <gtest/gtest.h>

#include <set>

#include "ads/AdKeys.h"
#include "app/desktop/DesktopKeys.h"
#include "game/Pref.h"
#include "game/StoredKeys.h"
#include "menu/MenuKeys.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

// Checks the table of stored keys from both sides: what keys::Describe answers for a key's text,
// and what keys::Get, Set, Read and Write do with it. The parameterised cases look up fixed keys
// and keys with a changing part without storing anything. The later tests store values in a test
// world, often reading or writing the same key through Settings to check its exact text and kind,
// and follow mismatches through the recorded log.
struct DescribeCase {
    const char* name;
    const char* key;
    bool known;
    // Compared only when the key is known; for an unknown key it has no effect on the test.
    keys::Kind kind;
};

// Fixed keys win over the forms; a form needs its changing part, and a numbered one a number.
const DescribeCase kDescribeCases[] = {
    {"Cash", "PREF_MONEY_COUNT", true, keys::Kind::Float},
    {"Level", "_level", true, keys::Kind::Int},
    {"DayCounter", "daycounter", true, keys::Kind::Int},
    {"AdShift", "adCashierTime", true, keys::Kind::Float},
    {"Service", "_service2", true, keys::Kind::Int},
    {"LicenceOfTwoDigits", "license12", true, keys::Kind::Int},
    {"LicenceWithoutNumber", "license", false, keys::Kind::Int},
    {"ServiceWithText", "_serviceX", false, keys::Kind::Int},
    {"SellingPrice", "Sunny Crunch CerealPREF_PICKED_PRICE", true, keys::Kind::Float},
    {"SuffixAlone", "PREF_PICKED_PRICE", false, keys::Kind::Float},
    {"ShelfProduct", "Shelf 1(-5.50, 0.30, 1.50)product", true, keys::Kind::String},
    {"ShelfCount", "Shelf 1(-5.50, 0.30, 1.50)Count", true, keys::Kind::Int},
    {"BoxCount", "-4711Count", true, keys::Kind::Int},
    {"AdRevenue", "tROASrewarded", true, keys::Kind::String},
    // A key two forms match goes to the one with a fixed prefix, whoever declared first.
    {"AdRevenueEndingInCount", "tROASbannerCount", true, keys::Kind::String},
    {"DesktopKeyEndingInCount", "desktop.key.Count", true, keys::Kind::String},
    {"DesktopFieldOfView", "desktop.fieldOfView", true, keys::Kind::Float},
    {"Unknown", "moneyy", false, keys::Kind::Int},
    {"CaseMatters", "xp", false, keys::Kind::Int},
};

// GoogleTest finds this by argument lookup and prints the key in its messages instead of the raw
// bytes of the struct.
void PrintTo(const DescribeCase& c, std::ostream* os) {
    *os << '"' << c.key << '"';
}

class DescribeTest : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeTest, GivesTheKindTheGameKeepsTheKeyIn) {
    const DescribeCase& c = GetParam();
    std::optional<keys::Description> d = keys::Describe(c.key);
    // The match must be exact in both directions: "license12" has to be found, while "license"
    // without its number must give nothing.
    ASSERT_EQ(d.has_value(), c.known) << c.key;
    if (d) {
        EXPECT_EQ(d->kind, c.kind) << c.key;
    }
}

// The names become part of the test names, so they must be unique and made of letters and digits
// only. The keys themselves, with spaces and brackets, would not do.
INSTANTIATE_TEST_SUITE_P(Keys, DescribeTest, ::testing::ValuesIn(kDescribeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoredKeysTableTest, DefaultsAreTheOnesTheGameStartsFrom) {
    EXPECT_EQ(keys::Describe("daycounter")->intDefault, 1);
    EXPECT_EQ(keys::Describe("ADS_KEY")->intDefault, 1);
    EXPECT_EQ(keys::Describe("RATE_KEY")->intDefault, 1);
    EXPECT_EQ(keys::Describe("CP_Menu")->intDefault, 1);
    EXPECT_EQ(keys::Describe("tROASbanner")->stringDefault, "0");
    EXPECT_EQ(keys::Describe("energy")->intDefault, 0);
    // Every entry names a form or key of its own.
    std::set<std::string_view> seen;
    // insert gives false in second for a form already seen, so a duplicate entry fails and is
    // named.
    for (const auto& d : keys::All()) EXPECT_TRUE(seen.insert(d.form).second) << d.form;
}

TEST(StoredKeysTableTest, EachOwnersKeysAreInTheOneTableWithoutAMistake) {
    struct {
        const char* key;
        const char* owner;
    } const owned[] = {
        {"PREF_MONEY_COUNT", "the game"},      {"license3", "the game"},    {"ADS_KEY", "the ad layer"},
        {"tROASinterstitial", "the ad layer"}, {"firstactive", "the menu"}, {"desktop.fullscreen", "the desktop"},
        {"desktop.key.jump", "the desktop"},
    };
    for (const auto& o : owned) {
        std::optional<keys::Description> d = keys::Describe(o.key);
        ASSERT_TRUE(d) << o.key;
        EXPECT_EQ(d->owner, o.owner) << o.key;
    }
    EXPECT_TRUE(keys::Problems().empty()) << keys::Problems().front();
}

class StoredKeysTest : public testing_support::WorldTest {};

// Keys a second owner declares again, and what a world says of it when it starts.
constexpr keys::Key<int> kEnergyAgain{"energy", 7};
constexpr keys::Key<float> kEnergyAsFloat{"energy", 0.0f};
constexpr keys::Form<int> kLicenceAgain{"license", "", 0, true};

struct RedeclaredCase {
    const char* name;
    keys::Declared key;
    const char* error;
};

void PrintTo(const RedeclaredCase& c, std::ostream* os) {
    *os << c.name;
}

const RedeclaredCase kRedeclaredCases[] = {
    {"Twice", kEnergyAgain, "Stored key \"energy\" is declared twice, by the game and by a test; the first is kept"},
    {"WithTwoKinds", kEnergyAsFloat,
     "Stored key \"energy\" is declared as an int by the game and as a float by a test; the first is kept"},
    {"FormTwice", kLicenceAgain, "Stored key \"license<n>\" is declared twice, by the game and by a test"},
};

class RedeclaredKeyTest : public testing_support::WorldTest, public ::testing::WithParamInterface<RedeclaredCase> {};

TEST_P(RedeclaredKeyTest, IsAnErrorWhenAWorldStartsAndTheFirstDeclarationStays) {
    const RedeclaredCase& c = GetParam();
    {
        const keys::Declaration again{"a test", {c.key}};
        MakeWorld();
        EXPECT_TRUE(Debug::LogContains(c.error)) << c.name;
        EXPECT_EQ(keys::Describe("energy")->kind, keys::Kind::Int);
        EXPECT_EQ(keys::Describe("energy")->intDefault, 0);
        EXPECT_EQ(keys::Describe("license3")->owner, "the game");
    }
    MakeWorld();
    EXPECT_FALSE(Debug::LogContains("is declared")) << "gone with the declaration";
    EXPECT_TRUE(keys::Problems().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, RedeclaredKeyTest, ::testing::ValuesIn(kRedeclaredCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredKeysTest, ReadsAndWritesInTheTablesKindWithItsDefaults) {
    EXPECT_EQ(keys::Get(keys::daycounter), 1) << "absent: the table's default";
    EXPECT_EQ(keys::Get(keys::tROAS("banner")), "0");
    keys::Set(keys::PREF_MONEY_COUNT, 12.5f);
    // The builder joins the form and the number into "_service2", which the read through Settings
    // below confirms.
    keys::Set(keys::_service(2), 1);
    keys::Set(keys::product("Rack(1.50, 0.80, -3.25)"), std::string("Golden Toast Bread"));
    EXPECT_EQ(Settings::KindOf("PREF_MONEY_COUNT"), Settings::SettingEntry::Kind::Float);
    EXPECT_EQ(Settings::GetInt("_service2"), 1);
    EXPECT_EQ(Settings::GetString("Rack(1.50, 0.80, -3.25)product"), "Golden Toast Bread");
    EXPECT_FLOAT_EQ(keys::Get(keys::PREF_MONEY_COUNT), 12.5f);
    // The fallback passed by the caller is what an absent price reads as, here 3.25.
    EXPECT_FLOAT_EQ(keys::Get(keys::PREF_PICKED_PRICE("Sunny Crunch Cereal"), 3.25f), 3.25f)
        << "a price never set reads as the catalogue's";
    // Correct use, including reads of absent keys, must report nothing.
    EXPECT_FALSE(Debug::LogContains("Stored key"));
}

TEST_F(StoredKeysTest, AKeyStoredInAnotherKindIsReportedAndReadsAsTheDefault) {
    // A value put there by hand (or an old version) as an int where the game keeps a float.
    Settings::SetInt("XP", 3);
    // The stored 3 is not converted to 3.0; a value of the wrong kind reads as the default.
    EXPECT_FLOAT_EQ(keys::Get(keys::XP), 0.0f);
    EXPECT_TRUE(Debug::LogContains("Stored key \"XP\" holds an int where the game keeps a float"));
    // The helpers over stored floats go through the same check.
    Debug::ClearRecorded();
    Settings::SetString("PREF_MONEY_COUNT", "lots");
    EXPECT_FLOAT_EQ(Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT), 0.0f);
    EXPECT_TRUE(Debug::LogContains("\"PREF_MONEY_COUNT\" holds a string"));
}

TEST_F(StoredKeysTest, AKeyUsedInTheWrongKindOrMissingFromTheTableIsReported) {
    // The kind comes from the argument's type: 2.5f makes this a float write, against the int in
    // the table.
    keys::Write("energy", 2.5f);
    EXPECT_TRUE(Debug::LogContains("Stored key \"energy\" is written as a float but the table keeps it as an int"));
    Debug::ClearRecorded();
    // One letter too many, so no entry matches. The 0 is the int fallback for the read.
    keys::Read("energyy", 0);
    EXPECT_TRUE(Debug::LogContains("Stored key \"energyy\" is read but is not in the table of stored keys"));
}

}  // namespace
