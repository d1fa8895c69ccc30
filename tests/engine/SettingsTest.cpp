#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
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

// Gives a test its own data folder with the storage already open. Tests may close and reopen it as
// they like, since TearDown closes whatever is open before it removes the folder.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's, so `pattern` holds the real path
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        dbPath = (fs::path(dir) / kSettingsFileName).string();
        // Cleared before opening, so the lines recorded by this opening can be checked too.
        Debug::ClearRecorded();
        OpenStorage(dir);
    }
    void TearDown() override {
        // The switches go off before closing, because closing writes what still waits, and because
        // they would otherwise carry over into the next test.
        storage::FailSettingsWritesForTests(false);
        // Takes an errno value to fail with; 0 means no failure.
        storage::FailSettingsAccessForTests(0);
        CloseStorage();
        Clock::Release();
        fs::remove_all(dir);
    }
    // Drops what is held in memory, so values read afterwards must have come from the disk.
    void Reopen() {
        CloseStorage();
        OpenStorage(dir);
    }
    // Files beside the database whose names start with `prefix`.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir)) {
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // test for a prefix. "settings.db" therefore finds the database, its log and its
            // copies, while "settings.db." leaves out the database and its log.
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        }
        return found;
    }

    std::string dir;
    std::string dbPath;
};

using Stored = std::variant<int, float, std::string>;

void Store(const std::string& key, const Stored& v) {
    // The variant holds one alternative, so one of the three setters runs.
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
        // Compares the bits, because == takes -0.0 and 0.0 for equal and a NaN for unequal to
        // itself.
        EXPECT_EQ(std::bit_cast<uint32_t>(Settings::GetFloat(key, -12345.0f)), std::bit_cast<uint32_t>(*f));
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        EXPECT_EQ(Settings::GetString(key, "<default>"), *s);
    }
}

// Covers the limits of int, zero, an empty text, a text with a NUL inside and one in UTF-8: values
// that are easily lost when a zero or an empty text is taken for absent, or a text is cut at its
// NUL.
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
    // Everything is stored before anything is read, so a key that overwrote another would show.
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
        // Ties the order of Kind to that of the variant: int 0, float 1, string 2. Reordering
        // either one breaks this comparison.
        EXPECT_EQ(static_cast<size_t>(e.kind), it->second.index()) << e.key;
    }
}

TEST_F(SettingsTest, FloatsReadBackBitForBit) {
    // Includes values that printing with few digits or a detour through text would change: a
    // negative zero, the smallest denormal, the limits and both infinities. 16777217 is 2^24 + 1,
    // which a float cannot hold, so the literal itself is already 16777216.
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
        // 42 is not among the cases, so a missing key cannot pass for a stored one.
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
        // Checks just that it is a NaN; its sign and other bits are not compared.
        EXPECT_TRUE(std::isnan(Settings::GetFloat(key, 1.0f))) << key;
    }
    EXPECT_EQ(Settings::All().size(), 2u);
}

