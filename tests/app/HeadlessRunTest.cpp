// The headless runner as a tool: scenarios, the state dump, and what a first launch and a
// returning game leave behind.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/Storage.h"
#include "platform/settings.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

// An exit code of -1 stands for a run that did not start or that a signal ended, so it matches
// none of the codes the tests expect.
struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// The arguments pass through a shell as they are, so a path with a space would be split. Both
// output streams are joined, which lets a test search one text for messages from either.
RunResult RunGame(const std::string& args) {
    std::string cmd = std::string(STORE_BINARY) + " --headless " + args + " 2>&1";
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    // The pipe is read to its end before this call, so the game cannot block on a full pipe.
    // pclose waits for the process, and the files it wrote can be read once this function returns.
    int status = pclose(pipe);
    // A crash is an end by signal and not an exit, so it becomes -1 and fails a check for 0 as
    // well as one for a certain error code.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps the bytes as given, which the tests with invalid UTF-8 and damaged
    // databases need. An existing file is replaced, and the stream closes on return, before a game
    // run can read it.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off a parse error gives a discarded value. A missing file reads as empty
    // text and ends the same way, so callers check is_object() where a clear failure matters.
    return json::parse(ss.str(), nullptr, false);
}

// The data folder lasts for the whole test, so several Play calls are launches of one saved game.
// The result of the latest run stays in last, for checks on its output and for failure messages.
class HeadlessRunTest : public ::testing::Test {
protected:
    // Runs the game in this test's data folder and returns the dump.
    json Play(double seconds, const std::string& script = "", int expectExit = 0) {
        // With a step of 0.05 s a second of game time is 20 frames, which is how the tests work
        // out the frame counts they expect.
        std::string args =
            "--seconds " + std::to_string(seconds) + " --step 0.05 --data-dir " + data.path() + " --dump " + dumpFile();
        // An empty script means a plain launch without a scenario, as a player would start the
        // game.
        if (!script.empty()) {
            WriteText(scratch.file("scenario.json"), script);
            args += " --script " + scratch.file("scenario.json");
        }
        last = RunGame(args);
        EXPECT_EQ(last.exitCode, expectExit) << last.output;
        return ReadJson(dumpFile());
    }
    std::string dumpFile() const { return scratch.file("dump.json"); }

    TempDir data, scratch;
    RunResult last;
};

TEST_F(HeadlessRunTest, FirstLaunchLeavesCashEnergyDayAndClock) {
    // No script is given, so tutsDone is not set and this is a true first launch. The 130 s are
    // 2600 frames.
    json dump = Play(130);
    ASSERT_TRUE(dump.is_object()) << last.output;
    auto& s = dump["settings"];
    EXPECT_EQ(s["PREF_MONEY_COUNT"], 100.0);
    EXPECT_EQ(s["energy"], 100);
    EXPECT_EQ(s["energyfill"], 1);
    EXPECT_EQ(s["daycounter"], 1);
    ASSERT_TRUE(dump["files"].contains("playerFile.json"));
    auto& player = dump["files"]["playerFile.json"];
    EXPECT_TRUE(player.contains("hours"));
    EXPECT_TRUE(player.contains("minutes"));
    EXPECT_EQ(player["days"], 1);
    EXPECT_NE(last.output.find("frames per second"), std::string::npos);
    EXPECT_TRUE(dump["settingsProblems"].empty())
        << "every key the game wrote is in its table, in its kind: " << dump["settingsProblems"].dump();
}

TEST_F(HeadlessRunTest, ReturningGameStartsInNormalPlay) {
    // The first run serves only to store tutsDone. The second gets no script and has to read it
    // from the data folder.
    Play(1, R"([{"at": 0, "set": {"tutsDone": 1}}])");
    json dump = Play(3);
    EXPECT_EQ(dump["settings"]["tuts"], 1);
    EXPECT_EQ(dump["settings"]["tutsDone"], 1);
}

