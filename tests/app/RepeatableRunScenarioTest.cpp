// Repeatable runs through the game binary: the same seed and the same input give the same game
// to the byte, a recorded run replays to the state it ended in, a damaged record is refused with a
// message, and the invariants hold over the tutorial and the customers after it (--check).

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

// Used whole, quit included, by the tests that record; the tests that play on past the tutorial
// use the shortened copy SetUp writes.
const std::string kTutorialScript = std::string(STORE_SOURCE_DIR) + "/tests/app/tutorial.json";

// Binary mode keeps every byte as written, which the byte-for-byte comparison relies on. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class RepeatableRunScenarioTest : public ::testing::Test {
protected:
    // The tutorial played to its end without its quit, then the store's customers until 240 s.
    void SetUp() override {
        json steps = ReadJson(kTutorialScript);
        ASSERT_TRUE(steps.is_array() && !steps.empty());
        // Makes sure the step about to be erased is the quit; a script that ended otherwise would
        // silently lose a step of play.
        ASSERT_TRUE(steps.back().contains("quit"));
        steps.erase(steps.size() - 1);
        WriteText(scratch.file("play.json"), steps.dump());
    }
    // One run on a fresh data folder; returns the dump's text.
    std::string Play(const std::string& args, int& code) {
        // Local to the call, so nothing one run stores can reach the next and sway a comparison.
        TempDir data;
        // The count goes up first, so the files are dump-1.json, dump-2.json and so on. A run that
        // writes no dump then returns empty text instead of an earlier run's state.
        const std::string dump = scratch.file("dump-" + std::to_string(++runs) + ".json");
        // Each run replaces `output`, so a check has to come before the next Play to print the
        // messages of its own run.
        output = RunGame("--data-dir " + data.path() + " --dump " + dump + " " + args, code);
        return ReadText(dump);
    }

    TempDir scratch;
    std::string output;
    int runs = 0;
};

TEST_F(RepeatableRunScenarioTest, TheSameSeedAndInputGiveTheSameDumpByteForByte) {
    const std::string play = "--script " + scratch.file("play.json") + " --seconds 240";
    int code = -1;
    const std::string first = Play(play + " --seed 7", code);
    ASSERT_EQ(code, 0) << output;
    const std::string second = Play(play + " --seed 7", code);
    ASSERT_EQ(code, 0) << output;
    const std::string otherSeed = Play(play + " --seed 8", code);
    ASSERT_EQ(code, 0) << output;

    // With exceptions off, bad JSON comes back as a discarded value. Checking for it matters here
    // because two runs that both wrote no dump would have equal, empty texts.
    json dump = json::parse(first, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << first.substr(0, 200);
    EXPECT_EQ(dump["settings"].value("tutsDone", 0), 1) << "the run played past the tutorial";
    EXPECT_EQ(first, second) << "two runs with the same seed and scenario differ";
    // Without this third run, a game that ignored its seed would pass the comparison above.
    EXPECT_NE(first, otherSeed) << "the seed shapes the game (customers, their baskets and payments)";
}

TEST_F(RepeatableRunScenarioTest, ARecordedRunReplaysHeadlessToTheStateItEndedIn) {
    const std::string record = scratch.file("run.record");
    int code = -1;
    json recorded =
        json::parse(Play("--script " + kTutorialScript + " --seed 3 --record " + record, code), nullptr, false);
    ASSERT_EQ(code, 0) << output;
    ASSERT_FALSE(recorded.is_discarded());
    // The replay is given no script, seed or length, so the matching state has to come from the
    // record alone.
    json replayed = json::parse(Play("--replay " + record, code), nullptr, false);
    ASSERT_EQ(code, 0) << output;
    ASSERT_FALSE(replayed.is_discarded());

    EXPECT_EQ(recorded["settings"].value("tutsDone", 0), 1) << "the recorded run finished the tutorial";
    // Compared before the whole "time" member is dropped from both dumps below.
    EXPECT_EQ(recorded["time"]["game"], replayed["time"]["game"]) << "the same frames at the same steps";
    // The scenario's own clock is the one thing a replay, which has no scenario, cannot show.
    recorded.erase("time");
    replayed.erase("time");
    // A member the replay lacks reads as null, so it differs from any recorded value but null, and
    // the failure names it.
    for (auto& [member, value] : recorded.items()) EXPECT_EQ(value, replayed[member]) << member;
}

TEST_F(RepeatableRunScenarioTest, ADesktopSessionRecordedReplaysHeadlessToTheStateItEndedIn) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no DISPLAY: the desktop game needs a display (scripts/test runs xvfb-run)";
    // The desktop game (its full launch, its own frame loop and controls) in normal play, walking
    // and looking.
    WriteText(scratch.file("walk.json"),
              R"([{"at": 0, "set": {"tutsDone": 1}}, {"at": 6, "axis": {"Horizontal": 0, "Vertical": 1}},
        {"at": 7, "drag": [40, 0]}, {"at": 8, "axis": {"Horizontal": 0.5, "Vertical": 0}},
        {"at": 9, "drag": [-20, 10]}, {"at": 10, "axis": {"Horizontal": 0, "Vertical": 0}}])");
    TempDir desktopData;
    const std::string record = scratch.file("desktop.record"), dump = scratch.file("desktop.json");
    // Play is not used for this run, so it needs its own data folder and command line; the dummy
    // audio driver lets it run without a sound device.
    const std::string cmd = "SDL_AUDIODRIVER=dummy " + std::string(STORE_BINARY) + " --data-dir " + desktopData.path() +
                            " --screenshot " + scratch.file("shot.png") + " --seconds 12 --script " +
                            scratch.file("walk.json") + " --record " + record + " --dump " + dump + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    json recorded = ReadJson(dump);
    ASSERT_TRUE(recorded.is_object());
    // If the walk had not been recorded, a run and a replay that both stood still could agree and
    // prove nothing.
    EXPECT_NE(ReadText(record).find(R"("call":"axis")"), std::string::npos) << "the walk is in the record";
    int code = -1;
    json replayed = json::parse(Play("--replay " + record, code), nullptr, false);
    ASSERT_EQ(code, 0) << output;
    ASSERT_TRUE(replayed.is_object());
    recorded.erase("time");
    replayed.erase("time");
    for (auto& [member, value] : recorded.items()) EXPECT_EQ(value, replayed[member]) << member;
}

