// The save slots: up to three stores in one data folder, listed by the main menu with their day,
// cash and level, continued, started anew and deleted after a confirmation. A store kept in the
// data folder before slots existed is slot 1, where it already lies.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string kSaves = std::string(STORE_TEST_DATA_DIR) + "/save";

class SaveSlotScenarioTest : public ::testing::Test {
protected:
    // One run on the test's data folder with `args`; the dump at its end, its exit code in `code`.
    json Run(const std::string& args, const json& steps = json::array()) {
        std::string script;
        if (!steps.empty()) {
            WriteText(scratch.file("steps.json"), steps.dump());
            script = " --script " + scratch.file("steps.json");
        }
        fs::remove(scratch.file("dump.json"));
        output = RunGame(
            args + " --step 0.05 --data-dir " + data.path() + " --dump " + scratch.file("dump.json") + script, code);
        return ReadJson(scratch.file("dump.json"));
    }
    // The main menu as a returning player sees it, `steps` played on it.
    json Menu(double seconds, const json& steps = json::array()) {
        return Run("--launch full --scene MainMenu --seconds " + std::to_string(seconds), steps);
    }
    // A store played in `slot` up to the given day, cash and level, with the save files of a
    // played store beside its settings.
    void MakeStore(int slot, int day, double cash, int level) {
        json set = testing_support::PastTheTutorialValues(
            {{"PREF_MONEY_COUNT", cash}, {"daycounter", day}, {"_level", level - 1}});
        Run("--slot " + std::to_string(slot) + " --scene GamePlay --seconds 0.5",
            json::array({{{"at", 0}, {"set", set}}}));
        ASSERT_EQ(code, 0) << output;
        for (const char* name : {"gamedata.json", "playerFile.json", "selfdata.json"})
            fs::copy_file(kSaves + "/" + name, SlotFolder(slot) + "/" + name, fs::copy_options::overwrite_existing);
    }
    std::string SlotFolder(int slot) const {
        return slot == 1 ? data.path() : data.file("slot" + std::to_string(slot));
    }
    static json Slot(const json& dump, int slot) { return dump["slots"]["list"][slot - 1]; }

    TempDir data, scratch;
    std::string output;
    int code = -1;
};

// A data folder as the game wrote it before it had slots: the settings database and the save
// files, side by side in the folder itself.
void WriteSingleStore(const std::string& folder) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/settings.db").c_str(), &db), SQLITE_OK);
    const char* sql =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID;"
        "INSERT INTO settings VALUES ('tutsDone', 1), ('firstactive', 1), ('PREF_MONEY_COUNT', 742.5),"
        " ('daycounter', 6), ('_level', 3), ('XP', 12.0), ('energy', 80);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    for (const char* name : {"gamedata.json", "playerFile.json", "selfdata.json"})
        fs::copy_file(kSaves + "/" + name, folder + "/" + name);
}

TEST_F(SaveSlotScenarioTest, AStoreKeptInTheDataFolderBeforeSlotsIsSlotOneAndNothingOfItMoves) {
    WriteSingleStore(data.path());
    std::map<std::string, std::string> saves;
    for (const char* name : {"gamedata.json", "playerFile.json", "selfdata.json"}) saves[name] = Bytes(data.file(name));

    json menu = Menu(3);
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(menu["activeScene"], "MainMenu");
    EXPECT_EQ(menu["slots"]["current"], 1);
    EXPECT_EQ(Slot(menu, 1), json({{"slot", 1}, {"state", "store"}, {"day", 6}, {"cash", 742.5}, {"level", 4}}));
    EXPECT_EQ(Slot(menu, 2)["state"], "empty");
    EXPECT_EQ(Slot(menu, 3)["state"], "empty");
    EXPECT_NE(menu["hud"].dump().find("day 6 - 742.50$ - level 4"), std::string::npos) << menu["hud"];
    for (auto& [name, bytes] : saves) EXPECT_EQ(Bytes(data.file(name)), bytes) << name << " is where it was";

    json played = Menu(6, json::array({{{"at", 1}, {"press", "PlayButton"}}}));
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(played["activeScene"], "GamePlay");
    EXPECT_EQ(played["settings"]["PREF_MONEY_COUNT"], 742.5);
    EXPECT_EQ(played["settings"]["tutsDone"], 1) << "normal play, not the tutorial";
    EXPECT_EQ(played["files"]["gamedata.json"], ReadJson(kSaves + "/gamedata.json")) << "its boxes and furniture";
    EXPECT_FALSE(fs::exists(data.file("slot2")));
    EXPECT_FALSE(fs::exists(data.file("lastslot"))) << "slot 1 played: nothing to remember";

    // A new store goes beside it, into the first empty slot, and leaves it as it was.
    json fresh = Menu(6, json::array({{{"at", 0.5}, {"set", {{"desktop.fieldOfView", 75.5}}}},
                                      {{"at", 1}, {"press", "NewStoreButton"}}}));
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(fresh["activeScene"], "GamePlay");
    EXPECT_EQ(fresh["slots"]["current"], 2);
    EXPECT_EQ(fresh["settings"].value("tutsDone", 0), 0) << "a new store starts with the tutorial";
    EXPECT_EQ(fresh["settings"]["desktop.fieldOfView"], 75.5) << "the player's own preferences go along";
    EXPECT_NE(fresh["settings"].value("PREF_MONEY_COUNT", 0.0), 742.5) << "nothing of the store does";
    EXPECT_EQ(Slot(fresh, 1)["cash"], 742.5);
    EXPECT_TRUE(fs::exists(data.file("slot2/settings.db")));
    EXPECT_EQ(Bytes(data.file("gamedata.json")), saves["gamedata.json"]);

    json next = Run("--seconds 1");
    EXPECT_EQ(next["slots"]["current"], 2) << "the slot played last is played next";
    EXPECT_EQ(Bytes(data.file("lastslot")), "2\n");
}