TEST_F(HeadlessRunTest, AdCashierShiftSavedInTheSettingsIsResumedAndEnds) {
    // The shift is stored at 170 s with 10 s to go. The 4 s run must resume it and leave it above
    // 173 s, and the 8 s run then passes the end, since 4 and 8 already make more than 10. The end
    // is seen as both the flag and the time at zero.
    Play(1, R"([{"at": 0, "set": {"tutsDone": 1, "cashierOnAD": 1, "adCashierTime": 170.0}}])");
    json during = Play(4);
    EXPECT_EQ(during["settings"]["cashierOnAD"], 1) << "still on shift after 4 of the 10 s left";
    EXPECT_GT(during["settings"]["adCashierTime"].get<double>(), 173.0);
    json after = Play(8);
    EXPECT_EQ(after["settings"]["cashierOnAD"], 0);
    EXPECT_EQ(after["settings"]["adCashierTime"], 0.0);
}

TEST_F(HeadlessRunTest, CashCashierShiftSavedInTheSettingsIsResumedAndEnds) {
    // The stored 5.0 is used up within the few seconds of these two runs, whatever unit the key's
    // name suggests. As above, the second run knows of the shift only from the settings.
    Play(1, R"([{"at": 0, "set": {"tutsDone": 1, "_service1": 1, "cashierOn": 1, "totalTimeInMinutes": 5.0}}])");
    json dump = Play(8);
    EXPECT_EQ(dump["settings"]["cashierOn"], 0);
    EXPECT_EQ(dump["settings"]["totalTimeInMinutes"], 0.0);
}

TEST_F(HeadlessRunTest, ScenarioNumbersAreStoredInTheKindTheGameReads) {
    // Cash written as a whole number is still the game's float; a flag written as 1.0 its int.
    json dump = Play(1, R"([{"at": 0, "set": {"tutsDone": 1.0, "PREF_MONEY_COUNT": 500, "XP": 7,
                                              "BBQ Pringles1PREF_PICKED_PRICE": 3}}])");
    auto& s = dump["settings"];
    // JSON compares 500 and 500.0 as equal, so the value check alone would not notice a wrong
    // kind. The kind is therefore asked for separately.
    EXPECT_TRUE(s["PREF_MONEY_COUNT"].is_number_float()) << s.dump();
    EXPECT_EQ(s["PREF_MONEY_COUNT"], 500.0) << "the cash set before start-up is kept, not replaced by 100";
    EXPECT_TRUE(s["XP"].is_number_float());
    EXPECT_TRUE(s["BBQ Pringles1PREF_PICKED_PRICE"].is_number_float());
    EXPECT_TRUE(s["tutsDone"].is_number_integer());
    EXPECT_EQ(s["tuts"], 1) << "the game read tutsDone = 1 and started in normal play";
    EXPECT_TRUE(dump["settingsProblems"].empty()) << dump["settingsProblems"].dump();
}

TEST_F(HeadlessRunTest, KeysTheGameDoesNotKeepAreStoredByTheirValueAndListedInTheDump) {
    // For keys outside the game's table the JSON value decides the kind: 2 is stored as a whole
    // number, 2.5 as a float and "x" as text. All three are reported, and the count of three also
    // shows that the game's own keys are not.
    json dump = Play(1, R"([{"at": 0, "set": {"toolWhole": 2, "toolFraction": 2.5, "toolText": "x"}}])");
    auto& s = dump["settings"];
    EXPECT_TRUE(s["toolWhole"].is_number_integer());
    EXPECT_TRUE(s["toolFraction"].is_number_float());
    EXPECT_EQ(s["toolText"], "x");
    EXPECT_EQ(dump["settingsProblems"].size(), 3u) << dump["settingsProblems"].dump();
}

TEST_F(HeadlessRunTest, ACashBeyondWhatTheGameKeepsIsAMistakeAndNeverStored) {
    Play(1, R"([{"at": 0, "set": {"tutsDone": 1}}, {"at": 0.5, "set": {"PREF_MONEY_COUNT": 3.5e38}}])", 2);
    EXPECT_NE(last.output.find("step 2 (set): \"PREF_MONEY_COUNT\" = 3.5e+38 is outside what the game keeps there"),
              std::string::npos)
        << last.output;
    // The store is as it was: the next run keeps every invariant.
    RunResult next = RunGame("--check --seconds 2 --data-dir " + data.path() + " --dump " + dumpFile());
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(ReadJson(dumpFile())["settings"]["PREF_MONEY_COUNT"], 100.0);
}