TEST_F(RepeatableRunScenarioTest, ARecordThatCannotBeReplayedIsRefusedWithWhatIsWrong) {
    const std::string record = scratch.file("run.record");
    int code = -1;
    // Five seconds of a scenario whose steps all come within them.
    WriteText(scratch.file("short.json"), R"([{"at": 1, "drag": [40, 0]}, {"at": 2, "set": {"probe": 1}}])");
    Play("--script " + scratch.file("short.json") + " --seconds 5 --record " + record, code);
    ASSERT_EQ(code, 0) << output;
    const std::string whole = ReadText(record);
    json doc = json::parse(whole, nullptr, false);
    ASSERT_TRUE(doc.is_object() && doc["steps"].is_array() && !doc["steps"].empty()) << whole.substr(0, 200);

    json badStep = doc;
    badStep["steps"][0] = -1;
    json lostObject = doc;
    lostObject["input"] = json::array({{{"frame", 1},
                                        {"call", "pointer"},
                                        {"kind", "click"},
                                        {"target", {{"path", "Nowhere/Till"}, {"index", 0}}},
                                        {"position", {0, 0}},
                                        {"delta", {0, 0}},
                                        {"button", 0},
                                        {"pointerId", -1}}});
    json hugeCash = doc;
    hugeCash["input"] =
        json::array({{{"frame", 1}, {"call", "step"}, {"step", {{"set", {{"PREF_MONEY_COUNT", 3.5e38}}}}}}});
    struct Case {
        const char* what;
        std::string text;
        int exitCode;
        const char* message;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2), 2, "is damaged: it is not valid JSON"},
        {"another file", R"({"steps": []})", 2, "is not a record of the game"},
        {"a step of -1 s", badStep.dump(), 2, "is damaged: frame 0 has no step"},
        {"an object the game never made", lostObject.dump(), 3, "no object Nowhere/Till"},
        {"a cash beyond what the game keeps", hugeCash.dump(), 3,
         "\"PREF_MONEY_COUNT\" = 3.5e+38 is outside what the game keeps there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(scratch.file("bad.record"), c.text);
        Play("--replay " + scratch.file("bad.record"), code);
        EXPECT_EQ(code, c.exitCode) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

TEST_F(RepeatableRunScenarioTest, ARecordThatIsNotARegularFileIsRefusedWithoutReadingIt) {
    // A FIFO with no writer would block a plain read; /dev/zero would grow it without end.
    ASSERT_EQ(mkfifo(scratch.file("fifo.record").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", scratch.file("zero.record"));
    for (const char* name : {"fifo.record", "zero.record"}) {
        SCOPED_TRACE(name);
        int code = -1;
        Play("--replay " + scratch.file(name), code);
        EXPECT_EQ(code, 2) << output;
        EXPECT_NE(output.find("cornershop: the record " + scratch.file(name) + " is not a regular file"),
                  std::string::npos)
            << output;
    }
}

TEST_F(RepeatableRunScenarioTest, ARecordThatCannotBeWrittenStopsTheRunBeforeItPlays) {
    int code = -1;
    // The folder is never created, so the record file cannot be opened.
    Play("--seconds 1 --record " + scratch.file("no-such-folder/run.record"), code);
    EXPECT_EQ(code, 2) << output;
    EXPECT_NE(output.find("cannot write the record to"), std::string::npos) << output;
    EXPECT_EQ(output.find("headless: "), std::string::npos) << "nothing was played\n" << output;
}

TEST_F(RepeatableRunScenarioTest, TheTutorialAndTheCustomersAfterItKeepEveryInvariant) {
    int code = -1;
    Play("--check --script " + scratch.file("play.json") + " --seconds 240", code);
    EXPECT_EQ(code, 0) << output;
    // Looks for the message as well as the exit code, so a break that was only reported would fail
    // too.
    EXPECT_EQ(output.find("invariant"), std::string::npos) << output;
}

TEST_F(RepeatableRunScenarioTest, ABrokenInvariantStopsTheRunWithItsNameAndFrame) {
    // A cash beyond what a float holds, written into the database by another program, reads back
    // as infinite (a scenario's set refuses such a value).
    TempDir data;
    WriteText(scratch.file("store.json"), R"([{"at": 0, "set": {"tutsDone": 1}}])");
    int code = -1;
    RunGame("--data-dir " + data.path() + " --script " + scratch.file("store.json") + " --seconds 1", code);
    ASSERT_EQ(code, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(data.file("settings.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO settings VALUES ('PREF_MONEY_COUNT', 1e39) ON CONFLICT (key) DO UPDATE SET value = 1e39", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    output = RunGame("--data-dir " + data.path() + " --check --seconds 3", code);
    EXPECT_EQ(code, 7) << output;
    EXPECT_NE(output.find("invariant \"numbers\" broken at frame "), std::string::npos) << output;
    EXPECT_NE(output.find("the stored cash is not a finite number"), std::string::npos) << output;
    EXPECT_EQ(output.find("headless: 180 frames"), std::string::npos) << "the run stopped at the break\n" << output;
}

}  // namespace