TEST_F(SaveSlotScenarioTest, TheMenuListsThreeStoresWithTheirDayCashAndLevel) {
    struct Case {
        int slot, day;
        double cash;
        int level;
    } cases[] = {{1, 2, 150.25, 1}, {2, 9, 1234.5, 5}, {3, 31, 7.0, 12}};
    for (const Case& c : cases) MakeStore(c.slot, c.day, c.cash, c.level);

    json menu = Menu(3);
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(menu["slots"]["current"], 3) << "the slot played last";
    EXPECT_EQ(menu["slots"]["lastPlayed"], 3);
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        EXPECT_EQ(Slot(menu, c.slot),
                  json({{"slot", c.slot}, {"state", "store"}, {"day", c.day}, {"cash", c.cash}, {"level", c.level}}));
    }

    // Each slot is its own store: choosing one in the menu plays its settings and saves.
    json second = Menu(6, json::array({{{"at", 1}, {"press", "Slot2Button"}}, {{"at", 1.5}, {"press", "PlayButton"}}}));
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(second["activeScene"], "GamePlay");
    EXPECT_EQ(second["slots"]["current"], 2);
    EXPECT_EQ(second["settings"]["PREF_MONEY_COUNT"], 1234.5);
    EXPECT_EQ(second["settings"]["daycounter"], 9);
    EXPECT_TRUE(second["files"].contains("gamedata.json"));

    json flag = Run("--slot 1 --seconds 1");
    EXPECT_EQ(flag["slots"]["current"], 1);
    EXPECT_EQ(flag["settings"]["PREF_MONEY_COUNT"], 150.25);

    // With every slot holding a store a new one is refused, with a notice.
    json full = Menu(5, json::array({{{"at", 1}, {"press", "NewStoreButton"}}}));
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(full["activeScene"], "MainMenu");
    EXPECT_NE(full["hud"].dump().find("delete one to start a new store"), std::string::npos) << full["hud"];

    // A store another copy of the game is playing is not opened: the menu says so and stays.
    int held = ::open(SlotFolder(2).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    json busy = Menu(5, json::array({{{"at", 1}, {"press", "Slot2Button"}}, {{"at", 1.5}, {"press", "PlayButton"}}}));
    ::close(held);
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(busy["activeScene"], "MainMenu");
    EXPECT_EQ(busy["slots"]["current"], 1) << "the slot open before stays open";
    EXPECT_EQ(busy["settings"]["PREF_MONEY_COUNT"], 150.25);
    EXPECT_NE(busy["hud"].dump().find("in use by another copy of the game"), std::string::npos) << busy["hud"];

    for (const char* bad : {"0", "4", "two"}) {
        Run(std::string("--seconds 1 --slot ") + bad);
        EXPECT_NE(code, 0) << "--slot " << bad << " is refused\n" << output;
    }
}