TEST_F(SettingsTest, AKeyHoldsOneKindAndOtherKindsReadTheDefault) {
    Settings::SetInt("k", 7);
    // Reading does not convert: the int 7 is not handed out as 7.0 or "7", the caller gets its
    // default.
    EXPECT_EQ(Settings::GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(Settings::GetString("k", "none"), "none");

    Settings::SetString("k", "seven");  // replaces the int
    // Reopening shows that the change of kind reached the disk, not just memory.
    Reopen();
    EXPECT_EQ(Settings::GetInt("k", -1), -1);
    EXPECT_EQ(Settings::GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(Settings::GetString("k"), "seven");

    Settings::SetFloat("k", 7.0f);
    EXPECT_EQ(Settings::GetString("k", "none"), "none");
    EXPECT_EQ(Settings::GetFloat("k"), 7.0f);
    // A key replaced twice by another kind is still one entry, so no row of an older kind is left
    // behind.
    ASSERT_EQ(Settings::All().size(), 1u);
    EXPECT_EQ(Settings::All()[0].kind, Kind::Float);
}

TEST_F(SettingsTest, MissingKeysReadTheDefault) {
    EXPECT_FALSE(Settings::HasKey("tuts"));
    // Without a default the getters give 0, 0.0 and an empty text; with one they give back what
    // the caller passed.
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
    // Deleting a key that does not exist is allowed and must not disturb the others.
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
    // Opened for reading alone, so this connection can neither create the file nor change what it
    // checks.
    ASSERT_EQ(sqlite3_open_v2(dbPath.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The statement is prepared and finalized on each call. One left unfinished would keep its
    // read transaction open and go on showing the old state of the database.
    auto read = [&](const char* key) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, "SELECT value FROM settings WHERE key = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        // SQLite turns the stored integer into text here, so 80 comes back as "80".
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
    // Write-ahead logging is recorded in the database file, so another connection reports it as
    // well.
    sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(other);
}

// The value of a key as another program reading the database file sees it now.
std::optional<double> OnDisk(const std::string& dbPath, const char* key) {
    // Connects afresh on each call, so it sees whatever is committed by then. A missing row and a
    // database that cannot be opened both give nullopt.
    sqlite3* db = nullptr;
    std::optional<double> v;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        // An integer is converted too, so this also serves keys stored with SetInt: 80 gives 80.0.
        if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_double(s, 0);
        sqlite3_finalize(s);
    }
    // Also needed after a failed open, since SQLite usually hands out a handle then as well.
    sqlite3_close(db);
    return v;
}

// Waits for a child process and gives its exit code (-1 when it did not exit by itself).
int ExitCodeOf(pid_t pid) {
    int status = 0;
    // Blocks until the child has ended, so whatever its process held is released when this
    // returns.
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsTest, AValueSetEverySecondReadsBackAtOnceAndReachesTheDiskOnceASecond) {
    // The test moves the clock by hand. The write at 10 s starts the second: 10.5 and 10.99 are
    // too early, 11.0 is exactly due.
    Time::unscaledTime = 10.0f;
    Settings::SetFloatEverySecond("adCashierTime", 1.0f);  // a new key: written at once
    EXPECT_EQ(OnDisk(dbPath, "adCashierTime"), 1.0);

    Time::unscaledTime = 10.5f;
    Settings::SetFloatEverySecond("adCashierTime", 1.5f);
    EXPECT_EQ(Settings::GetFloat("adCashierTime"), 1.5f) << "the game reads the newest value";
    EXPECT_EQ(OnDisk(dbPath, "adCashierTime"), 1.0) << "half a second after the last write it waits";
    Time::unscaledTime = 10.99f;
    Settings::SetFloatEverySecond("adCashierTime", 1.99f);
    EXPECT_EQ(OnDisk(dbPath, "adCashierTime"), 1.0);
    Time::unscaledTime = 11.0f;
    Settings::SetFloatEverySecond("adCashierTime", 2.0f);
    EXPECT_EQ(OnDisk(dbPath, "adCashierTime"), 2.0) << "a second after the last write it is written";
    // Four calls, two writes: at 10 s and at 11 s.
    EXPECT_EQ(storage::SettingsDiskWrites("adCashierTime"), 2u);

    // Whatever waits is written by Save, by an ordinary Set (even of the same value) and when
    // the store closes; a delete is not undone by it.
    Settings::SetFloat("adCashierTime", 0.0f);
    struct Case {
        const char* name;
        void (*write)();
        std::optional<double> onDisk;
    };
    // 2.25 is the value left waiting and 2.0 the one on disk. Setting 2.25 again must not be
    // skipped as unchanged, although memory already holds it. Both numbers are exact in binary, so
    // they compare equal as doubles.
    const Case cases[] = {
        {"Save", [] { Settings::Save(); }, 2.25},
        {"SetFloat of the same value", [] { Settings::SetFloat("adCashierTime", 2.25f); }, 2.25},
        {"closing", [] { CloseStorage(); }, 2.25},
        {"DeleteKey", [] { Settings::DeleteKey("adCashierTime"); }, std::nullopt},
        {"DeleteAll", [] { Settings::DeleteAll(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed at the start because the "closing" case leaves the storage closed.
        Reopen();
        Time::unscaledTime = 20.0f;
        Settings::SetFloat("adCashierTime", 2.0f);
        Time::unscaledTime = 20.25f;
        Settings::SetFloatEverySecond("adCashierTime", 2.25f);
        EXPECT_EQ(OnDisk(dbPath, "adCashierTime"), 2.0);
        c.write();
        EXPECT_EQ(OnDisk(dbPath, "adCashierTime"), c.onDisk);
        // Closes once more: a waiting value that was not dropped would be written now and bring a
        // deleted key back.
        Reopen();
        EXPECT_EQ(OnDisk(dbPath, "adCashierTime"), c.onDisk) << "and nothing else is written at closing";
    }

    // A new world starts its clock at 0 again: the first change there is written at once.
    Reopen();
    Time::unscaledTime = 30.0f;
    Settings::SetFloatEverySecond("adCashierTime", 3.0f);
    // The clock goes back from 30 to 0.1, a difference of -29.9 s. Waiting for a full second since
    // the last write would hold the value for half a minute, so a clock that went backwards has to
    // count as due.
    Time::unscaledTime = 0.1f;
    Settings::SetFloatEverySecond("adCashierTime", 3.1f);
    // 3.1 is not exact in binary; the float widened to double differs from the double literal 3.1.
    EXPECT_EQ(OnDisk(dbPath, "adCashierTime"), static_cast<double>(3.1f));
    // Time outlives the fixture, so the next test would otherwise start at this time.
    Time::unscaledTime = 0;
}

TEST_F(SettingsTest, TheLogIsCopiedIntoTheDatabaseOnlyBySaveAndClosing) {
    const std::string wal = dbPath + "-wal";
    // More writes than SQLite's own automatic copy would wait for (1,000 pages).
    for (int i = 0; i < 1500; ++i) Settings::SetInt("energy", i);
    ASSERT_TRUE(fs::exists(wal));
    // A write adds at least one page to the log. 1,024 bytes a page is a cautious lower bound, as
    // SQLite's default page has 4,096.
    EXPECT_GE(fs::file_size(wal), 1500u * 1024u) << "every write is still in the log";
    // Reads through the log. Closing this connection copies nothing, because the game's own is
    // still open and so it is not the last one.
    EXPECT_EQ(OnDisk(dbPath, "energy"), 1499.0);

    Settings::Save();
    // The log is emptied but stays in place; file_size would throw if it were gone.
    EXPECT_EQ(fs::file_size(wal), 0u) << "Save copies the log into the database and empties it";
    EXPECT_EQ(OnDisk(dbPath, "energy"), 1499.0);
    Settings::SetInt("energy", 7);
    EXPECT_EQ(OnDisk(dbPath, "energy"), 7.0) << "writes go on after it";
    CloseStorage();
    // Either outcome is fine: no log at all, or an empty one.
    EXPECT_FALSE(fs::exists(wal) && fs::file_size(wal) > 0) << "closing copies the log too";
    OpenStorage(dir);
    EXPECT_EQ(Settings::GetInt("energy"), 7);
}

TEST_F(SettingsTest, EveryWriteSurvivesTheGameBeingKilled) {
    // Closed before the fork, because an SQLite connection must not be carried into a child
    // process. The child opens its own.
    CloseStorage();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        OpenStorage(dir);
        // The last value is 100 + 1199 = 1299, which the parent expects below.
        for (int i = 0; i < 1200; ++i) Settings::SetFloat("PREF_MONEY_COUNT", 100.0f + static_cast<float>(i));
        Settings::SetString("tROASbanner", "0.0042");
        Settings::DeleteKey("never-set");
        Time::unscaledTime = 5.0f;
        // A new key, so 40 is written at once; 40.5 follows half a second later and has to wait.
        Settings::SetFloatEverySecond("adCashierTime", 40.0f);
        Time::unscaledTime = 5.5f;
        Settings::SetFloatEverySecond("adCashierTime", 40.5f);  // still waiting when killed
        // SIGKILL cannot be caught, so nothing is closed and the log is not copied. What the
        // parent reads afterwards has to be recovered from the log.
        raise(SIGKILL);
        // Reached only if the signal could not be raised. _exit keeps the child from running the
        // rest of the tests as a second test program.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    OpenStorage(dir);
    EXPECT_EQ(Settings::GetFloat("PREF_MONEY_COUNT"), 1299.0f);
    EXPECT_EQ(Settings::GetString("tROASbanner"), "0.0042");
    EXPECT_EQ(Settings::GetFloat("adCashierTime"), 40.0f) << "at most the last second of a timer is lost";
    // Recovering the log after a kill is an ordinary start and must not be reported as a failure.
    EXPECT_FALSE(Debug::LogContains("could not"));
}

TEST_F(SettingsTest, ASecondCopyOfTheGameOnTheSameDataFolderOpensNothing) {
    Settings::SetInt("energy", 80);
    CloseStorage();
    // `ready` tells the parent that the child has opened the folder; `finish` keeps the child
    // alive, and with it its hold on the folder, until the parent has tried.
    int ready[2], finish[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(finish), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {  // the copy that was there first
        OpenStorage(dir);
        // The child has no way to report a failed EXPECT to the parent, so it sends its finding as
        // one letter.
        char opened = !DataFolderInUse() && Settings::GetInt("energy") == 80 ? 'y' : 'n';
        (void)!write(ready[1], &opened, 1);
        char c;
        (void)!read(finish[0], &c, 1);
        _exit(0);
    }
    char opened = 0;
    // Waits for the child's letter, so the parent's attempt surely comes second.
    ASSERT_EQ(read(ready[0], &opened, 1), 1);
    EXPECT_EQ(opened, 'y');

    Debug::ClearRecorded();
    OpenStorage(dir);
    EXPECT_TRUE(DataFolderInUse());
    EXPECT_TRUE(Debug::LogContains("The data folder " + dir + " is in use by another copy of the game"));
    EXPECT_FALSE(Settings::HasKey("energy")) << "nothing is read from it";
    EXPECT_EQ(Files::PersistentDataPath(), "") << "no save file goes there either";
    // Must go nowhere: the value 80 is checked again once the folder is free.
    Settings::SetInt("energy", 1);
    Settings::Save();

    // Lets the child leave. It ends without closing its storage, so the folder has to become free
    // through the end of the process itself.
    ASSERT_EQ(write(finish[1], "x", 1), 1);
    // Also waits for the child to be gone, without which the next opening could still find the
    // folder in use.
    EXPECT_EQ(ExitCodeOf(pid), 0);
    for (int fd : {ready[0], ready[1], finish[0], finish[1]}) close(fd);

    OpenStorage(dir);  // the first copy has ended: the folder is free
    EXPECT_FALSE(DataFolderInUse());
    EXPECT_EQ(Settings::GetInt("energy"), 80) << "the refused copy wrote nothing";
    EXPECT_EQ(Files::PersistentDataPath(), dir);

    Reopen();  // one copy opening again after itself is no second copy
    EXPECT_FALSE(DataFolderInUse());
    EXPECT_EQ(Settings::GetInt("energy"), 80);
}

TEST_F(SettingsTest, QuotesAndSemicolonsInKeysAreJustKeys) {
    // Quotes, SQL text, wildcards, an empty key and one with a NUL inside (all 7 bytes count).
    // They hold as long as keys are bound as values and not pasted into the SQL.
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
    // Values start at 1, because 0 is also what a missing key gives.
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
             // Opened for reading and writing together, which keeps the contents; for writing
             // alone the file would be emptied first.
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             // Leaves the first 4,096 bytes with SQLite's header as they are, so the file still
             // looks like a database from its start.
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
    // Fixes the time that goes into the name of the copy kept aside, here 20240102-030405.
    Clock::Set(std::chrono::sys_days{std::chrono::year{2024} / 1 / 2} + std::chrono::hours{3} +
               std::chrono::minutes{4} + std::chrono::seconds{5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::DeleteAll();
        // 300 values of 40 characters make at least 12,000 bytes, so the overwritten range from
        // 4,096 to 8,192 lies inside the file.
        for (int i = 0; i < 300; ++i) Settings::SetString("filler" + std::to_string(i), std::string(40, 'x'));
        CloseStorage();
        // The clock stands still, so the next copy gets the same name as the last one; the old one
        // has to go first.
        for (const auto& aside : FilesStartingWith("settings.db.damaged-")) fs::remove_all(aside);
        fs::remove(dbPath + ".bak");  // with no backup to restore from (that case is below)
        c.damage(dbPath);
        // Looked up after the damage was done, since one of the cases turns the file into a
        // folder, which has no text to read.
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
        // Closing and opening again shows that the fresh store is a real file on disk.
        Reopen();
        EXPECT_EQ(Settings::GetFloat("PREF_MONEY_COUNT"), 100.0f);
    }
}

TEST_F(SettingsTest, WithoutAStoreReadsGiveDefaultsAndWritesAreDropped) {
    Settings::SetInt("kept", 1);
    CloseStorage();
    Debug::ClearRecorded();

    // Two sets, a DeleteAll and a Save without a store. One warning is expected for all of it,
    // naming the first key that was tried.
    Settings::SetInt("energy", 50);
    Settings::SetFloat("XP", 3.0f);
    Settings::DeleteAll();
    Settings::Save();
    EXPECT_FALSE(Settings::HasKey("energy"));
    EXPECT_EQ(Settings::GetInt("energy", 100), 100);
    EXPECT_EQ(Settings::GetFloat("XP", 1.5f), 1.5f);
    EXPECT_TRUE(Settings::All().empty());
    size_t warnings = 0;
    // Adds 1 for a line that begins with this text; the same words further on in a line do not
    // count.
    for (const auto& line : Debug::Recorded()) warnings += line.text.find("No stored settings are open") == 0;
    EXPECT_EQ(warnings, 1u);
    EXPECT_TRUE(Debug::LogContains("\"energy\""));

    OpenStorage("");  // a world without a data folder
    Settings::SetInt("energy", 50);
    EXPECT_FALSE(Settings::HasKey("energy"));

    // "kept" must still be there, so the DeleteAll made without a store was dropped as well.
    OpenStorage(dir);  // the dropped writes never reached the file
    EXPECT_EQ(Settings::GetInt("kept"), 1);
    EXPECT_FALSE(Settings::HasKey("energy"));
}

// ---- Databases that cannot be used, backups and failed writes ----

std::string Bytes(const std::string& path) {
    // Reads the file unchanged in binary. A file that cannot be opened gives an empty string, the
    // same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& bytes) {
    // Replaces the whole contents. The stream is a temporary, so the file is written and closed by
    // the end of the statement.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The text of a key as another program reading the database file sees it now.
std::optional<std::string> TextOnDisk(const std::string& dbPath, const char* key) {
    sqlite3* db = nullptr;
    std::optional<std::string> v;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        // Copied into the string before the statement is finalized, because SQLite's text is freed
        // with it.
        if (sqlite3_step(s) == SQLITE_ROW) v = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return v;
}

size_t LogLinesWith(const std::string& text) {
    size_t n = 0;
    // Counts lines, not occurrences: a line with the text in it twice adds 1.
    for (const auto& line : Debug::Recorded()) n += line.text.find(text) != std::string::npos;
    return n;
}

// Ways a settings database can stop being one, each applied to a closed database of 300 keys.
struct Damage {
    const char* name;
    // A plain function pointer, so the cases below work from the path alone and capture nothing.
    void (*apply)(const std::string& dbPath);
};

const Damage kDamages[] = {
    {"random bytes",
     [](const std::string& p) {
         std::string noise(8192, '\0');
         // A small shift generator with a fixed start, so the noise is the same on each run. The
         // start must not be zero, from which it would produce nothing but zeros.
         uint32_t x = 2463534242u;
         for (char& c : noise) {
             x ^= x << 13, x ^= x >> 17, x ^= x << 5;
             c = static_cast<char>(x);
         }
         Put(p, noise);
     }},
    {"cut in half", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
    {"zero bytes", [](const std::string& p) { fs::resize_file(p, 0); }},
    {"another program's database",
     [](const std::string& p) {
         fs::remove(p);
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"a settings table without its key",
     [](const std::string& p) {
         fs::remove(p);
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE settings (key TEXT, value ANY); INSERT INTO settings VALUES ('energy', 5)",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"a folder",
     [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
         Put(p + "/inside.txt", "kept");
     }},
    {"a FIFO",
     [](const std::string& p) {
         fs::remove(p);
         mkfifo(p.c_str(), 0644);
     }},
};

TEST_F(SettingsTest, AnUnusableDatabaseBesideSavesIsKeptAsideAsItWasAndTheSavesAreKept) {
    Clock::Set(std::chrono::sys_days{std::chrono::year{2024} / 5 / 6} + std::chrono::hours{7});
    const std::string aside = dbPath + ".damaged-20240506-070000";
    const std::string save = (fs::path(dir) / "gamedata.json").string();
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        Settings::DeleteAll();
        for (int i = 0; i < 300; ++i) Settings::SetString("filler" + std::to_string(i), std::string(40, 'x'));
        CloseStorage();
        for (const auto& old : FilesStartingWith("settings.db.")) fs::remove_all(old);  // no backup, no leftovers
        // A save file marks the folder as one that has been played in. That is why even the case
        // of zero bytes counts as a loss here and not as a new player.
        Put(save, R"({"instantiatedObjects":[{"prefabName":"Rack Small"}]})");
        d.apply(dbPath);
        // symlink_status asks for the type without opening the file or following a link.
        const auto type = fs::symlink_status(dbPath).type();
        // Taken from regular files alone: a folder has no bytes, and opening a FIFO for reading
        // would wait for someone to write to it.
        const std::string before = type == fs::file_type::regular ? Bytes(dbPath) : "";

        Debug::ClearRecorded();
        OpenStorage(dir);

        EXPECT_FALSE(StorageUnavailable()) << StorageUnavailableReason();
        ASSERT_EQ(fs::symlink_status(aside).type(), type) << "kept aside, as the same kind of file";
        if (type == fs::file_type::regular) {
            EXPECT_EQ(Bytes(aside), before) << "byte for byte";
        }
        if (type == fs::file_type::directory) {
            EXPECT_EQ(Bytes(aside + "/inside.txt"), "kept");
        }
        EXPECT_EQ(Bytes(save), R"({"instantiatedObjects":[{"prefabName":"Rack Small"}]})");
        // The text is matched up to the word "kept", so the log must name the copy, say that there
        // was no backup and mention the saves, all in one line.
        EXPECT_EQ(LogLinesWith("kept aside as " + aside +
                               "; the settings start afresh (there is no backup) and the save files are kept"),
                  1u);
        EXPECT_TRUE(Settings::WereLost());
        EXPECT_TRUE(Settings::All().empty());
        Settings::SetInt("tutsDone", 1);  // the fresh store works
        Reopen();
        EXPECT_EQ(Settings::GetInt("tutsDone"), 1);
        // The loss is reported for the run that found it; the next start opens a sound database
        // and has nothing to report.
        EXPECT_FALSE(Settings::WereLost());
        // The next case uses the same name, as the clock does not move.
        fs::remove_all(aside);
    }
}

TEST_F(SettingsTest, AnEmptyOrMissingDatabaseIsANewPlayerOnlyWhereNothingWasSaved) {
    CloseStorage();
    // Deleted while the storage is closed, in a folder without any save file: the state a new
    // player starts from.
    fs::remove(dbPath);
    Put(dbPath, "");  // SQLite takes a zero-length file for a new database
    Debug::ClearRecorded();
    OpenStorage(dir);
    EXPECT_FALSE(Settings::WereLost());
    EXPECT_TRUE(FilesStartingWith("settings.db.damaged-").empty());
    EXPECT_FALSE(Debug::LogContains("settings.db"));
    Settings::SetInt("energy", 80);

    // Beside a save file, a database that is gone means the settings were lost.
    CloseStorage();
    // The prefix has no dot at its end, so the database, its log and a backup are all removed and
    // nothing is left to restore from.
    for (const auto& f : FilesStartingWith("settings.db")) fs::remove(f);
    Put((fs::path(dir) / "playerFile.json").string(), R"({"days":4})");
    Debug::ClearRecorded();
    OpenStorage(dir);
    EXPECT_TRUE(Settings::WereLost());
    // A missing file has nothing to keep aside, so the log line differs from that for a damaged
    // one.
    EXPECT_EQ(LogLinesWith(dbPath + " is missing although the game has been played here; the settings start afresh"),
              1u);
    EXPECT_EQ(Bytes((fs::path(dir) / "playerFile.json").string()), R"({"days":4})");
}

TEST_F(SettingsTest, ADamagedDatabaseComesBackFromTheBackupTakenAtStartUp) {
    Settings::SetFloat("PREF_MONEY_COUNT", 250.0f);
    Settings::SetInt("tutsDone", 1);
    Reopen();  // the start of a game on settings that hold something: the backup is taken
    const std::string backup = dbPath + ".bak";
    ASSERT_TRUE(fs::exists(backup));
    EXPECT_TRUE(FilesStartingWith("settings.db.bak.").empty()) << "no temporary copy is left";
    // Makes the backup older than the database: 250 in the one, 300 in the other, so the value
    // read later tells where it came from.
    Settings::SetFloat("PREF_MONEY_COUNT", 300.0f);  // after the backup
    CloseStorage();
    Put(dbPath, "not a database any more");

    Debug::ClearRecorded();
    OpenStorage(dir);
    EXPECT_EQ(LogLinesWith("; the settings were restored from " + backup), 1u);
    EXPECT_FALSE(Settings::WereLost());
    EXPECT_EQ(Settings::GetFloat("PREF_MONEY_COUNT"), 250.0f) << "as it was when the game started";
    EXPECT_EQ(Settings::GetInt("tutsDone"), 1);
    ASSERT_EQ(FilesStartingWith("settings.db.damaged-").size(), 1u);
    // Restoring must not cost the damaged file; it is still kept aside with its bytes as they
    // were.
    EXPECT_EQ(Bytes(FilesStartingWith("settings.db.damaged-")[0].string()), "not a database any more");
    Settings::SetInt("energy", 5);  // the restored store is the game's store
    Reopen();
    EXPECT_EQ(Settings::GetInt("energy"), 5);

    // The day clock's copy holds what was set before it.
    Settings::SetFloat("PREF_MONEY_COUNT", 400.0f);
    // Without this call the backup would be the one from the last opening, which holds 250.
    Settings::BackUp();
    CloseStorage();
    // Zero length with no save file beside it. The backup alone is enough for the settings to be
    // restored and not started afresh.
    fs::resize_file(dbPath, 0);
    OpenStorage(dir);
    EXPECT_EQ(Settings::GetFloat("PREF_MONEY_COUNT"), 400.0f);

    // A backup that is damaged too is not used: the settings start afresh.
    CloseStorage();
    // Clears the copies from the earlier parts of the test before the database is damaged again.
    for (const auto& f : FilesStartingWith("settings.db.damaged-")) fs::remove_all(f);
    Put(backup, "damaged as well");
    Put(dbPath, "damaged");
    Debug::ClearRecorded();
    OpenStorage(dir);
    EXPECT_TRUE(Settings::WereLost());
    EXPECT_TRUE(Settings::All().empty());
    EXPECT_TRUE(Debug::LogContains("the settings start afresh (its backup " + backup + " is no good either"));
    EXPECT_EQ(Bytes(backup), "damaged as well") << "the damaged backup is left as it is";
}

TEST_F(SettingsTest, ALockedOrForbiddenDatabaseIsLeftAloneAndNothingIsOpened) {
    Settings::SetInt("tutsDone", 1);
    Settings::SetFloat("PREF_MONEY_COUNT", 250.0f);
    CloseStorage();
    OpenStorage(dir);  // takes the backup
    CloseStorage();
    // With a save file present, a database that cannot be read might be taken for lost settings;
    // WereLost must stay false below.
    Put((fs::path(dir) / "gamedata.json").string(), "{}");

    struct Case {
        const char* name;
        // std::function and not a function pointer, because the first case captures `other` and
        // the fixture.
        std::function<void()> cause, end;
        const char* says;
    };
    // Declared outside the cases, since `cause` opens the connection and `end` has to close the
    // same one.
    sqlite3* other = nullptr;
    const Case cases[] = {
        {"another program holds it locked",
         [&] {
             sqlite3_open(dbPath.c_str(), &other);
             // The exclusive locking mode keeps the lock past the end of a transaction, so it
             // takes the COMMIT and the closing of the connection to let go of the file.
             sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
         },
         [&] {
             sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         },
         "database is locked"},
        {"its permissions forbid it", [] { storage::FailSettingsAccessForTests(EACCES); },
         [] { storage::FailSettingsAccessForTests(0); }, "it may not be read and written: Permission denied"},
    };
    // Read while nothing has the database open, so these are its settled bytes, with the log
    // already copied in.
    const std::string before = Bytes(dbPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.cause();
        Debug::ClearRecorded();
        OpenStorage(dir);
        EXPECT_TRUE(StorageUnavailable());
        // The two refusals are kept apart: a second copy of the game is reported by
        // DataFolderInUse, any other obstacle by StorageUnavailable.
        EXPECT_FALSE(DataFolderInUse());
        EXPECT_NE(StorageUnavailableReason().find("the stored settings " + dbPath + " cannot be used now (" + c.says),
                  std::string::npos)
            << StorageUnavailableReason();
        EXPECT_EQ(LogLinesWith("cannot be used now"), 1u);
        EXPECT_FALSE(Settings::HasKey("tutsDone")) << "nothing is read";
        EXPECT_EQ(Files::PersistentDataPath(), "") << "and no save file is written beside it";
        EXPECT_FALSE(Settings::WereLost());
        CloseStorage();
        EXPECT_EQ(Bytes(dbPath), before) << "not moved, not written";
        // A locked or forbidden file is not a damaged one. Moving it aside would take the settings
        // away from a player whose file is sound.
        EXPECT_TRUE(FilesStartingWith("settings.db.damaged-").empty());

        c.end();
        OpenStorage(dir);  // once the cause has passed it opens as it was
        EXPECT_FALSE(StorageUnavailable());
        EXPECT_EQ(Settings::GetInt("tutsDone"), 1);
        EXPECT_EQ(Settings::GetFloat("PREF_MONEY_COUNT"), 250.0f);
        CloseStorage();
    }
}

TEST_F(SettingsTest, ADatabaseThePlayerMayNotReadIsLeftAlone) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root; the test hook above covers it";
    Settings::SetInt("tutsDone", 1);
    CloseStorage();
    // Two obstacles: the file without any permission, then a folder that can be listed but not
    // written, where SQLite cannot make its log.
    for (const std::string& locked : {dbPath, dir}) {
        SCOPED_TRACE(locked);
        fs::permissions(locked, locked == dir ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::none);
        OpenStorage(dir);
        EXPECT_TRUE(StorageUnavailable());
        CloseStorage();
        // Put back before anything else is checked, since TearDown could not empty a folder it may
        // not write to.
        fs::permissions(locked, locked == dir ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(FilesStartingWith("settings.db.damaged-").empty());
        OpenStorage(dir);
        EXPECT_EQ(Settings::GetInt("tutsDone"), 1);
        CloseStorage();
    }
}

TEST_F(SettingsTest, AFailedWriteStaysInPlayAndReachesTheDiskOnceItCan) {
    Settings::SetInt("energy", 100);
    Settings::SetString("tROASbanner", "0.1");
    storage::FailSettingsWritesForTests(true);
    Debug::ClearRecorded();
    for (int i = 0; i < 50; ++i) Settings::SetInt("energy", 80 - i % 2);  // frame after frame
    Settings::SetInt("energy", 80);
    EXPECT_EQ(Settings::GetInt("energy"), 80) << "the game plays on with the new value";
    EXPECT_EQ(Settings::All()[0].i, 80);
    EXPECT_FALSE(Settings::IsSaved("energy"));
    EXPECT_TRUE(Settings::IsSaved("tROASbanner"));
    EXPECT_EQ(OnDisk(dbPath, "energy"), 100.0) << "the disk keeps its last whole value";
    EXPECT_EQ(LogLinesWith("could not be written to disk"), 1u) << "logged once";
    EXPECT_GE(storage::WriteFailures(), 51u);
    EXPECT_EQ(storage::FirstWriteFailure(), "the stored setting \"energy\"");
    EXPECT_TRUE(Settings::WritesFailed());
    EXPECT_TRUE(Settings::TakeWriteFailureNotice());
    EXPECT_FALSE(Settings::TakeWriteFailureNotice()) << "the player is told once";

    // While the disk refuses, what waits is tried every few seconds of play, not every frame.
    Time::unscaledTime = 100.0f;
    storage::RetryWaitingSettings();
    const uint64_t tried = storage::SettingsDiskWrites();
    for (int frame = 1; frame < 60; ++frame) {
        Time::unscaledTime = 100.0f + frame * 0.05f;
        storage::RetryWaitingSettings();
    }
    EXPECT_EQ(storage::SettingsDiskWrites(), tried) << "three seconds of frames: no try";
    Time::unscaledTime = 105.0f;
    storage::RetryWaitingSettings();
    EXPECT_EQ(storage::SettingsDiskWrites(), tried + 1) << "one write refused: the rest wait";

    // Once the disk takes writes again, the next try writes what waits.
    storage::FailSettingsWritesForTests(false);
    Time::unscaledTime = 110.0f;
    storage::RetryWaitingSettings();
    EXPECT_EQ(OnDisk(dbPath, "energy"), 80.0);
    EXPECT_TRUE(Settings::IsSaved("energy"));
    Time::unscaledTime = 0;

    // What failed (values, deletes, a new key) is written by the next write that succeeds, by Save
    // and by closing; a later change replaces it.
    struct Case {
        const char* name;
        void (*retry)();
    };
    const Case cases[] = {{"another write", [] { Settings::SetInt("unrelated", 1); }},
                          {"Save", [] { Settings::Save(); }},
                          {"closing", [] { CloseStorage(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        storage::FailSettingsWritesForTests(true);
        Settings::SetString("tROASbanner", "0.5");
        Settings::DeleteKey("energy");
        Settings::SetInt("XP", 3);
        Settings::SetInt("XP", 0);
        Settings::SetInt("newKey", 7);
        EXPECT_FALSE(Settings::HasKey("energy")) << "deleted in play";
        EXPECT_EQ(Settings::GetInt("newKey"), 7);
        EXPECT_EQ(Settings::GetString("tROASbanner"), "0.5");
        storage::FailSettingsWritesForTests(false);
        c.retry();
        EXPECT_EQ(TextOnDisk(dbPath, "tROASbanner"), "0.5");
        EXPECT_EQ(OnDisk(dbPath, "energy"), std::nullopt);
        EXPECT_EQ(OnDisk(dbPath, "XP"), 0.0);
        EXPECT_EQ(OnDisk(dbPath, "newKey"), 7.0);
        Reopen();
        EXPECT_EQ(Settings::GetString("tROASbanner"), "0.5");
        EXPECT_FALSE(Settings::HasKey("energy"));
        Settings::SetInt("energy", 80);
        Settings::DeleteKey("XP");
        Settings::SetString("tROASbanner", "0.1");
        Settings::DeleteKey("newKey");
        Settings::DeleteKey("unrelated");
    }

    // Clearing everything on a refusing disk: gone in play, gone on disk once it can be written.
    Settings::SetInt("kept", 1);
    storage::FailSettingsWritesForTests(true);
    Settings::DeleteAll();
    EXPECT_TRUE(Settings::All().empty());
    storage::FailSettingsWritesForTests(false);
    Settings::Save();
    EXPECT_EQ(OnDisk(dbPath, "kept"), std::nullopt);
    EXPECT_EQ(OnDisk(dbPath, "energy"), std::nullopt);
}

TEST_F(SettingsTest, AFailingTimerIsTriedOnceASecondNotEveryFrame) {
    storage::FailSettingsWritesForTests(true);
    Time::unscaledTime = 10.0f;
    const uint64_t before = storage::SettingsDiskWrites();
    for (int frame = 0; frame < 48; ++frame) {  // a second and a half at 32 frames a second
        // 0.03125 is 1/32 and exact in binary, so frame 32 falls on 11.0 precisely. The last
        // frame, 47, is at 11.46875 s and sets 2.46875.
        Time::unscaledTime = 10.0f + frame * 0.03125f;
        Settings::SetFloatEverySecond("adCashierTime", 1.0f + frame * 0.03125f);
    }
    // The count includes failed attempts, so it shows how often the disk was tried: for frames 0
    // and 32 out of 48.
    EXPECT_EQ(storage::SettingsDiskWrites() - before, 2u) << "tried at 10 s and at 11 s";
    EXPECT_EQ(OnDisk(dbPath, "adCashierTime"), std::nullopt);
    // Unlike a failed SetInt, a timer's newest value is read back even though no write of it has
    // succeeded.
    EXPECT_EQ(Settings::GetFloat("adCashierTime"), 2.46875f) << "the shift goes on in memory";

    storage::FailSettingsWritesForTests(false);
    // Writes the value of the last frame, not one of the two that failed.
    Settings::Save();
    EXPECT_EQ(OnDisk(dbPath, "adCashierTime"), 2.46875);
    Time::unscaledTime = 0;
}

TEST_F(SettingsTest, WriteFailuresAreCountedForTheRunUntilTheStorageOpensAgain) {
    EXPECT_EQ(storage::WriteFailures(), 0u);
    // A file cannot be written over a folder, so this write fails even for root, with no test
    // switch involved.
    fs::create_directory(fs::path(dir) / "gamedata.json");  // a folder where the save goes
    EXPECT_FALSE(Files::WriteAllText((fs::path(dir) / "gamedata.json").string(), "{}"));
    EXPECT_EQ(storage::WriteFailures(), 1u);
    EXPECT_EQ(storage::FirstWriteFailure(), (fs::path(dir) / "gamedata.json").string());
    Reopen();
    // Opening the storage starts the count again.
    EXPECT_EQ(storage::WriteFailures(), 0u);

    // A data folder that cannot be made: nothing at all can be saved.
    CloseStorage();
    // A regular file under this name makes it impossible to create a folder there.
    const std::string file = (fs::path(dir) / "a-file").string();
    Put(file, "x");
    Debug::ClearRecorded();
    OpenStorage(file);
    EXPECT_TRUE(Debug::LogContains("Nothing can be saved: the data folder " + file + " could not be created"));
    EXPECT_EQ(storage::WriteFailures(), 1u);
    // Differs from a locked or forbidden database, which makes the storage unavailable; here the
    // failure is just counted and logged.
    EXPECT_FALSE(StorageUnavailable()) << "the game plays on";
}

}  // namespace