TEST_F(HeadlessRunTest, ScenarioMistakesNameTheStepAndFailTheRun) {
    const std::string deepPress = R"([{"at": 0, "press": )" + std::string(100000, '[') + std::string(100000, ']') + "}]";
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {R"([{"at": 0, "jump": true}])", "step 1: unknown action \"jump\""},
        {R"([{"at": 0, "set": {"a": 1}}, {"at": 1, "tap": "NoSuchThing"}])",
         "step 2 (tap): no active object named \"NoSuchThing\""},
        {R"([{"at": 0, "press": "NoSuchButton"}])", "step 1 (press): no active HUD button named \"NoSuchButton\""},
        {R"([{"press": "X"}])", "step 1: \"at\" must be"},
        {R"({"at": 0})", "must be a JSON array"},
        {R"([{"at": 0, "axis": {"Sideways": 1}}])", "step 1 (axis)"},
        {R"([{"at": 0, "set": {"energy": 2.5}}])", "step 1 (set): \"energy\" is a whole number"},
        {R"([{"at": 0, "set": {"tROASbanner": 5}}])", "step 1 (set): \"tROASbanner\" is a text"},
        {R"([{"at": 0, "set": {"XP": "lots"}}])", "step 1 (set): \"XP\" is a number"},
        {R"([{"at": 0, "set": {"XP": 2e9}}])",
         "step 1 (set): \"XP\" = 2000000000.0 is outside what the game keeps there (a number from -1e+09 to 1e+09)"},
        {R"([{"at": 0, "set": {"energy": 3000000000}}])", "step 1 (set): \"energy\" is a whole number"},
        {R"([{"at": 0, "set": {"toolHuge": 1e39}}])", "step 1 (set): \"toolHuge\" = 1e+39 is outside what the game"},
        {R"([{"at": 0, "set": {"a": 1}, "within": 5}])", "step 1 (set): \"within\" waits for an object"},
        {R"([{"at": 0, "tap": "Cash", "within": -1}])", "step 1: \"within\" must be a number of seconds"},
        {R"([{"at": 0.5, "tap": "NoSuchThing", "within": 1}])",
         "step 1 (tap): no active object named \"NoSuchThing\" within 1"},
        {deepPress.c_str(), "the scenario is nested deeper than 512"},
    };
    for (auto& c : cases) {
        WriteText(scratch.file("bad.json"), c.script);
        RunResult r = RunGame("--seconds 3 --data-dir " + data.path() + " --script " + scratch.file("bad.json"));
        EXPECT_NE(r.exitCode, 0) << c.script;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.script << "\n" << r.output;
    }
}

// The run ending before a step's time (or its object) came is a mistake of the scenario, named
// like any other: by --seconds, also when a full-screen ad held the game's time (the rewarded ad
// that skips the intro video stands it still for 5 s, so 12 s of the run are 7 s of game time),
// and by --days.
TEST_F(HeadlessRunTest, AStepTheRunEndedBeforeIsNamedAndFailsTheRun) {
    struct Case {
        const char* args;
        const char* script;
        const char* message;
    } cases[] = {
        {"--seconds 3", R"([{"at": 1, "set": {"probe": 1}}, {"at": 5, "set": {"probe": 2}}])",
         "step 2 (set): not reached; the run ended first, at 3 s of game time"},
        {"--seconds 12", R"([{"at": 6, "press": "SkipButton"}, {"at": 9, "set": {"probe": 1}}])",
         "step 2 (set): not reached; the run ended first, at 7 s of game time (7 s on the scenario's clock, the "
         "step is at 9 s)"},
        {"--seconds 3", R"([{"at": 1, "tap": "NoSuchThing", "within": 60}, {"at": 2, "set": {"probe": 1}}])",
         "step 1 (tap): still waiting for its object when the run ended, at 3 s of game time (1 s on the "
         "scenario's clock, the step is at 1 s), and 1 step after it"},
        {"--days 1", R"([{"at": 0, "set": {"tutsDone": 1}}, {"at": 5000, "set": {"probe": 1}}])",
         "step 2 (set): not reached; the run ended first, at 84"},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        WriteText(scratch.file("late.json"), c.script);
        RunResult r = RunGame(std::string(c.args) + " --step 0.05 --data-dir " + fresh.path() + " --script " +
                              scratch.file("late.json"));
        EXPECT_EQ(r.exitCode, 3) << c.args << " " << c.script << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << " " << c.script << "\n" << r.output;
    }
}