TEST_F(SaveSlotScenarioTest, DeletingAStoreAsksFirstAndRemovesThatStoreOnly) {
    MakeStore(1, 4, 300.0, 2);
    MakeStore(2, 8, 900.0, 3);
    const std::string firstSaves = Bytes(data.file("gamedata.json"));

    // Slot 2, played last, is the one open in the menu.
    // No confirmation, no deletion: the confirm button shows only after delete, and keeping it closes it.
    Menu(4, json::array({{{"at", 1}, {"press", "Slot2Button"}}, {{"at", 1.5}, {"press", "ConfirmDeleteButton"}}}));
    EXPECT_NE(code, 0);
    EXPECT_NE(output.find("no active HUD button named \"ConfirmDeleteButton\""), std::string::npos) << output;
    json kept = Menu(4, json::array({{{"at", 1}, {"press", "Slot2Button"}},
                                     {{"at", 1.5}, {"press", "DeleteSlotButton"}},
                                     {{"at", 2}, {"press", "CancelDeleteButton"}}}));
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(Slot(kept, 2)["state"], "store");
    EXPECT_TRUE(fs::exists(data.file("slot2/gamedata.json")));

    json deleted = Menu(4, json::array({{{"at", 1}, {"press", "Slot2Button"}},
                                        {{"at", 1.5}, {"press", "DeleteSlotButton"}},
                                        {{"at", 2}, {"press", "ConfirmDeleteButton"}}}));
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(Slot(deleted, 2)["state"], "empty");
    EXPECT_FALSE(fs::exists(data.file("slot2/gamedata.json")));
    EXPECT_FALSE(fs::exists(data.file("slot2.deleting")));
    EXPECT_EQ(Slot(deleted, 1)["day"], 4) << "the other store stays";
    EXPECT_EQ(Bytes(data.file("gamedata.json")), firstSaves);
    EXPECT_NE(deleted["hud"].dump().find("Store 2 deleted"), std::string::npos) << deleted["hud"];

    // Slot 1, the data folder itself, goes the same way; the folder's other slots stay.
    MakeStore(3, 12, 50.0, 6);
    json again = Menu(6, json::array({{{"at", 1}, {"press", "Slot1Button"}},
                                      {{"at", 1.5}, {"press", "DeleteSlotButton"}},
                                      {{"at", 2}, {"press", "ConfirmDeleteButton"}},
                                      {{"at", 2.5}, {"press", "PlayButton"}}}));
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(Slot(again, 1)["state"], "store") << "played again, as a new store";
    EXPECT_EQ(again["slots"]["current"], 1);
    EXPECT_EQ(again["settings"].value("tutsDone", 0), 0) << "the new store's tutorial";
    EXPECT_EQ(again["settings"].value("daycounter", 1), 1);
    EXPECT_EQ(Slot(again, 3)["day"], 12);
    EXPECT_TRUE(fs::exists(data.file("slot3/gamedata.json")));
    EXPECT_FALSE(fs::exists(data.file("slot1.deleting")));
}

TEST_F(SaveSlotScenarioTest, DeletingStoreOneLeavesThePlayersOwnFilesInTheDataFolder) {
    MakeStore(1, 4, 300.0, 2);
    Run("--slot 1 --seconds 2");  // a second run: backups, journals
    ASSERT_EQ(code, 0) << output;
    WriteText(data.file("gamedata.json.damaged-20240506-070000"), "kept aside once");
    // The player's own files, named much like the game's.
    WriteText(data.file("notes.json"), "{\"todo\": \"milk\"}");
    WriteText(data.file("budget.json.txt"), "rent 300");
    WriteText(data.file("settings.dbx"), "mine");
    fs::create_directory(data.file("photos.json.d"));
    WriteText(data.file("photos.json.d/shop.png"), "a picture");
    std::map<std::string, std::string> mine;
    for (const char* name : {"notes.json", "budget.json.txt", "settings.dbx", "photos.json.d/shop.png"})
        mine[name] = Bytes(data.file(name));
    ASSERT_TRUE(fs::exists(data.file("settings.db.bak")));
    ASSERT_TRUE(fs::exists(data.file("gamedata.json.bak")));
    ASSERT_TRUE(fs::exists(data.file("analytics.jsonl")));

    json deleted = Menu(4, json::array({{{"at", 1}, {"press", "Slot1Button"}},
                                        {{"at", 1.5}, {"press", "DeleteSlotButton"}},
                                        {{"at", 2}, {"press", "ConfirmDeleteButton"}}}));
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(Slot(deleted, 1)["state"], "empty") << output;
    for (const auto& [name, bytes] : mine) EXPECT_EQ(Bytes(data.file(name)), bytes) << name;
    for (const char* name : {"gamedata.json", "gamedata.json.bak", "gamedata.json.damaged-20240506-070000",
                             "playerFile.json", "selfdata.json", "settings.db.bak", "history.json"})
        EXPECT_FALSE(fs::exists(data.file(name))) << name;
    EXPECT_FALSE(fs::exists(data.file("slot1.deleting")));
}

