// The game on a disk that fills up while it plays: the files it writes may grow only so far (as on
// a full disk, writes beyond that fail), so the stored settings' log stops taking writes part-way
// through the day. What the player earns stays in play, the days end, the player is told, the run
// says it could not save everything (exit code 6), and what was on disk stays whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

// No file the game writes may grow past this: its settings log fills up during the first day.
constexpr rlim_t kRoomPerFile = 160 * 1024;

// `cornershop --headless <args>` with every file it writes limited to `bytes`; its output, and its
// exit code in `exitCode`.
std::string RunOnAFillingDisk(const std::string& args, rlim_t bytes, int& exitCode) {
    exitCode = -1;
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const std::string cmd = std::string(STORE_BINARY) + " --headless " + args + " 2>&1";
    pid_t pid = fork();
    if (pid == 0) {
        ::close(out[0]);
        ::dup2(out[1], 1);
        ::close(out[1]);
        rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of stopping the game
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) exitCode = WEXITSTATUS(status);
    return text;
}

double Cents(double v) {
    return std::round(v * 100) / 100;
}

TEST(FullDiskScenarioTest, TheDaysSalesStayInPlayAndTheDaysEndWhenTheDiskFillsUp) {
    TempDir data, scratch;
    int code = -1;
    const std::string output = RunOnAFillingDisk("--days 2 --autopilot --seed 1 --check --data-dir " + data.path() +
                                                     " --report " + scratch.file("days.json") + " --dump " +
                                                     scratch.file("dump.json"),
                                                 kRoomPerFile, code);
    EXPECT_EQ(code, 6) << "both days ended, but not everything was saved\n" << output;
    EXPECT_NE(output.find("could not be written to disk"), std::string::npos) << "the disk did fill up\n" << output;
    EXPECT_NE(output.find("writes failed during the run"), std::string::npos) << output;

    json report = ReadJson(scratch.file("days.json"));
    ASSERT_TRUE(report.is_object()) << output;
    ASSERT_EQ(report["days"].size(), 2u) << output;
    const json& first = report["days"][0];
    const json& second = report["days"][1];
    EXPECT_EQ(first["day"], 1);
    EXPECT_EQ(second["day"], 2);
    EXPECT_GT(first["sales"].get<double>(), 0);
    EXPECT_GT(second["sales"].get<double>(), 0);
    // The second day's sales and spending moved the cash.
    EXPECT_DOUBLE_EQ(second["cash"].get<double>(),
                     Cents(first["cash"].get<double>() + second["profit"].get<double>()))
        << report.dump();
    json dump = ReadJson(scratch.file("dump.json"));
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_DOUBLE_EQ(Cents(dump["settings"]["PREF_MONEY_COUNT"].get<double>()), second["cash"].get<double>());
    EXPECT_EQ(dump["settings"]["daycounter"], 3);

    // The next start, with room again, finds everything whole, with what waited written.
    const std::string next = RunGame("--seconds 1 --data-dir " + data.path() + " --dump " + scratch.file("next.json"), code);
    EXPECT_EQ(code, 0) << next;
    EXPECT_EQ(next.find("damaged"), std::string::npos) << next;
    json after = ReadJson(scratch.file("next.json"));
    ASSERT_TRUE(after.is_object()) << next;
    EXPECT_DOUBLE_EQ(Cents(after["settings"]["PREF_MONEY_COUNT"].get<double>()), second["cash"].get<double>());
    EXPECT_EQ(after["settings"]["daycounter"], 3);
    EXPECT_EQ(after["history"]["days"].size(), 2u);
}

TEST(FullDiskScenarioTest, ThePlayerIsToldOnceThatProgressCannotBeSaved) {
    TempDir data, scratch;
    // A note rewritten every frame for three seconds: each write adds pages to the settings log,
    // which runs out of room part-way.
    json steps = json::array({testing_support::PastTheTutorialStep()});
    std::string note;
    for (int i = 0; i < 60; ++i) {
        note = std::string(4000, static_cast<char>('a' + i % 26));
        steps.push_back({{"at", 1 + i * 0.05}, {"set", {{"note", note}}}});
    }
    WriteText(scratch.file("scenario.json"), steps.dump());
    int code = -1;
    const std::string output =
        RunOnAFillingDisk("--seconds 4 --step 0.05 --verbose --data-dir " + data.path() + " --script " +
                              scratch.file("scenario.json") + " --dump " + scratch.file("dump.json"),
                          kRoomPerFile, code);
    EXPECT_EQ(code, 6) << output;
    EXPECT_NE(output.find("(set): could not store note"), std::string::npos) << "not on disk\n" << output;
    json dump = ReadJson(scratch.file("dump.json"));
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_EQ(dump["settings"]["note"], note) << "in play all the same";
    int notices = 0;
    std::string text;
    for (const json& e : dump["hud"]) {
        if (e.value("name", "") == "Saving Failed Notice(Clone)") ++notices;
        if (e.value("text", "").find("Progress cannot be saved") != std::string::npos) text = e["text"];
    }
    EXPECT_EQ(notices, 1) << dump["hud"].dump();
    EXPECT_EQ(text, "Progress cannot be saved: is the disk full?");
    size_t told = 0;
    for (size_t at = output.find("Progress cannot be saved for now"); at != std::string::npos;
         at = output.find("Progress cannot be saved for now", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << output;
}

}  // namespace
