#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/Storage.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace fs = std::filesystem;
using namespace engine;
using Kind = Settings::SettingEntry::Kind;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        dbPath = (fs::path(dir) / kSettingsFileName).string();
        Debug::ClearRecorded();
        OpenStorage(dir);
    }
    void TearDown() override {
        CloseStorage();
        Clock::Release();
        fs::remove_all(dir);
    }
    void Reopen() {
        CloseStorage();
        OpenStorage(dir);
    }
    // Files beside the database whose names start with `prefix`.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        }
        return found;
    }

    std::string dir;
    std::string dbPath;
};

using Stored = std::variant<int, float, std::string>;

void Store(const std::string& key, const Stored& v) {
    if (auto* i = std::get_if<int>(&v)) Settings::SetInt(key, *i);
    if (auto* f = std::get_if<float>(&v)) Settings::SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&v)) Settings::SetString(key, *s);
}

// Reads the key back as the kind it was stored with; the defaults differ from every value used.
void ExpectStored(const std::string& key, const Stored& v) {
    SCOPED_TRACE("key \"" + key + "\"");
    EXPECT_TRUE(Settings::HasKey(key));
    if (auto* i = std::get_if<int>(&v)) {
        EXPECT_EQ(Settings::GetInt(key, -12345), *i);
    }
    if (auto* f = std::get_if<float>(&v)) {
        EXPECT_EQ(std::bit_cast<uint32_t>(Settings::GetFloat(key, -12345.0f)), std::bit_cast<uint32_t>(*f));
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        EXPECT_EQ(Settings::GetString(key, "<default>"), *s);
    }
}

TEST_F(SettingsTest, EveryKindReadsBackBeforeAndAfterReopening) {
    const std::vector<std::pair<std::string, Stored>> cases = {
        {"PREF_MONEY_COUNT", 100.0f},
        {"energy", 100},
        {"_level", 0},
        {"license3", 1},
        {"lowest", std::numeric_limits<int>::min()},
        {"highest", std::numeric_limits<int>::max()},
        {"XP", 0.35f},
        {"tROASbanner", std::string("0.0042")},
        {"emptyText", std::string()},
        {"textWithNul", std::string("a\0b", 3)},
        {"utf8", std::string("caf\xc3\xa9 \xe2\x82\xac")},
    };
    for (const auto& [key, v] : cases) Store(key, v);
    for (const auto& [key, v] : cases) ExpectStored(key, v);

    Settings::Save();
    Reopen();
    for (const auto& [key, v] : cases) ExpectStored(key, v);

    // All() lists them sorted by key, each with its kind.
    auto all = Settings::All();
    ASSERT_EQ(all.size(), cases.size());
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return a.key < b.key; }));
    for (const auto& e : all) {
        auto it = std::find_if(cases.begin(), cases.end(), [&](auto& c) { return c.first == e.key; });
        ASSERT_NE(it, cases.end()) << e.key;
        EXPECT_EQ(static_cast<size_t>(e.kind), it->second.index()) << e.key;
    }
}

TEST_F(SettingsTest, FloatsReadBackBitForBit) {
    const float cases[] = {0.1f,
                           1e-38f,
                           13.5f,
                           100.0f,
                           -0.0f,
                           1.0f / 3.0f,
                           0.99f,
                           7.038531e-26f,
                           std::numeric_limits<float>::denorm_min(),
                           FLT_MIN,
                           FLT_MAX,
                           -FLT_MAX,
                           16777217.0f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    auto key = [](size_t i) { return std::string("f").append(std::to_string(i)); };
    for (size_t i = 0; i < std::size(cases); ++i) Settings::SetFloat(key(i), cases[i]);
    Reopen();
    for (size_t i = 0; i < std::size(cases); ++i) {
        float back = Settings::GetFloat(key(i), 42.0f);
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(cases[i])) << "case " << i;
    }
}

