// The game killed without warning (SIGKILL) while it writes stored settings and save files, again
// and again in one data folder: after each kill the settings database is whole, every save file
// parses, no write the game had finished is lost and the next start is a normal one.
//
// The suite kills a few runs; scripts/killtest kills as many as asked (KILLTEST_RUNS, KILLTEST_SEED).
// A box is killed with too: while it is carried, and while it flies into the bin; the next start
// has exactly the boxes the store had.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::TempDir;

constexpr const char* kCounterKey = "killTestCounter";
// Steps of the scenario: one counter write per frame, the save files every tenth frame.
constexpr int kScenarioSteps = 4000;
constexpr double kStepSeconds = 0.05;
// Kills land anywhere from the first instant (the database being opened) to well into play.
constexpr int kLatestKillMs = 700;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A counter value no nearby run writes: the run's number, then the step (it fits an int).
int CounterValue(int run, int step) {
    return (run % 20000) * 100000 + step;
}

std::string Scenario(int run) {
    json steps = json::array();
    steps.push_back(testing_support::PastTheTutorialStep());
    for (int i = 1; i <= kScenarioSteps; ++i) {
        steps.push_back({{"at", i * kStepSeconds}, {"set", {{kCounterKey, CounterValue(run, i)}}}});
        if (i % 10 == 0) steps.push_back({{"at", i * kStepSeconds}, {"save", true}});
    }
    return steps.dump();
}

// What the killed run had said was on disk.
struct Confirmed {
    int counter = -1;  // the last counter value stored, -1: none
    bool saved = false;
};

Confirmed ConfirmedIn(const std::string& log) {
    Confirmed c;
    const std::string stored = std::string("(set): stored ") + kCounterKey + " = ";
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (auto at = line.find(stored); at != std::string::npos)
            c.counter = std::max(c.counter, std::atoi(line.c_str() + at + stored.size()));
        if (line.find("(save): saved") != std::string::npos) c.saved = true;
    }
    return c;
}

struct Outcome {
    int exitCode = -1;
    std::string output;
};

Outcome RunToEnd(const std::string& args) {
    std::string cmd = std::string(STORE_BINARY) + " --headless " + args + " 2>&1";
    Outcome o;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return o;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) o.output.append(buf, n);
    int status = pclose(pipe);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

// Starts the game with its output going to `logPath`, kills it after `delayMs`; false when it
// had already stopped by itself.
bool RunAndKill(const std::vector<std::string>& args, const std::string& logPath, int delayMs, std::string& error) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "cannot start the game: " + std::string(std::strerror(spawned));
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    int status = 0;
    bool stoppedAlready = waitpid(pid, &status, WNOHANG) == pid;
    if (!stoppedAlready) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (stoppedAlready) error = "the game stopped before the kill (exit status " + std::to_string(status) + ")";
    return !stoppedAlready;
}