TEST_F(SaveSlotScenarioTest, ALaunchOnAnEmptySlotShowsTheMenuWhileAnotherSlotHoldsAStore) {
    MakeStore(1, 5, 400.0, 2);
    json fresh = Menu(6, json::array({{{"at", 1}, {"press", "NewStoreButton"}}}));
    ASSERT_EQ(fresh["activeScene"], "GamePlay") << output;
    EXPECT_EQ(fresh["slots"]["current"], 2);
    json next = Run("--launch full --seconds 8");
    EXPECT_EQ(next["activeScene"], "MainMenu") << "the new store's player has had the first launch";

    // The store played last deleted from outside the game: the next launch shows the menu, not
    // a new store's tutorial over the other slot's.
    fs::remove_all(SlotFolder(2));
    json emptied = Run("--launch full --seconds 8");
    EXPECT_EQ(emptied["activeScene"], "MainMenu");
    EXPECT_EQ(Slot(emptied, 1)["day"], 5);
}

TEST_F(SaveSlotScenarioTest, ADeletionCutShortIsFinishedAtTheNextStart) {
    MakeStore(1, 3, 120.0, 1);
    MakeStore(2, 5, 220.0, 2);
    // A stop halfway: slot 1's database already moved aside, its save files not yet; slot 2's
    // folder renamed, not yet removed.
    fs::create_directory(data.file("slot1.deleting"));
    fs::rename(data.file("settings.db"), data.file("slot1.deleting/settings.db"));
    fs::rename(data.file("slot2"), data.file("slot2.deleting"));

    json menu = Menu(3);
    ASSERT_EQ(code, 0) << output;
    EXPECT_FALSE(fs::exists(data.file("slot1.deleting")));
    EXPECT_FALSE(fs::exists(data.file("slot2.deleting")));
    EXPECT_FALSE(fs::exists(data.file("gamedata.json"))) << "no half store is left to load";
    EXPECT_EQ(Slot(menu, 2)["state"], "empty");
}

TEST_F(SaveSlotScenarioTest, ADamagedSlotIsListedAsDamagedAndTheMenuPlaysOn) {
    MakeStore(1, 2, 100.0, 1);
    fs::create_directory(data.file("slot2"));
    WriteText(data.file("slot2/settings.db"), std::string(3000, '\x5a') + "not a database");
    WriteText(data.file("slot3"), "a file where a folder belongs");
    const std::string damaged = Bytes(data.file("slot2/settings.db"));

    json menu = Menu(6, json::array({{{"at", 1}, {"press", "Slot1Button"}}, {{"at", 1.5}, {"press", "PlayButton"}}}));
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(menu["activeScene"], "GamePlay");
    EXPECT_EQ(menu["settings"]["PREF_MONEY_COUNT"], 100.0);
    for (int slot : {2, 3}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(Slot(menu, slot)["state"], "damaged");
        EXPECT_FALSE(Slot(menu, slot)["problem"].get<std::string>().empty());
    }
    EXPECT_EQ(Bytes(data.file("slot2/settings.db")), damaged) << "listing writes nothing";
    EXPECT_EQ(std::distance(fs::directory_iterator(data.file("slot2")), fs::directory_iterator()), 1)
        << "no file made beside it";

    // A damaged store can still be deleted.
    json after = Menu(4, json::array({{{"at", 1}, {"press", "Slot2Button"}},
                                      {{"at", 1.5}, {"press", "DeleteSlotButton"}},
                                      {{"at", 2}, {"press", "ConfirmDeleteButton"}}}));
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(Slot(after, 2)["state"], "empty");

    WriteText(data.file("lastslot"), "seven");
    json fallback = Run("--seconds 1");
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(fallback["slots"]["current"], 1);
    EXPECT_NE(output.find("does not name a slot"), std::string::npos) << output;
}

}  // namespace