// A step at the very moment the run ends runs: sixty frames of 1/60 s make a second although
// their float sum falls a hair short of it.
TEST_F(HeadlessRunTest, AStepAtTheMomentTheRunEndsRuns) {
    for (const char* seconds : {"1", "3"}) {
        TempDir fresh;
        WriteText(scratch.file("end.json"),
                  std::string(R"([{"at": 0, "set": {"tutsDone": 1}}, {"at": )") + seconds + R"(, "quit": true}])");
        RunResult r = RunGame(std::string("--seconds ") + seconds + " --data-dir " + fresh.path() + " --script " +
                              scratch.file("end.json"));
        EXPECT_EQ(r.exitCode, 0) << seconds << "\n" << r.output;
    }
}

// A box ordered on the computer comes 30 s later; a step that waits for it holds the steps
// after it, so the box is picked up although its arrival was not timed.
TEST_F(HeadlessRunTest, AStepThatWaitsForItsObjectHoldsTheStepsAfterIt) {
    // The raw string needs its own delimiter, because "Box(Clone)" ends in a bracket and a quote,
    // which would close a plain raw string. The order goes out at 3.0 s and the box comes at about
    // 33 s, so the press timed for 4.1 s has to wait some 29 s. The run of 40 s leaves time for
    // it.
    json dump = Play(40, R"js([{"at": 0, "set": {"tutsDone": 1}},
                             {"at": 2.0, "aim": "Computer"}, {"at": 2.5, "press": "InteractButton"},
                             {"at": 3.0, "press": "BuyButton"}, {"at": 3.5, "press": "ComputerPanel/CloseButton"},
                             {"at": 4.0, "aim": "Box(Clone)", "within": 60},
                             {"at": 4.1, "press": "InteractButton"}])js");
    EXPECT_EQ(dump["player"]["carrying"], "Box(Clone)") << last.output;
}

