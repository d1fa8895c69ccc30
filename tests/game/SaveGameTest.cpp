// The store's save files as the game loads and saves them: files that are not files, reads
// that fail for a passing reason, and the backup each save keeps of its last good version.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Storage.h"
#include "game/SaveData.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace engine;
using testing_support::TempDir;

namespace {

// Exercises Json::LoadFile and Json::SaveFile against real files in a temporary directory. Each
// test puts gamedata.json, and often its .bak, into a chosen state, then loads or saves and
// compares the returned result, the number of records, the files left on disk and the recorded log
// text. Damaged content leads to the file being kept aside and, where possible, restored from the
// backup, while a failed read leaves everything in place and blocks saving. The recorded log, the
// injected read errors and the open storage outlive a single call, so the fixture and the loops
// reset them between runs.
class SaveGameTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::ClearRecorded(); }
    void TearDown() override {
        // Error 0 lifts the injected failure. A failed ASSERT leaves the test body early, so it is
        // lifted here as well as in the tests.
        Files::FailReadsForTest(path, 0);
        // The refusal to save over an unreadable file lasts until storage is closed, so closing it
        // ends the run.
        CloseStorage();
    }
    // Writes the text directly, so unlike Json::SaveFile it makes no backup and accepts broken
    // JSON. The temporary stream closes at the end of the statement, which puts the text in the
    // file before the next step reads it.
    static void Put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string Get(const std::string& p) { return Files::ReadAllText(p).value_or("<none>"); }
    // The files kept aside for `name`.
    std::vector<std::string> KeptAside(const std::string& name) const {
        std::vector<std::string> found;
        // rfind with position 0 tests for a prefix: for "gamedata.json" a name starting
        // "gamedata.json.damaged-" counts, but one starting "gamedata.json.bak" does not. Full
        // paths are returned because the log messages quote them.
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(name + ".damaged-", 0) == 0) found.push_back(e.path().string());
        return found;
    }

    // Builds the data in memory only; a name may occur more than once, and the records keep the
    // order of the list.
    static GameData Store(std::vector<std::pair<const char*, int>> boxes) {
        GameData data;
        float x = 0;
        for (auto [name, quantity] : boxes) {
            InstantiatedObjectData r;
            r.prefabName = name;
            // x grows before use, so three boxes stand at x = 1, 2 and 3, and two boxes of the
            // same product still differ.
            r.position = {x += 1, 0, 2};
            r.quantity = quantity;
            data.instantiatedObjects.push_back(r);
        }
        return data;
    }
    static size_t Count(const GameData& d) { return d.instantiatedObjects.size(); }

    // Must stay above path and bak: members are initialised in the order of declaration, and both
    // call dir.file.
    TempDir dir;
    const std::string path = dir.file("gamedata.json");
    const std::string bak = dir.file("gamedata.json.bak");
};