// SQLite keeps a NaN as NULL; the next start must not take the key for absent (a NaN cash would
// otherwise come back as a new player's 100).
TEST_F(SettingsTest, ANaNFloatIsStillAFloatAfterReopening) {
    Settings::SetFloat("PREF_MONEY_COUNT", std::numeric_limits<float>::quiet_NaN());
    Settings::SetFloat("XP", -std::numeric_limits<float>::quiet_NaN());
    Reopen();
    for (const char* key : {"PREF_MONEY_COUNT", "XP"}) {
        EXPECT_TRUE(Settings::HasKey(key)) << key;
        EXPECT_EQ(Settings::KindOf(key), Kind::Float) << key;
        EXPECT_TRUE(std::isnan(Settings::GetFloat(key, 1.0f))) << key;
    }
    EXPECT_EQ(Settings::All().size(), 2u);
}

TEST_F(SettingsTest, AKeyHoldsOneKindAndOtherKindsReadTheDefault) {
    Settings::SetInt("k", 7);
    EXPECT_EQ(Settings::GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(Settings::GetString("k", "none"), "none");

    Settings::SetString("k", "seven");  // replaces the int
    Reopen();
    EXPECT_EQ(Settings::GetInt("k", -1), -1);
    EXPECT_EQ(Settings::GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(Settings::GetString("k"), "seven");

    Settings::SetFloat("k", 7.0f);
    EXPECT_EQ(Settings::GetString("k", "none"), "none");
    EXPECT_EQ(Settings::GetFloat("k"), 7.0f);
    ASSERT_EQ(Settings::All().size(), 1u);
    EXPECT_EQ(Settings::All()[0].kind, Kind::Float);
}

TEST_F(SettingsTest, MissingKeysReadTheDefault) {
    EXPECT_FALSE(Settings::HasKey("tuts"));
    EXPECT_EQ(Settings::GetInt("tuts"), 0);
    EXPECT_EQ(Settings::GetInt("ADS_KEY", 1), 1);
    EXPECT_EQ(Settings::GetFloat("XP"), 0.0f);
    EXPECT_EQ(Settings::GetString("tROASx", "0"), "0");
    EXPECT_EQ(Settings::GetString("tROASx"), "");
}

TEST_F(SettingsTest, DeletesAreKeptAcrossReopening) {
    Settings::SetInt("a", 1);
    Settings::SetFloat("b", 2.0f);
    Settings::SetString("c", "3");
    Settings::DeleteKey("b");
    Settings::DeleteKey("never-set");
    EXPECT_FALSE(Settings::HasKey("b"));
    Reopen();
    EXPECT_TRUE(Settings::HasKey("a"));
    EXPECT_FALSE(Settings::HasKey("b"));
    EXPECT_EQ(Settings::GetFloat("b", 9.0f), 9.0f);
    EXPECT_TRUE(Settings::HasKey("c"));

    Settings::DeleteAll();
    EXPECT_TRUE(Settings::All().empty());
    Reopen();
    EXPECT_TRUE(Settings::All().empty());
    Settings::SetInt("a", 5);  // the store still works after emptying it
    Reopen();
    EXPECT_EQ(Settings::GetInt("a"), 5);
}

TEST_F(SettingsTest, EveryWriteIsOnDiskWhenTheCallReturns) {
    // A second connection sees each write at once, while the game's store is still open.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dbPath.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto read = [&](const char* key) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, "SELECT value FROM settings WHERE key = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        std::string v =
            sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "<none>";
        sqlite3_finalize(s);
        return v;
    };
    Settings::SetInt("energy", 80);
    EXPECT_EQ(read("energy"), "80");
    Settings::SetInt("energy", 75);
    EXPECT_EQ(read("energy"), "75");
    Settings::DeleteKey("energy");
    EXPECT_EQ(read("energy"), "<none>");

    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(other);
}

TEST_F(SettingsTest, QuotesAndSemicolonsInKeysAreJustKeys) {
    const std::vector<std::string> keys = {
        "a'b",
        "a''b",
        "x\"; DROP TABLE settings; --",
        "'); DELETE FROM settings; --",
        "",
        " ",
        "%",
        "_",
        "key with spaces",
        std::string("nul\0key", 7),
        "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
    };
    for (size_t i = 0; i < keys.size(); ++i) Settings::SetInt(keys[i], static_cast<int>(i) + 1);
    Reopen();
    ASSERT_EQ(Settings::All().size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Settings::GetInt(keys[i]), static_cast<int>(i) + 1) << i;
    Settings::DeleteKey("%");  // not a pattern
    EXPECT_EQ(Settings::All().size(), keys.size() - 1);
}

TEST_F(SettingsTest, DamagedDatabaseIsKeptAsideAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        void (*damage)(const std::string& dbPath);
    };
    const Case cases[] = {
        {"text in place of a database",
         [](const std::string& p) { std::ofstream(p, std::ios::binary) << "this is not a database, just some text"; }},
        {"pages overwritten",
         [](const std::string& p) {
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(4096);
             f << std::string(4096, '\xab');
         }},
        {"a folder in its place",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
             std::ofstream(p + "/inside.txt") << "kept";
         }},
    };
    Clock::Set(std::chrono::sys_days{std::chrono::year{2024} / 1 / 2} + std::chrono::hours{3} +
               std::chrono::minutes{4} + std::chrono::seconds{5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::DeleteAll();
        for (int i = 0; i < 300; ++i) Settings::SetString("filler" + std::to_string(i), std::string(40, 'x'));
        CloseStorage();
        for (const auto& aside : FilesStartingWith("settings.db.damaged-")) fs::remove_all(aside);
        c.damage(dbPath);
        const bool wasFolder = fs::is_directory(dbPath);
        std::string before;
        if (!wasFolder) before = *Files::ReadAllText(dbPath);

        Debug::ClearRecorded();
        OpenStorage(dir);

        const std::string aside = dbPath + ".damaged-20240102-030405";
        EXPECT_TRUE(Debug::LogContains(dbPath + " could not be read (")) << c.name;
        EXPECT_TRUE(Debug::LogContains("kept aside as " + aside));
        ASSERT_TRUE(fs::exists(aside));
        if (wasFolder) {
            EXPECT_TRUE(fs::exists(aside + "/inside.txt"));
        } else {
            EXPECT_EQ(*Files::ReadAllText(aside), before);
        }
        EXPECT_TRUE(Settings::All().empty());
        Settings::SetFloat("PREF_MONEY_COUNT", 100.0f);
        Reopen();
        EXPECT_EQ(Settings::GetFloat("PREF_MONEY_COUNT"), 100.0f);
    }
}