// PRAGMA integrity_check of a copy of the database (with its write-ahead log), so that the
// check does not recover the log in the game's own folder before the game's next start does.
std::string IntegrityOf(const std::string& dataDir, const std::string& scratchDir) {
    const std::string db = dataDir + "/settings.db";
    if (!fs::exists(db)) return "absent";
    fs::remove_all(scratchDir);
    fs::create_directories(scratchDir);
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        if (fs::exists(db + suffix)) fs::copy_file(db + suffix, scratchDir + "/settings.db" + suffix, ec);
        if (ec) return "cannot copy settings.db" + std::string(suffix) + ": " + ec.message();
    }
    sqlite3* handle = nullptr;
    std::string result;
    if (sqlite3_open_v2((scratchDir + "/settings.db").c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = std::string("cannot open: ") + sqlite3_errmsg(handle);
    } else {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) {
            result = std::string("cannot check: ") + sqlite3_errmsg(handle);
        } else {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                result += (result.empty() ? "" : "; ") +
                          std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(handle);
    return result;
}

int EnvNumber(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// One kill and the checks after it; returns the problems found, empty when all is well.
std::vector<std::string> KillOnce(int run, int delayMs, const std::string& data, const TempDir& scratch) {
    std::vector<std::string> problems;
    const std::string script = scratch.file("scenario.json");
    {
        std::ofstream out(script, std::ios::binary);
        out << Scenario(run);
    }
    const std::string seconds = std::to_string(kScenarioSteps * kStepSeconds + 100);
    const std::string log = scratch.file("killed.log");
    std::string error;
    if (!RunAndKill({STORE_BINARY, "--headless", "--verbose", "--seconds", seconds, "--step",
                     std::to_string(kStepSeconds), "--data-dir", data, "--script", script},
                    log, delayMs, error))
        problems.push_back(error);
    const std::string killedLog = ReadText(log);
    Confirmed confirmed = ConfirmedIn(killedLog);

    // The database is whole.
    std::string integrity = IntegrityOf(data, scratch.file("check"));
    if (integrity != "ok" && !(integrity == "absent" && confirmed.counter < 0))
        problems.push_back("settings.db integrity check: " + integrity);

    // Every save file parses; after a confirmed save both are there.
    for (auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos)
            problems.push_back("a file was kept aside as damaged: " + name);
        if (entry.path().extension() != ".json") continue;
        if (json::parse(ReadText(entry.path().string()), nullptr, false).is_discarded())
            problems.push_back(name + " does not parse");
    }
    if (confirmed.saved)
        for (const char* name : {"playerFile.json", "gamedata.json"})
            if (!fs::exists(data + "/" + name)) problems.push_back(std::string(name) + " is missing after a save");

    // The next start is a normal one and keeps every finished write.
    const std::string dump = scratch.file("after.json");
    fs::remove(dump);
    Outcome next = RunToEnd("--verbose --seconds 0.5 --step 0.05 --data-dir " + data + " --dump " + dump);
    if (next.exitCode != 0) problems.push_back("the next start exited with " + std::to_string(next.exitCode));
    if (next.output.find("damaged") != std::string::npos) problems.push_back("the next start found damage");
    json after = json::parse(ReadText(dump), nullptr, false);
    if (after.is_discarded()) {
        problems.push_back("the next start wrote no dump");
    } else if (confirmed.counter >= 0) {
        const json& stored = after["settings"][kCounterKey];
        if (!stored.is_number_integer() || stored.get<int>() < confirmed.counter)
            problems.push_back("the counter confirmed at " + std::to_string(confirmed.counter) + " reads " +
                               stored.dump() + " after the restart");
    }
    if (!problems.empty()) {
        problems.push_back("the killed run's log ends: " +
                           killedLog.substr(killedLog.size() > 600 ? killedLog.size() - 600 : 0));
        problems.push_back("the next start said: " + next.output);
    }
    return problems;
}

TEST(KillTest, GameKilledWhileSavingLosesNothingItFinishedAndStartsNormally) {
    const int runs = EnvNumber("KILLTEST_RUNS", 10);
    const int seed = EnvNumber("KILLTEST_SEED", 20261222);
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_int_distribution<int> delay(0, kLatestKillMs);

    TempDir data, scratch;
    int failures = 0, withCounter = 0;
    std::string firstFailure;
    for (int run = 1; run <= runs; ++run) {
        const int delayMs = delay(random);
        std::vector<std::string> problems = KillOnce(run, delayMs, data.path(), scratch);
        if (ConfirmedIn(ReadText(scratch.file("killed.log"))).counter >= 0) ++withCounter;
        if (problems.empty()) continue;
        ++failures;
        std::string text = "run " + std::to_string(run) + " (killed after " + std::to_string(delayMs) + " ms):";
        for (auto& p : problems) text += "\n  " + p;
        std::fprintf(stderr, "%s\n", text.c_str());
        if (firstFailure.empty()) firstFailure = text;
        // Carry on from a fresh folder, so one fault is not counted again in every later run.
        fs::remove_all(data.path());
        fs::create_directories(data.path());
    }
    std::printf("kill test: %d runs, %d failures, %d killed after a confirmed write (seed %d)\n", runs, failures,
                withCounter, seed);
    EXPECT_EQ(failures, 0) << firstFailure;
}

// Starts the game and kills it the moment its output has shown `marker` (the scenario's own
// line, so the kill lands at that point of its play); false when it ended first.
bool RunAndKillAt(const std::vector<std::string>& args, const std::string& marker, std::string& log) {
    int out[2];
    if (pipe(out) != 0) return false;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    bool killed = false;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        log.append(buf, static_cast<size_t>(n));
        if (log.find(marker) != std::string::npos) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return killed;
}

// The loose boxes of a dump (the free box on offer aside), and the box records of its save.
int LooseBoxes(const json& dump) {
    int n = 0;
    for (auto& o : dump["scene"])
        if (o.value("type", "") == "box" && !o.value("isAdBox", false) && !o["products"].empty()) ++n;
    return n;
}
int BoxRecords(const json& dump) {
    int n = 0;
    for (auto& r : dump["files"]["gamedata.json"]["instantiatedObjects"]) n += r.value("quantity", 0) > 0 ? 1 : 0;
    return n;
}

TEST(KillTest, GameKilledWhileABoxIsCarriedOrFliesIntoTheBinKeepsExactlyItsBoxes) {
    const struct {
        const char* moment;
        const char* marker;
        int boxes;  // the loose boxes the next start has; -1: whatever the box did in the air
    } cases[] = {
        {"carried", "stored killTestStage = 1", 1},
        // Rebuilt where it was thrown from, it drops by the bin or into it (and goes).
        {"flying into the bin", "stored killTestStage = 2", -1},
    };
    // Picked up at 3.5 s, carried to the bin and thrown at 5.1 s (the throw itself 0.2 s later);
    // each stage is marked by a stored value, whose log line the kill waits for.
    const json steps = json::array({
        testing_support::PastTheTutorialStep(),
        {{"at", 3.0}, {"aim", "Box(Clone)"}},
        {{"at", 3.5}, {"press", "InteractButton"}},
        {{"at", 3.6}, {"set", {{"killTestStage", 1}}}},
        {{"at", 4.0}, {"aim", "Trash Bin/Body"}},
        {{"at", 4.1}, {"axis", {{"Horizontal", 0}, {"Vertical", 1}}}},
        {{"at", 4.6}, {"axis", {{"Horizontal", 0}, {"Vertical", 0}}}},
        {{"at", 5.1}, {"press", "ThrowButton"}},
        {{"at", 5.31}, {"set", {{"killTestStage", 2}}}},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        TempDir data, scratch;
        {
            std::ofstream save(data.file("gamedata.json"), std::ios::binary);
            save << R"({"instantiatedObjects": [{"prefabName": "BBQ Pringles1", "position": {"x": 0, "y": 0, "z": 0},)"
                    R"( "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "quantity": 9}]})";
            std::ofstream script(scratch.file("scenario.json"), std::ios::binary);
            script << steps.dump();
        }
        std::string killedLog;
        ASSERT_TRUE(RunAndKillAt({STORE_BINARY, "--headless", "--verbose", "--seconds", "60", "--step", "0.001",
                                  "--data-dir", data.path(), "--script", scratch.file("scenario.json")},
                                 c.marker, killedLog))
            << killedLog;
        // Two starts after the kill, each with every invariant checked (the box records are the
        // boxes): what the first start has, the second has again, no box more and none less.
        int first = -1;
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start) + " after the kill");
            const std::string dumpFile = scratch.file("after.json");
            fs::remove(dumpFile);
            Outcome next = RunToEnd("--check --seconds 6 --step 0.05 --data-dir " + data.path() + " --dump " + dumpFile);
            ASSERT_EQ(next.exitCode, 0) << next.output;
            json after = json::parse(ReadText(dumpFile), nullptr, false);
            ASSERT_FALSE(after.is_discarded());
            const int boxes = LooseBoxes(after);
            if (c.boxes >= 0) {
                EXPECT_EQ(boxes, c.boxes) << after["scene"].dump();
            }
            EXPECT_LE(boxes, 1);
            EXPECT_EQ(BoxRecords(after), boxes) << after["files"]["gamedata.json"].dump();
            if (first >= 0) {
                EXPECT_EQ(boxes, first) << "the second start has what the first had";
            }
            first = boxes;
            if (boxes == 1)
                for (auto& o : after["scene"])
                    if (o.value("type", "") == "box" && !o.value("isAdBox", false)) {
                        EXPECT_EQ(o["products"].size(), 9u) << "the carried box has all it held";
                    }
        }
    }
}

}  // namespace