TEST_F(SaveGameTest, ASaveThatIsNotAFileIsKeptAsideWithoutBlockingOrFillingMemory) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        // The exact text expected between the brackets of the log message.
        const char* why;
    };
    const Case cases[] = {
        {"a link to an endless device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "it is a device"},
        {"a named pipe nobody writes", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "it is a named pipe"},
        {"a file of 100 MB",
         [](const std::string& p) {
             // Only an opening is written; resize_file then extends it with zero bytes to 100 <<
             // 20 = 104857600 bytes, well past the limit, without building that text in memory.
             Put(p, "{\"instantiatedObjects\":[");
             fs::resize_file(p, 100u << 20);
         },
         "it is larger than 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty directory for each case: the symlink and the pipe need a free name, exactly one
        // file kept aside is expected, and a leftover backup could turn Damaged into Restored.
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        c.make(path);
        Debug::ClearRecorded();

        // Starts with one record, so the count of 0 after the load shows that a failed load
        // empties what it was given.
        GameData back = Store({{"BBQ Pringles1", 9}});
        EXPECT_EQ(Json::LoadFile(path, back), Json::LoadResult::Damaged);
        EXPECT_EQ(Count(back), 0u);
        // symlink_status looks at the link itself. Following it would find the device and report
        // the path as still there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        auto aside = KeptAside("gamedata.json");
        // Stops here on a wrong count, because the next check uses aside[0].
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(Debug::LogContains(path + " could not be read (" + c.why + "); kept aside as " + aside[0]));
        // The game saves afresh in its place.
        ASSERT_TRUE(Json::SaveFile(path, Store({{"BBQ Pringles1", 4}})));
        EXPECT_EQ(Json::LoadFile(path, back), Json::LoadResult::Loaded);
        EXPECT_EQ(Count(back), 1u);
    }
    EXPECT_TRUE(fs::exists("/dev/zero")) << "a link is moved, never what it points at";
}

TEST_F(SaveGameTest, AReadThatFailsLeavesTheSaveWhereItIsAndUnwrittenForTheRun) {
    ASSERT_TRUE(Json::SaveFile(path, Store({{"BBQ Pringles1", 9}, {"Rack Small", 0}})));
    // The second save turns the first into the backup, so the file holds three records and the
    // backup two, and a mix-up between them would show.
    ASSERT_TRUE(Json::SaveFile(path, Store({{"BBQ Pringles1", 9}, {"Rack Small", 0}, {"BBQ Pringles1", 3}})));
    const std::string intact = Get(path);
    const std::string backup = Get(bak);

    // Both error numbers must be treated alike. Closing storage at the start of each pass keeps
    // the refusal from the first error out of the second.
    for (int err : {EIO, EACCES}) {
        SCOPED_TRACE(err);
        CloseStorage();  // a new run
        Debug::ClearRecorded();
        Files::FailReadsForTest(path, err);
        GameData back;
        EXPECT_EQ(Json::LoadFile(path, back), Json::LoadResult::Unreadable);
        EXPECT_EQ(Count(back), 0u);
        // The expected reason is built from the error number, since the system's wording differs
        // between platforms.
        const std::string why = std::error_code(err, std::generic_category()).message();
        EXPECT_TRUE(Debug::LogContains(path + " could not be read (" + why +
                                       "); it is left where it is, and the game plays on without saving over it"));
        EXPECT_TRUE(KeptAside("gamedata.json").empty());

        // The disk recovers, but the game has played on without the store: it never saves over it.
        Files::FailReadsForTest(path, 0);
        // The load left nothing in memory, so writing this empty store would wipe out the three
        // records on disk.
        EXPECT_FALSE(Json::SaveFile(path, GameData{}));
        EXPECT_TRUE(Debug::LogContains(path + " is not written (it could not be read at start-up: " + why + ")"));
        EXPECT_EQ(Get(path), intact);
        EXPECT_EQ(Get(bak), backup) << "nor does it touch the backup";
    }
    CloseStorage();
    GameData back;
    EXPECT_EQ(Json::LoadFile(path, back), Json::LoadResult::Loaded) << "the next run reads it";
    EXPECT_EQ(Count(back), 3u);
}

TEST_F(SaveGameTest, EverySaveKeepsTheLastGoodVersionAsItsBackup) {
    ASSERT_TRUE(Json::SaveFile(path, Store({{"BBQ Pringles1", 9}})));
    EXPECT_FALSE(Files::Exists(bak)) << "no earlier version";
    ASSERT_TRUE(Json::SaveFile(path, Store({{"BBQ Pringles1", 9}, {"BBQ Pringles1", 8}})));
    EXPECT_EQ(Get(bak), Json::ToText(Store({{"BBQ Pringles1", 9}})));
    ASSERT_TRUE(Json::SaveFile(path, Store({})));
    EXPECT_EQ(Get(bak), Json::ToText(Store({{"BBQ Pringles1", 9}, {"BBQ Pringles1", 8}})));

    // A version that does not read is not a good one: it never replaces the backup.
    const std::string good = Get(bak);
    Put(path, "{\"instantiatedObjects\":[{\"prefab");
    ASSERT_TRUE(Json::SaveFile(path, Store({{"BBQ Pringles1", 2}})));
    EXPECT_EQ(Get(bak), good);
    EXPECT_EQ(Get(path), Json::ToText(Store({{"BBQ Pringles1", 2}})));

    // The other two save files keep theirs the same way.
    const std::string player = dir.file("playerFile.json");
    ASSERT_TRUE(Json::SaveFile(player, PlayerData{{}, 9, 12.5f, 1}));
    ASSERT_TRUE(Json::SaveFile(player, PlayerData{{}, 10, 0, 1}));
    EXPECT_EQ(Get(player + ".bak"), Json::ToText(PlayerData{{}, 9, 12.5f, 1}));
    const std::string self = dir.file("selfdata.json");
    ASSERT_TRUE(Json::SaveFile(self, SelfData{InstantiatedSelfData{{1, 0, 1}, {}}, {}}));
    ASSERT_TRUE(Json::SaveFile(self, SelfData{InstantiatedSelfData{{2, 0, 2}, {}}, {}}));
    EXPECT_EQ(Get(self + ".bak"), Json::ToText(SelfData{InstantiatedSelfData{{1, 0, 1}, {}}, {}}));
}

TEST_F(SaveGameTest, ADamagedSaveComesBackFromItsBackupWhenTheBackupReads) {
    const GameData earlier = Store({{"BBQ Pringles1", 9}, {"Rack Small", 0}});
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::optional<std::string> backup;  // the backup's text; none: no backup
        Json::LoadResult result;
        size_t records;
    };
    // Not valid JSON, unlike the case of another shape, which parses but has the number 7 where
    // the list belongs. Both count as damage.
    auto cutShort = [this] { Put(path, "{\"instantiatedObjects\":[{\"pre"); };
    const Case cases[] = {
        {"cut short, good backup", cutShort, Json::ToText(earlier), Json::LoadResult::Restored, 2},
        {"of another shape, good backup", [this] { Put(path, "{\"instantiatedObjects\":7}"); }, Json::ToText(earlier),
         Json::LoadResult::Restored, 2},
        {"a link to a device, good backup", [this] { fs::create_symlink("/dev/zero", path); }, Json::ToText(earlier),
         Json::LoadResult::Restored, 2},
        {"cut short, damaged backup", cutShort, std::string("{\"instantiatedObjects\":["), Json::LoadResult::Damaged,
         0},
        {"cut short, no backup", cutShort, std::nullopt, Json::LoadResult::Damaged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        // The damage is made first and the backup written by hand, so its text is exactly the one
        // in the table.
        c.damage();
        if (c.backup) Put(bak, *c.backup);
        Debug::ClearRecorded();

        GameData back;
        EXPECT_EQ(Json::LoadFile(path, back), c.result);
        EXPECT_EQ(Count(back), c.records);
        EXPECT_EQ(KeptAside("gamedata.json").size(), 1u) << "the damaged file is kept aside in any case";
        if (c.result == Json::LoadResult::Restored) {
            EXPECT_TRUE(Debug::LogContains(path + " restored from its backup " + bak));
            EXPECT_EQ(Get(path), *c.backup) << "the backup is copied back in place";
            EXPECT_EQ(Get(bak), *c.backup) << "and stays";
            // The restored file is an ordinary save again: a second load says Loaded, not
            // Restored.
            EXPECT_EQ(Json::LoadFile(path, back), Json::LoadResult::Loaded);
        } else {
            EXPECT_FALSE(Debug::LogContains("restored"));
            EXPECT_FALSE(Files::Exists(path));
            // Compares two truths: the message must appear when there was a damaged backup and
            // must be absent when there was none.
            EXPECT_EQ(Debug::LogContains(bak + " could not be used either"), c.backup.has_value());
        }
    }
}

TEST_F(SaveGameTest, AFailedReadIsNotRestoredFromTheBackup) {
    ASSERT_TRUE(Json::SaveFile(path, Store({{"BBQ Pringles1", 9}})));
    ASSERT_TRUE(Json::SaveFile(path, Store({{"BBQ Pringles1", 9}, {"BBQ Pringles1", 1}})));
    const std::string intact = Get(path);
    // The backup is readable here and holds one box against the file's two, so restoring it would
    // succeed and lose the newer box.
    Files::FailReadsForTest(path, EIO);
    GameData back;
    EXPECT_EQ(Json::LoadFile(path, back), Json::LoadResult::Unreadable);
    // Lifted before the comparison, because Get has to read the same path.
    Files::FailReadsForTest(path, 0);
    EXPECT_EQ(Get(path), intact) << "the newer version is not replaced by the older one";
    EXPECT_FALSE(Debug::LogContains("restored"));
}

}  // namespace
