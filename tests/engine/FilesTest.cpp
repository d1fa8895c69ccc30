/*
 * Exercises whole-file writes, checked reads, backups, keeping damaged files aside and locating
 * the data folder, against a real file system. The fixture gives a test a fresh temporary folder;
 * the test puts files there, calls the Files functions, and then compares return values, what is
 * left on disk and the messages recorded by Debug. The recorded log, the open storage, write
 * protection, the clock and the environment outlive a single test, so the fixture clears the log
 * beforehand and closes storage and releases the clock afterwards, while the one test that changes
 * the environment restores it itself.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Storage.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/time.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// gtest builds a new fixture object for each test, so dir is not shared between tests.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a mutable string, and dir
        // can be set only after the call. A fatal failure here makes gtest skip the test body.
        std::string pattern = (fs::temp_directory_path() / "files-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Debug::ClearRecorded();
    }
    void TearDown() override {
        // Closing comes before the folder is removed, because an open data folder has its
        // settings.db inside. It also lifts write protection that the test set up.
        CloseStorage();
        // Pairs with Clock::Set in PinClock and runs after each test, pinned or not.
        Clock::Release();
        fs::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return (fs::path(dir) / name).string(); }
    // Writes with a plain stream, so that arranging a file does not depend on the functions under
    // test. Binary mode keeps the bytes as given. The temporary stream closes at the end of the
    // statement, so the next line can read the file. The parent folder must exist already, since
    // ofstream creates none.
    static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // Every entry of a folder but the given one.
    static std::vector<std::string> Others(const std::string& folder, const std::string& except) {
        // The iterator does not descend into subfolders and gives names in no fixed order, so
        // callers that expect several names sort them first. An empty except matches no entry and
        // lists everything.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().filename() != except) names.push_back(e.path().filename().string());
        }
        return names;
    }

    std::string dir;
};

// Holds the time at 2024-11-30 23:59:58, which makes the stamp in file names 20241130-235958 and
// puts repeated calls in the same second.
void PinClock() {
    Clock::Set(std::chrono::sys_days{std::chrono::year{2024} / 11 / 30} + std::chrono::hours{23} +
               std::chrono::minutes{59} + std::chrono::seconds{58});
}

// Writes 43, then 2, then 0 bytes to one path, so a write that failed to shorten the file would
// show up as leftover text.
TEST_F(FilesTest, WriteAllTextReplacesTheWholeFileAndCreatesItsFolder) {
    // Neither saves nor slot exists yet, so the first write has to create two levels of folders.
    const std::string path = Path("saves/slot/gamedata.json");
    ASSERT_TRUE(Files::WriteAllText(path, "{\"instantiatedObjects\":[1,2,3,4,5,6,7,8,9]}"));
    EXPECT_EQ(Files::ReadAllText(path), "{\"instantiatedObjects\":[1,2,3,4,5,6,7,8,9]}");
    ASSERT_TRUE(Files::WriteAllText(path, "{}"));  // shorter: nothing of the old text remains
    EXPECT_EQ(Files::ReadAllText(path), "{}");
    // Empty text is a valid content: the file exists with no bytes, and reading gives an empty
    // string, not nullopt.
    ASSERT_TRUE(Files::WriteAllText(path, ""));
    EXPECT_EQ(Files::ReadAllText(path), "");
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_TRUE(Others(Path("saves/slot"), "gamedata.json").empty()) << "a temporary file was left behind";
    EXPECT_TRUE(Debug::Recorded().empty());
}

// Puts an obstacle in the way of two different steps of a write, the final rename and the creation
// of the folder. In both cases the call must return false, log why, and leave the obstacle as it
// was.
TEST_F(FilesTest, AFailedWriteLeavesWhatWasThere) {
    struct Case {
        const char* name;
        std::string target;
        std::string checkedFile;  // a file that must come out unchanged
        std::string checkedText;
    };
    // The table holds only paths and texts; the files themselves are created just below, before
    // the loop uses them.
    const std::vector<Case> cases = {
        // rename cannot put a file over a folder
        {"target is a folder", Path("playerFile.json"), Path("playerFile.json/keep.txt"), "inside"},
        // the folder cannot be created because a file has its name
        {"folder is a file", Path("blocker/playerFile.json"), Path("blocker"), "a file, not a folder"},
    };
    fs::create_directory(Path("playerFile.json"));
    Put(Path("playerFile.json/keep.txt"), "inside");
    Put(Path("blocker"), "a file, not a folder");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message logged for the first case could satisfy the checks of the
        // second.
        Debug::ClearRecorded();
        EXPECT_FALSE(Files::WriteAllText(c.target, "{\"hours\":9.0}"));
        EXPECT_TRUE(Debug::LogContains(c.target + " could not be written ("));
        EXPECT_TRUE(Debug::LogContains("; the old file is kept"));
        EXPECT_EQ(Files::ReadAllText(c.checkedFile), c.checkedText);
    }
    // No temporary file is left behind either.
    std::vector<std::string> left = Others(dir, "");
    // Sorted because the folder listing has no fixed order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"blocker", "playerFile.json"}));
}

// The stray file is named as a write's own temporary file is, with .tmp- and six characters. Reads
// must ignore it and a new write must work beside it.
TEST_F(FilesTest, ATemporaryFileLeftByACrashDoesNotDisturbTheSave) {
    const std::string path = Path("gamedata.json");
    ASSERT_TRUE(Files::WriteAllText(path, "{\"old\":true}"));
    // A write that died before its rename leaves its half-written temporary file.
    Put(path + ".tmp-Xy12Ab", "{\"new\":tr");

    EXPECT_EQ(Files::ReadAllText(path), "{\"old\":true}");
    ASSERT_TRUE(Files::WriteAllText(path, "{\"new\":true}"));
    EXPECT_EQ(Files::ReadAllText(path), "{\"new\":true}");
    // A write leaves other temporary files alone; such leftovers are removed when OpenStorage
    // opens the folder.
    EXPECT_EQ(Files::ReadAllText(path + ".tmp-Xy12Ab"), "{\"new\":tr");
}

// Both outcomes return nullopt, and the error text tells them apart: empty for a missing file, a
// reason for one that is there but cannot be read. The form with an error argument hands the
// reason to the caller and logs nothing; the form without one logs it.
TEST_F(FilesTest, ReadAllTextTellsMissingFromUnreadable) {
    // Starts out non-empty to show that the call clears it when the file is missing.
    std::string error = "stale";
    EXPECT_EQ(Files::ReadAllText(Path("nothing.json"), error), std::nullopt);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(Files::Exists(Path("nothing.json")));
    EXPECT_FALSE(Files::Exists(""));

    fs::create_directory(Path("folder.json"));
    EXPECT_EQ(Files::ReadAllText(Path("folder.json"), error), std::nullopt);
    EXPECT_EQ(error, "it is a folder");
    // Checked before the one-argument call below, which does log.
    EXPECT_TRUE(Debug::Recorded().empty());
    EXPECT_EQ(Files::ReadAllText(Path("folder.json")), std::nullopt);
    EXPECT_TRUE(Debug::LogContains(Path("folder.json") + " could not be read (it is a folder)"));

    // The length is given because the text starts with a NUL, which would otherwise end it at zero
    // characters. The carriage return and the 0xff byte must come back unchanged too.
    const std::string binary("\0\xff\r\n\x01", 5);
    Put(Path("bytes"), binary);
    EXPECT_EQ(Files::ReadAllText(Path("bytes")), binary);
}

TEST_F(FilesTest, ReadsTakeOnlyRegularFilesOfASaneSize) {
    // None of these may block, allocate without limit or read as text.
    fs::create_symlink("/dev/zero", Path("zero.json"));
    fs::create_symlink("/dev/null", Path("null.json"));
    // Opening a pipe for an ordinary blocking read waits for a writer, and here there is none, so
    // a careless read would hang the test.
    ASSERT_EQ(mkfifo(Path("pipe.json").c_str(), 0644), 0);
    fs::create_directory(Path("folder.json"));
    // The first link is made before its target exists, which symbolic links allow; the second
    // closes the loop.
    fs::create_symlink(Path("loop-b.json"), Path("loop-a.json"));
    fs::create_symlink(Path("loop-a.json"), Path("loop-b.json"));
    Put(Path("huge.json"), "");
    // One byte over the limit is the smallest size that is refused.
    fs::resize_file(Path("huge.json"), Files::kMaxReadBytes + 1);  // sparse: no real disk use

    struct Case {
        const char* name;
        std::string why;
    };
    const Case cases[] = {
        {"zero.json", "it is a device"},
        {"null.json", "it is a device"},
        {"pipe.json", "it is a named pipe"},
        {"folder.json", "it is a folder"},
        {"loop-a.json", "it is a loop of symbolic links"},
        {"huge.json", "it is larger than 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read returns the kind of failure, its reason and the text together; ReadAllText must
        // give the same reason for the same file.
        Files::ReadResult r = Files::Read(Path(c.name));
        EXPECT_EQ(r.failure, Files::ReadFailure::NotAFile);
        EXPECT_EQ(r.error, c.why);
        EXPECT_FALSE(r.text);
        std::string error;
        EXPECT_EQ(Files::ReadAllText(Path(c.name), error), std::nullopt);
        EXPECT_EQ(error, c.why);
    }

    // Right at the limit it is still a file; a link to a file reads as that file.
    fs::resize_file(Path("huge.json"), Files::kMaxReadBytes);
    EXPECT_EQ(Files::Read(Path("huge.json")).text->size(), Files::kMaxReadBytes);
    Put(Path("real.json"), "{}");
    fs::create_symlink(Path("real.json"), Path("link.json"));
    EXPECT_EQ(Files::Read(Path("link.json")).text, "{}");
    EXPECT_EQ(Files::Read(Path("gone.json")).failure, Files::ReadFailure::Missing);
}

// A file that exists but cannot be read just now must be reported as Failed. A caller that took it
// for Missing could start anew and lose data that is still on the disk.
TEST_F(FilesTest, AFailedReadIsAPassingFailureNotAMissingFile) {
    const std::string path = Path("gamedata.json");
    Put(path, "{\"instantiatedObjects\":[]}");
    for (int err : {EIO, EACCES}) {
        // The simulated error belongs to this path and stays until it is replaced, as in the
        // second round, or cleared with 0.
        Files::FailReadsForTest(path, err);
        Files::ReadResult r = Files::Read(path);
        EXPECT_EQ(r.failure, Files::ReadFailure::Failed);
        // The expected text is built from the error number, so the test does not depend on the
        // system's wording.
        EXPECT_EQ(r.error, std::error_code(err, std::generic_category()).message());
    }
    Files::FailReadsForTest(path, 0);
    EXPECT_EQ(Files::Read(path).text, "{\"instantiatedObjects\":[]}");

    // The same through the file's permissions, where they hold (not for root).
    if (geteuid() != 0) {
        fs::permissions(path, fs::perms::none);
        EXPECT_EQ(Files::Read(path).failure, Files::ReadFailure::Failed);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    }
}

// Protection makes both kinds of write return false before they create anything, and the reason
// given here turns up in the log. It covers one file, not its folder.
TEST_F(FilesTest, AFileProtectedFromWritesStaysAsItIsUntilTheFolderCloses) {
    const std::string path = Path("gamedata.json");
    Put(path, "intact");
    Files::ProtectFromWrites(path, "it could not be read at start-up: Input/output error");
    EXPECT_TRUE(Files::IsProtectedFromWrites(path));
    EXPECT_TRUE(Files::IsProtectedFromWrites(dir + "//gamedata.json")) << "the same file however it is spelt";
    EXPECT_FALSE(Files::IsProtectedFromWrites(Path("playerFile.json")));

    EXPECT_FALSE(Files::WriteAllText(path, "{}"));
    EXPECT_FALSE(Files::WriteAllTextKeepingBackup(path, "{}"));
    EXPECT_EQ(Files::ReadAllText(path), "intact");
    EXPECT_TRUE(Debug::LogContains(path + " is not written (it could not be read at start-up: Input/output error)"));
    EXPECT_EQ(Others(dir, "gamedata.json"), std::vector<std::string>{}) << "no temporary file, no backup";
    EXPECT_TRUE(Files::WriteAllText(Path("playerFile.json"), "{}")) << "other files are written as ever";

    // The next run reads and writes it afresh.
    CloseStorage();
    // This test opened no storage; CloseStorage lifts the protection all the same.
    EXPECT_FALSE(Files::IsProtectedFromWrites(path));
    EXPECT_TRUE(Files::WriteAllText(path, "{}"));
}

// The backup is one version behind: after first, second and third, the file holds third and the
// backup second, and first is gone.
TEST_F(FilesTest, WritingKeepingABackupKeepsThePreviousVersionBeside) {
    const std::string path = Path("gamedata.json");
    const std::string bak = path + ".bak";
    EXPECT_EQ(Files::BackupPath(path), bak);

    ASSERT_TRUE(Files::WriteAllTextKeepingBackup(path, "first"));
    EXPECT_FALSE(Files::Exists(bak)) << "nothing to keep before the first version";
    ASSERT_TRUE(Files::WriteAllTextKeepingBackup(path, "second"));
    EXPECT_EQ(Files::ReadAllText(path), "second");
    EXPECT_EQ(Files::ReadAllText(bak), "first");
    ASSERT_TRUE(Files::WriteAllTextKeepingBackup(path, "third"));
    EXPECT_EQ(Files::ReadAllText(path), "third");
    EXPECT_EQ(Files::ReadAllText(bak), "second");
    ASSERT_TRUE(Files::WriteAllText(path, "fourth"));
    EXPECT_EQ(Files::ReadAllText(bak), "second") << "a plain write leaves the backup alone";

    // A write cut short between keeping the backup and replacing the file leaves both names on
    // one file; the next write still ends with the previous version as the backup.
    fs::remove(bak);
    // Both names now lead to one file holding fourth. Writing into that file in place would change
    // the backup as well, so the new text has to arrive as a separate file. The old backup is
    // removed above because a hard link cannot be made over an existing name.
    fs::create_hard_link(path, bak);
    ASSERT_TRUE(Files::WriteAllTextKeepingBackup(path, "fifth"));
    EXPECT_EQ(Files::ReadAllText(path), "fifth");
    EXPECT_EQ(Files::ReadAllText(bak), "fourth");

    std::vector<std::string> left = Others(dir, "");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"gamedata.json", "gamedata.json.bak"})) << "no temporary file is left";
    EXPECT_TRUE(Debug::Recorded().empty());
}

// A leftover is an ordinary file directly in the data folder, whose name has something before
// .tmp- and exactly six letters or digits after it.
TEST_F(FilesTest, OpeningTheDataFolderRemovesOnlyWhatInterruptedWritesLeft) {
    const std::string data = Path("data");
    fs::create_directories(data + "/screenshots");
    auto at = [&](const std::string& name) { return data + "/" + name; };
    const std::vector<std::string> leftovers = {"gamedata.json.tmp-Xy12Ab", "playerFile.json.tmp-000000",
                                                "gamedata.json.bak.tmp-abcDEF"};
    for (const auto& name : leftovers) Put(at(name), "{\"half\":");
    // Near misses of that pattern: five characters, seven, an underscore among them, nothing
    // before .tmp-, a folder, a link, and a damaged file kept aside.
    const std::vector<std::string> kept = {
        "gamedata.json",    "gamedata.json.bak",
        "notes.tmp-abcde",  "notes.tmp-abcdefg",
        "notes.tmp-ab_def", ".tmp-abcdef",
        "screenshots",      "folder.tmp-abcdef",
        "link.tmp-abcdef",  "gamedata.json.damaged-20241130-235958",
    };
    // The screenshots folder was already made above. The link is made after gamedata.json, its
    // target, has been written.
    for (const auto& name : kept) {
        if (name == "screenshots") continue;
        if (name == "folder.tmp-abcdef")
            fs::create_directory(at(name));
        else if (name == "link.tmp-abcdef")
            fs::create_symlink(at("gamedata.json"), at(name));
        else
            Put(at(name), "keep");
    }
    Put(at("screenshots/shot.png.tmp-abcdef"), "not in the data folder itself");

    OpenStorage(data);
    for (const auto& name : leftovers) {
        // symlink_status looks at the entry itself, so a link counts as present whatever its
        // target is.
        EXPECT_FALSE(fs::exists(fs::symlink_status(at(name)))) << name;
        EXPECT_TRUE(Debug::LogContains("Removed " + at(name) + ", left by a write that was cut short"));
    }
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(at(name)))) << name;
    EXPECT_TRUE(fs::exists(at("screenshots/shot.png.tmp-abcdef")));
    EXPECT_EQ(Files::ReadAllText(at("gamedata.json")), "keep") << "the link's target is untouched";
}

// KeepAside renames the file and returns its new path, or an empty string when that fails. The
// name is the old one plus .damaged- and the time, with -1, -2 and so on when it is already taken.
TEST_F(FilesTest, KeepAsideMovesTheFileUnderATimestampedName) {
    PinClock();
    const std::string path = Path("selfdata.json");
    Put(path, "first damaged");
    const std::string first = Files::KeepAside(path, "syntax error");
    EXPECT_EQ(first, path + ".damaged-20241130-235958");
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_EQ(Files::ReadAllText(first), "first damaged");
    // Guards the call to back() below, which is undefined on an empty list.
    ASSERT_FALSE(Debug::Recorded().empty());
    EXPECT_EQ(Debug::Recorded().back().text, path + " could not be read (syntax error); kept aside as " + first);

    // Damaged again within the same second: the first one stays, the second gets a number.
    for (int n = 1; n <= 2; ++n) {
        // The previous move left the original name free, so each round needs a new damaged file
        // there.
        Put(path, "damaged again " + std::to_string(n));
        const std::string again = Files::KeepAside(path, "truncated");
        EXPECT_EQ(again, first + "-" + std::to_string(n));
        EXPECT_EQ(Files::ReadAllText(again), "damaged again " + std::to_string(n));
    }
    EXPECT_EQ(Files::ReadAllText(first), "first damaged");

    Debug::ClearRecorded();
    EXPECT_EQ(Files::KeepAside(Path("not-there.json"), "x"), "");
    EXPECT_TRUE(Debug::LogContains("could not be kept aside"));

    // A link is moved aside itself; what it points at stays where it is.
    fs::create_symlink("/dev/zero", Path("zero.json"));
    const std::string link = Files::KeepAside(Path("zero.json"), "it is a device");
    ASSERT_NE(link, "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "/dev/zero");
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("zero.json"))));
}

// XDG_DATA_HOME counts only when it is set, not empty and an absolute path. Otherwise the folder
// is .local/share under HOME. The game's own folder name is added in both cases.
TEST_F(FilesTest, DefaultDataDirFollowsXdgThenHome) {
    struct Case {
        // nullopt stands for a variable that is not set, which is a different case from one set to
        // an empty string.
        std::optional<std::string> xdg;
        std::string home;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/cornershop"},
        {std::nullopt, "/home/ann", "/home/ann/.local/share/cornershop"},
        {"", "/home/ann", "/home/ann/.local/share/cornershop"},
        {"relative/dir", "/home/bob", "/home/bob/.local/share/cornershop"},
    };
    auto saved = [](const char* name) -> std::optional<std::string> {
        // Copied into a string because setenv may change or free the memory that getenv points to.
        const char* v = getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto oldXdg = saved("XDG_DATA_HOME");
    const auto oldHome = saved("HOME");
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home.c_str(), 1);
        EXPECT_EQ(Files::DefaultDataDir(), c.expected);
    }
    // The environment belongs to the whole process. A variable that was not set before is unset
    // again, not left empty.
    if (oldXdg)
        setenv("XDG_DATA_HOME", oldXdg->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (oldHome)
        setenv("HOME", oldHome->c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(FilesTest, PersistentDataPathIsTheOpenDataFolder) {
    EXPECT_EQ(Files::PersistentDataPath(), "");
    const std::string data = Path("new/data");
    // Opening creates both missing folders, and the path reported afterwards has lost the trailing
    // slash.
    OpenStorage(data + "/");
    EXPECT_EQ(Files::PersistentDataPath(), data);
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::exists(data + "/settings.db"));
    CloseStorage();
    EXPECT_EQ(Files::PersistentDataPath(), "");

    // With no folder open, a path built on it points at the root: refused, not written there.
    EXPECT_FALSE(Files::WriteAllText(Files::PersistentDataPath() + "/playerFile.json", "{}"));
    EXPECT_FALSE(fs::exists("/playerFile.json"));
    EXPECT_TRUE(Debug::LogContains("no data folder is open"));
}

}  // namespace