TEST_F(HeadlessRunTest, AimTurnsThePlayerSoTheViewRestsOnTheObject) {
    // Both targets are tried on one data folder. The aim is at 1 s and the run ends at 2 s, so the
    // view must still rest on the object a second later.
    for (const char* target : {"Counter", "Computer"}) {
        json dump =
            Play(2, std::string(R"([{"at": 0, "set": {"tutsDone": 1}}, {"at": 1, "aim": ")") + target + R"("}])");
        EXPECT_EQ(dump["player"]["lookingAt"], target) << last.output;
    }
}

// Each limit is tried from just outside. 1e-50 is above 0 and so passes the first check on a step,
// only to meet the shortest length. 18446744073709551616 is one more than a 64-bit number holds.
// Every case must both fail and quote the value or limit it broke.
TEST_F(HeadlessRunTest, MistypedNumbersOnTheCommandLineAreRefusedPlainly) {
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {{"--seconds abc", "\"abc\" is not a number of seconds (0 or more)"},
                 {"--seconds -3", "\"-3\" is not a number of seconds (0 or more)"},
                 {"--step 0", "\"0\" is not a number of seconds above 0"},
                 // A frame too short to move the game clock would loop for ever.
                 {"--step 1e-50 --seconds 1", "0.001 s is the shortest"},
                 {"--step 0.0009 --seconds 1", "0.001 s is the shortest"},
                 // The engine cuts a frame to 1/3 s: a longer one would run less than it reports.
                 {"--step 1 --seconds 3", "1/3 s (0.3333) is the longest"},
                 {"--step 0.34 --seconds 3", "1/3 s (0.3333) is the longest"},
                 {"--step inf --seconds 1", "\"inf\" is not a number of seconds above 0"},
                 {"--seconds nan", "\"nan\" is not a number of seconds (0 or more)"},
                 // A seed is a 64-bit whole number: nothing wraps.
                 {"--seed -1 --seconds 0", "\"-1\" is not a seed: a whole number from 0 to 18446744073709551615"},
                 {"--seed 18446744073709551616 --seconds 0", "\"18446744073709551616\" is not a seed"},
                 {"--seed 1.5 --seconds 0", "\"1.5\" is not a seed"},
                 {"--scene Nowhere --seconds 1", "no scene named \"Nowhere\""}};
    for (auto& c : cases) {
        RunResult r = RunGame(std::string(c.args) + " --data-dir " + data.path());
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

// The accepted side of the same limits. 0.05 s in steps of 0.001 s are 50 frames, and a step just
// under a third of a second gives 3 frames for 1 s. Six frames for 0.1 s show a default step of
// 1/60 s. The last case pairs a huge length with a missing scene: the number is accepted and the
// run still ends at once.
TEST_F(HeadlessRunTest, NumbersAtTheEdgesOfTheirRangesAreTaken) {
    struct Case {
        const char* args;
        const char* summary;
    } cases[] = {{"--step 0.001 --seconds 0.05", "headless: 50 frames, 0.05 s of game time"},
                 {"--step 0.3333333333 --seconds 1", "headless: 3 frames, 1.00 s of game time"},
                 {"--seed 18446744073709551615 --seconds 0.1", "headless: 6 frames"},
                 {"--seed 0 --seconds 1e300 --scene Nowhere", "no scene named"}};
    for (auto& c : cases) {
        RunResult r = RunGame(std::string(c.args) + " --data-dir " + data.path());
        // Only the output is checked here, because the last case is meant to fail on its scene
        // name.
        EXPECT_NE(r.output.find(c.summary), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST_F(HeadlessRunTest, ScenarioThatIsNotARegularFileOrIsHugeIsRefusedWithoutReadingIt) {
    // A FIFO with no writer would block a plain read; /dev/zero would grow it without end.
    ASSERT_EQ(mkfifo(scratch.file("fifo.json").c_str(), 0600), 0);
    std::filesystem::create_directory(scratch.file("folder.json"));
    // The link itself looks harmless. The check has to follow it to the device behind it to refuse
    // it.
    std::filesystem::create_symlink("/dev/zero", scratch.file("zero.json"));
    // The file begins like a scenario and is then stretched to one byte over 64 MB, so that its
    // size alone can be the reason for the refusal.
    WriteText(scratch.file("huge.json"), "[");
    std::filesystem::resize_file(scratch.file("huge.json"), 64ull * 1024 * 1024 + 1);
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {{"fifo.json", "is not a regular file"},
                 {"folder.json", "is not a regular file"},
                 {"zero.json", "is not a regular file"},
                 {"huge.json", "is larger than 64 MB"}};
    for (auto& c : cases) {
        RunResult r = RunGame("--seconds 1 --data-dir " + data.path() + " --script " + scratch.file(c.file));
        // Code 2 tells a refused scenario from a data folder that cannot be used (5) and a run
        // that could not save (6).
        EXPECT_EQ(r.exitCode, 2) << c.file << "\n" << r.output;
        EXPECT_NE(r.output.find("cornershop: the scenario " + scratch.file(c.file) + " " + c.message),
                  std::string::npos)
            << c.file << "\n"
            << r.output;
    }
}

TEST_F(HeadlessRunTest, SaveAndSetStepsSayWhatIsOnDiskAndPlayOn) {
    // (That the save files are there before the run ends is what the kill test checks.)
    WriteText(scratch.file("scenario.json"), R"([{"at": 0, "set": {"tutsDone": 1, "toolCounter": 7}},
                                                 {"at": 1, "save": true}])");
    // Started directly and not through Play, because the messages of the steps are wanted with
    // --verbose.
    RunResult r = RunGame("--verbose --seconds 3 --step 0.05 --data-dir " + data.path() + " --script " +
                          scratch.file("scenario.json") + " --dump " + dumpFile());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The keys come out in alphabetical order, toolCounter before tutsDone, although the script
    // has them the other way round.
    EXPECT_NE(r.output.find("step 1 (set): stored toolCounter = 7, tutsDone = 1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("step 2 (save): saved"), std::string::npos) << r.output;
    // 3 s in steps of 0.05 s are 60 frames, so the save step did not cut the run short.
    EXPECT_NE(r.output.find("headless: 60 frames"), std::string::npos) << "the run goes on\n" << r.output;
    json dump = ReadJson(dumpFile());
    EXPECT_TRUE(dump["files"].contains("gamedata.json")) << dump["files"].dump();
    EXPECT_TRUE(dump["files"].contains("playerFile.json")) << dump["files"].dump();
}

TEST_F(HeadlessRunTest, DumpShowsSaveFilesWithBadBytesOrDeepNestingWithoutCrashing) {
    // Bytes that are not UTF-8 (a Latin-1 "é", a lone continuation byte, a cut-off sequence).
    WriteText(data.file("notes.json"), "{\"name\": \"caf\xe9 \x80 \xe2\x82\"}");
    // Balanced brackets, so this is valid JSON, but 200000 levels would exhaust the stack of code
    // that walks it by recursion. The dump has to stop at its limit of 512 and say so.
    std::string deep(200000, '[');
    deep += std::string(200000, ']');
    WriteText(data.file("deep.json"), deep);
    // Deep, but within what the dump walks.
    std::string nested = "1";
    // Each turn wraps the text in one more object, which gives 100 levels around the number 1.
    // That is under the limit, so this file must appear in full.
    for (int i = 0; i < 100; ++i) nested = "{\"a\": " + nested + "}";
    WriteText(data.file("nested.json"), nested);

    json dump = Play(1);
    ASSERT_TRUE(dump.is_object()) << last.output;
    auto& files = dump["files"];
    ASSERT_TRUE(files["notes.json"].contains("unreadable")) << files.dump();
    EXPECT_EQ(files["notes.json"]["unreadable"], "{\"name\": \"caf\uFFFD \uFFFD \uFFFD\"}")
        << "each bad sequence becomes U+FFFD, the rest is kept";
    EXPECT_EQ(files["deep.json"], json({{"unreadable", "nested deeper than 512"}}));
    EXPECT_EQ(files["nested.json"], json::parse(nested));
    EXPECT_TRUE(files.contains("playerFile.json")) << "the game's own files are still listed";
}

TEST_F(HeadlessRunTest, QuitStepRunsTheQuitHandlerAndStops) {
    // The quit at 2 s comes after 40 frames of 0.05 s, where the full 60 s would have been 1200.
    json dump = Play(60, R"([{"at": 0, "set": {"tutsDone": 1}}, {"at": 2, "quit": true}])");
    EXPECT_NE(last.output.find("headless: 40 frames"), std::string::npos) << last.output;
    EXPECT_TRUE(dump["files"].contains("gamedata.json")) << "the quit handler saves the store";
}

TEST_F(HeadlessRunTest, ASecondCopyOnTheSameDataFolderStopsWithAMessage) {
    Play(0.5, R"([{"at": 0, "set": {"tutsDone": 1}}])");
    // The storage is opened in the test's own process while the game runs as a separate one, so
    // two processes really compete for the folder. The next check, which reads the value stored by
    // the run before, shows that this process has the right settings open.
    engine::OpenStorage(data.path());  // this test is the copy that runs first
    ASSERT_EQ(engine::Settings::GetInt("tutsDone"), 1);

    RunResult second = RunGame("--seconds 1 --data-dir " + data.path() + " --dump " + dumpFile());
    // Code 5 means that the game stopped before play because its stored data could not be used.
    // The summary that begins with "headless:" is then absent.
    EXPECT_EQ(second.exitCode, 5) << second.output;
    EXPECT_NE(second.output.find("the data folder " + data.path() + " is in use by another copy of the game"),
              std::string::npos)
        << second.output;
    EXPECT_EQ(second.output.find("headless:"), std::string::npos) << "it plays no frame";

    // Has to come before the last run, which would otherwise be refused like the second copy.
    engine::CloseStorage();
    Play(0.5);  // once the first copy has gone the folder is free again
    EXPECT_NE(last.output.find("headless:"), std::string::npos) << last.output;
}

// ---- Stored settings that cannot be used, and runs that cannot save ----

std::string Bytes(const std::string& path) {
    // Reads the file without any conversion, so that two states can be compared byte for byte. A
    // file that cannot be opened gives an empty text, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search goes on one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A returning player's folder: settings from a short run of normal play (and 200 more keys, so
// that the database spans many pages) and the store's saved boxes and furniture.
class SavedStoreTest : public HeadlessRunTest {
protected:
    // The order matters: the short run writes its own save files, so the reference store is copied
    // over gamedata.json only afterwards. An ASSERT that fails in here leaves this helper but not
    // the test that called it.
    void PlayedBefore(const std::string& folder) {
        // Cash of 500 differs from the 100 of a first launch, so a test can tell kept settings
        // from fresh ones.
        std::string set = R"("tutsDone": 1, "PREF_MONEY_COUNT": 500)";
        for (int i = 0; i < 200; ++i)
            set += ", \"toolFiller" + std::to_string(i) + "\": \"" + std::string(40, 'x') + "\"";
        WriteText(scratch.file("before.json"), "[{\"at\": 0, \"set\": {" + set + "}}]");
        RunResult r = RunGame("--seconds 0.5 --data-dir " + folder + " --script " + scratch.file("before.json"));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        WriteText(folder + "/gamedata.json", Bytes(golden));
    }
    // The reference store that comes with the tests. It is only read, and each test works on a
    // copy.
    const std::string golden = std::string(STORE_TEST_DATA_DIR) + "/save/gamedata.json";
};

TEST_F(SavedStoreTest, AnUnusableSettingsDatabaseIsKeptAsideAndNeverEmptiesTheStore) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as none of the lambdas captures anything.
        void (*damage)(const std::string& db);
    } cases[] = {
        {"random bytes", [](const std::string& db) { WriteText(db, std::string(4096, '\x5a') + "noise"); }},
        {"cut in half",
         [](const std::string& db) { std::filesystem::resize_file(db, std::filesystem::file_size(db) / 2); }},
        {"zero bytes", [](const std::string& db) { std::filesystem::resize_file(db, 0); }},
        {"another program's database",
         [](const std::string& db) {
             // This leaves a sound SQLite file that opens without an error. Only its contents show
             // that it does not belong to the game.
             std::filesystem::remove(db);
             sqlite3* other = nullptr;
             sqlite3_open(db.c_str(), &other);
             sqlite3_exec(other, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         }},
        {"a folder",
         [](const std::string& db) {
             std::filesystem::remove(db);
             std::filesystem::create_directory(db);
         }},
        {"a FIFO",
         [](const std::string& db) {
             std::filesystem::remove(db);
             mkfifo(db.c_str(), 0644);
         }},
    };
    const json saved = ReadJson(golden);
    // With an empty store the comparison at the end would hold even if the game had emptied it.
    ASSERT_FALSE(saved["instantiatedObjects"].empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for every case, so that nothing kept aside in one case is found in the
        // next.
        TempDir folder;
        PlayedBefore(folder.path());
        const std::string db = folder.file("settings.db");
        c.damage(db);
        // The type is read without opening the path. Opening the FIFO for reading would block, so
        // the bytes are taken only from a regular file, and for the folder and the FIFO the type
        // alone is compared.
        const auto type = std::filesystem::symlink_status(db).type();
        const std::string before = type == std::filesystem::file_type::regular ? Bytes(db) : "";

        RunResult r = RunGame("--seconds 5 --step 0.05 --data-dir " + folder.path() + " --dump " + dumpFile());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(Count(r.output, "kept aside as " + db + ".damaged-"), 1u) << "said in one line\n" << r.output;
        std::string aside;  // its write-ahead files go beside it under the same name
        for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
            std::string name = e.path().string();
            // A search backwards from position 0 tests whether the name starts with the prefix.
            // The files beside the database have the same name with an ending added, so the
            // shortest match is the database itself.
            if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0 &&
                (aside.empty() || name.size() < aside.size()))
                aside = name;
        }
        ASSERT_FALSE(aside.empty()) << r.output;
        EXPECT_EQ(std::filesystem::symlink_status(aside).type(), type);
        if (type == std::filesystem::file_type::regular) {
            // Compared inside EXPECT_TRUE, so a failure does not print the whole binary contents.
            EXPECT_TRUE(Bytes(aside) == before) << "byte for byte";
        }
        EXPECT_EQ(ReadJson(folder.file("gamedata.json")), saved) << "the tutorial did not empty the store";
        json dump = ReadJson(dumpFile());
        // The database that held tutsDone has been damaged or replaced, so normal play here does
        // not come from reading it.
        EXPECT_EQ(dump["settings"]["tuts"], 1) << "a returning player, in normal play";
    }
}

TEST_F(SavedStoreTest, ADamagedSettingsDatabaseComesBackFromItsBackup) {
    PlayedBefore(data.path());
    // The start inside PlayedBefore found an empty folder, and the backup needs settings that
    // already hold something. This second start has to come before the damage, or there would be
    // nothing to restore.
    Play(0.5);  // a start on settings that hold something: the backup is taken
    ASSERT_TRUE(std::filesystem::exists(data.file("settings.db.bak")));
    WriteText(data.file("settings.db"), "damaged");

    json dump = Play(1);
    EXPECT_NE(last.output.find("the settings were restored from " + data.file("settings.db.bak")), std::string::npos)
        << last.output;
    // 500 is the cash from before the damage, where fresh settings would hold 100. The filler key
    // below shows that the other values came back as well.
    EXPECT_EQ(dump["settings"]["PREF_MONEY_COUNT"], 500.0);
    EXPECT_EQ(dump["settings"]["toolFiller7"], std::string(40, 'x'));
    EXPECT_EQ(ReadJson(data.file("gamedata.json")), ReadJson(golden));
}

TEST_F(SavedStoreTest, ALockedSettingsDatabaseStopsTheGameAndChangesNothing) {
    PlayedBefore(data.path());
    const std::string db = data.file("settings.db");
    // Read before the lock is taken and again only after it is released. On POSIX systems, closing
    // any handle on a file drops the locks its process holds on it, so a read in between could end
    // the very lock being tested.
    const std::string before = Bytes(db);
    sqlite3* other = nullptr;  // another program holds the database
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    // The open exclusive transaction keeps the game, as another process, from using the database
    // until the COMMIT below. The lock is sure to be in place before the game starts.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);

    RunResult r = RunGame("--seconds 5 --data-dir " + data.path() + " --dump " + dumpFile());
    // A lock passes, unlike damage, so the game must neither move the database away nor start with
    // fresh settings. It stops with code 5 and leaves both files as they were.
    EXPECT_EQ(r.exitCode, 5) << r.output;
    EXPECT_NE(r.output.find("cornershop: the stored settings " + db + " cannot be used now (database is locked)"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("headless:"), std::string::npos) << "it plays no frame";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Bytes(db), before);
    EXPECT_EQ(Bytes(data.file("gamedata.json")), Bytes(golden));
    EXPECT_FALSE(std::filesystem::exists(db + ".damaged-")) << "nothing is kept aside";
    // A name kept aside has more after ".damaged-", so the folder is searched for that part of a
    // name.
    for (const auto& e : std::filesystem::directory_iterator(data.path()))
        EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();

    json dump = Play(1);  // once the other program has let go the game is as it was
    EXPECT_EQ(dump["settings"]["PREF_MONEY_COUNT"], 500.0);
}

TEST_F(SavedStoreTest, AnUnreadableSettingsDatabaseStopsTheGame) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root; SettingsTest covers it through a hook";
    PlayedBefore(data.path());
    const std::string db = data.file("settings.db");
    // The database is whole but may not be opened, which has to be treated like the lock and not
    // like damage.
    std::filesystem::permissions(db, std::filesystem::perms::none);
    RunResult r = RunGame("--seconds 5 --data-dir " + data.path());
    // Given back right after the run and before any check, so the file is accessible again however
    // the checks turn out.
    std::filesystem::permissions(db, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(r.exitCode, 5) << r.output;
    EXPECT_NE(r.output.find("cannot be used now (it may not be read and written: Permission denied)"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(Bytes(data.file("gamedata.json")), Bytes(golden));
}

// Two ways to be unable to save: the data folder's path is taken by a regular file, and the folder
// exists but cannot be written. Unlike code 5, code 6 comes at the end of a run that was played.
TEST_F(HeadlessRunTest, ARunThatCannotSaveSaysSoAndExitsWithSix) {
    const std::string file = scratch.file("not-a-folder");
    WriteText(file, "x");
    RunResult r = RunGame("--seconds 1 --data-dir " + file);
    EXPECT_EQ(r.exitCode, 6) << r.output;
    EXPECT_NE(r.output.find("Nothing can be saved: the data folder " + file + " could not be created"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("writes failed during the run"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("headless:"), std::string::npos) << "the game itself plays on";

    if (geteuid() == 0) return;  // a read-only folder does not stop root
    // Reading and entering stay allowed, so the folder is found and can be listed, but no file can
    // be created in it. That leads to the message about the stored settings and not to the one
    // about creating the folder.
    std::filesystem::permissions(data.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    r = RunGame("--seconds 1 --data-dir " + data.path());
    // Write permission comes back before the checks, since without it files in the folder could
    // not be removed.
    std::filesystem::permissions(data.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(r.exitCode, 6) << r.output;
    EXPECT_NE(r.output.find("Nothing can be saved: the stored settings"), std::string::npos) << r.output;
}

}  // namespace
