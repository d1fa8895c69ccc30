// The save slots' folders looked at from another slot: read without writing anything there, a
// store another copy of the game is playing kept from deletion, the slot played last remembered.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/SaveSlots.h"
#include "platform/slots.h"
#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::Settings::SettingEntry;
using testing_support::TempDir;
using testing_support::WriteText;

// The names directly inside `dir`, without going into subfolders. Comparing two such sets shows a
// file that came or went, not one whose contents changed.
std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

class SaveSlotsTest : public ::testing::Test {
protected:
    // The slot configuration lives outside the fixture, so TearDown sets it back to no folder;
    // otherwise the next test would start with a path whose temporary folder is gone.
    void SetUp() override { engine::slots::Configure(root.path(), 1); }
    void TearDown() override { engine::slots::Configure("", 0); }

    // A settings database of the game's form in `dir`, left open (its log beside it, not yet
    // copied into it) as by a game that is running or was killed; closed by Close().
    void OpenDatabase(const std::string& dir, const char* values) {
        // A failed ASSERT in here returns from this helper alone; the test that called it goes on.
        fs::create_directories(dir);
        ASSERT_EQ(sqlite3_open((dir + "/settings.db").c_str(), &db), SQLITE_OK);
        // With automatic checkpoints off, the rows stay in settings.db-wal until the last
        // connection closes, which copies them into settings.db and deletes the log.
        const std::string sql =
            "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
            "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID;"
            "INSERT INTO settings VALUES " +
            std::string(values) + ";";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    void Close() {
        sqlite3_close(db);
        db = nullptr;
    }
    // Closes what a test left open, for example when an ASSERT ended it before Close(). The body
    // runs before the members are destroyed, so the connection is gone before `root` is.
    ~SaveSlotsTest() override {
        if (db) sqlite3_close(db);
    }

    TempDir root;
    sqlite3* db = nullptr;
};

TEST_F(SaveSlotsTest, AnotherSlotIsReadAsItStandsWithoutAFileWrittenThere) {
    const std::string dir = engine::Slots::Folder(2);
    ASSERT_EQ(dir, root.file("slot2"));
    OpenDatabase(dir, "('daycounter', 4), ('PREF_MONEY_COUNT', 12.5), ('name', 'Corner')");
    WriteText(dir + "/gamedata.json", "{}");
    WriteText(dir + "/analytics.jsonl", "{}\n");

    // The first pass reads with the connection still open and ends by closing it, so the second
    // finds the same rows in settings.db itself. The second Close() passes null, which
    // sqlite3_close accepts.
    for (const char* when : {"while its log holds the values", "once closed"}) {
        SCOPED_TRACE(when);
        // Taken before Look, so that a log, index or journal file made by reading would show as a
        // difference.
        const std::set<std::string> before = Names(dir);
        engine::Slots::Contents c = engine::Slots::Look(2);
        EXPECT_TRUE(c.exists);
        EXPECT_FALSE(c.damaged) << c.problem;
        ASSERT_EQ(c.settings.size(), 3u);
        // The order is by the bytes of the key, not by insertion: 'P' (0x50) comes before 'd'
        // (0x64) and 'n' (0x6e).
        EXPECT_EQ(c.settings[0].key, "PREF_MONEY_COUNT");
        EXPECT_EQ(c.settings[0].kind, SettingEntry::Kind::Float);
        EXPECT_EQ(c.settings[0].f, 12.5f);
        EXPECT_EQ(c.settings[1].key, "daycounter");
        EXPECT_EQ(c.settings[1].i, 4);
        EXPECT_EQ(c.settings[2].s, "Corner");
        EXPECT_EQ(c.saveFiles, std::vector<std::string>{"gamedata.json"});
        EXPECT_EQ(Names(dir), before);
        Close();
    }
    EXPECT_FALSE(fs::exists(dir + "/settings.db-wal")) << "the closed database took its log in";

    struct Case {
        const char* name;
        void (*make)(const std::string& dir);
    } damaged[] = {
        {"not a database", [](const std::string& d) { WriteText(d + "/settings.db", std::string(2048, 'x')); }},
        {"a folder for a database", [](const std::string& d) { fs::create_directories(d + "/settings.db"); }},
        {"another program's database",
         [](const std::string& d) {
             // A valid SQLite file, so opening it succeeds; it differs from the game's by having
             // no settings table.
             sqlite3* other = nullptr;
             sqlite3_open((d + "/settings.db").c_str(), &other);
             sqlite3_exec(other, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         }},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        // The cases leave a file or a folder under the same name, so the slot is emptied before
        // the next one.
        fs::remove_all(root.file("slot3"));
        fs::create_directories(root.file("slot3"));
        c.make(root.file("slot3"));
        engine::Slots::Contents look = engine::Slots::Look(3);
        EXPECT_TRUE(look.damaged);
        EXPECT_FALSE(look.problem.empty());
    }
}

TEST_F(SaveSlotsTest, AStoreAnotherCopyOfTheGameIsPlayingIsNotDeleted) {
    OpenDatabase(engine::Slots::Folder(2), "('daycounter', 2)");
    Close();
    // This lock stands for the other copy. A flock belongs to the open file description, so a
    // second open of the folder conflicts with it even within one process, and no fork is needed.
    int held = ::open(engine::Slots::Folder(2).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    std::string why;
    EXPECT_FALSE(engine::Slots::Delete(2, why));
    EXPECT_NE(why.find("another copy of the game"), std::string::npos) << why;
    EXPECT_TRUE(fs::exists(engine::Slots::Folder(2) + "/settings.db"));

    ::close(held);
    // Closing the one descriptor released the lock, so the same call now succeeds.
    EXPECT_TRUE(engine::Slots::Delete(2, why)) << why;
    EXPECT_FALSE(fs::exists(engine::Slots::Folder(2)));
    EXPECT_FALSE(engine::Slots::Look(2).exists);
}

TEST(SaveSlotFilesTest, AStoreIsTheFilesTheGameWritesByTheirExactNames) {
    for (const char* name :
         {"settings.db", "settings.db-wal", "settings.db-shm", "settings.db-journal", "settings.db.bak",
          "settings.db.bak.tmp", "settings.db.bak.tmp-journal", "settings.db.tmp", "settings.db.damaged-20240506-070000",
          "settings.db.damaged-20240506-070000-2", "settings.db.damaged-20240506-070000-wal",
          "settings.db.damaged-20240506-070000-1-shm", "gamedata.json", "gamedata.json.bak", "gamedata.json.tmp-a1B2c3",
          "gamedata.json.bak.tmp-Zz09xy", "gamedata.json.damaged-20240506-070000",
          "gamedata.json.bak.damaged-20240506-070000-3", "playerFile.json", "selfdata.json", "shelfSaveData.json",
          "history.json", "history.json.damaged-20240506-070000", "analytics.jsonl", "attribution.jsonl",
          "crash.jsonl"})
        EXPECT_TRUE(engine::slots::IsStoreFile(name)) << name;
    for (const char* name :
         {"notes.json", "budget.json.txt", "photos.json.d", "settings.dbx", "settings.db.old", "gamedata.json~",
          "gamedata.json.tmp-123", "gamedata.json.tmp-1234567", "gamedata.json.damaged-yesterday",
          "gamedata.json.damaged-20240506-070000-", "gamedata.jsonl", "analytics.jsonl.bak", "lastslot", "slot2",
          "screenshots", "my gamedata.json"})
        EXPECT_FALSE(engine::slots::IsStoreFile(name)) << name;
}

// Whatever a few days of play leave in a store's folder is the store's, so deleting it leaves
// nothing of the game behind.
TEST(SaveSlotFilesTest, EveryFileADayOfPlayLeavesIsAStoreFile) {
    TempDir data;
    int code = -1;
    const std::string output =
        testing_support::RunGame("--days 1 --autopilot --seed 3 --data-dir " + data.path(), code);
    ASSERT_EQ(code, 0) << output;
    for (const auto& name : Names(data.path())) EXPECT_TRUE(engine::slots::IsStoreFile(name)) << name;
}

TEST_F(SaveSlotsTest, TheSlotPlayedLastIsPlayedWhenNoneIsAskedFor) {
    EXPECT_EQ(engine::slots::Configure(root.path(), 0), root.path()) << "a new folder: slot 1, the folder itself";
    // Slot 1 has been configured twice by now, in SetUp and just above, and still no file was
    // written to remember it.
    EXPECT_FALSE(fs::exists(root.file(engine::slots::kLastSlotFile)));
    EXPECT_EQ(engine::slots::Configure(root.path(), 3), root.file("slot3"));
    EXPECT_EQ(engine::slots::Configure(root.path(), 0), root.file("slot3"));
    EXPECT_EQ(engine::Slots::Current(), 3);
    EXPECT_EQ(engine::Slots::LastPlayed(), 3);
    // Going back to slot 1 has to replace the remembered 3, or the next line would get slot3.
    EXPECT_EQ(engine::slots::Configure(root.path(), 1), root.path());
    EXPECT_EQ(engine::slots::Configure(root.path(), 0), root.path());
    // Nothing at all, numbers on either side of 1 to 3, two digits and a letter: what cannot be a
    // slot falls back to slot 1.
    for (const char* bad : {"", "0", "4", "12", "x"}) {
        SCOPED_TRACE(std::string("\"") + bad + "\"");
        WriteText(root.file(engine::slots::kLastSlotFile), bad);
        EXPECT_EQ(engine::slots::Configure(root.path(), 0), root.path());
    }
    EXPECT_EQ(engine::slots::Configure("", 0), "");
    EXPECT_FALSE(engine::Slots::Available());
    EXPECT_EQ(engine::Slots::Folder(1), "");
}

}  // namespace