TEST_F(SettingsTest, WithoutAStoreReadsGiveDefaultsAndWritesAreDropped) {
    Settings::SetInt("kept", 1);
    CloseStorage();
    Debug::ClearRecorded();

    Settings::SetInt("energy", 50);
    Settings::SetFloat("XP", 3.0f);
    Settings::DeleteAll();
    Settings::Save();
    EXPECT_FALSE(Settings::HasKey("energy"));
    EXPECT_EQ(Settings::GetInt("energy", 100), 100);
    EXPECT_EQ(Settings::GetFloat("XP", 1.5f), 1.5f);
    EXPECT_TRUE(Settings::All().empty());
    size_t warnings = 0;
    for (const auto& line : Debug::Recorded()) warnings += line.text.find("No stored settings are open") == 0;
    EXPECT_EQ(warnings, 1u);
    EXPECT_TRUE(Debug::LogContains("\"energy\""));

    OpenStorage("");  // a world without a data folder
    Settings::SetInt("energy", 50);
    EXPECT_FALSE(Settings::HasKey("energy"));

    OpenStorage(dir);  // the dropped writes never reached the file
    EXPECT_EQ(Settings::GetInt("kept"), 1);
    EXPECT_FALSE(Settings::HasKey("energy"));
}

}  // namespace
