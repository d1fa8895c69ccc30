// A headless run stopped from outside (SIGTERM from a service manager, Ctrl-C in a terminal) ends
// as a player's quit does: the game's quit handler saves the clock and the store before it stops.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

extern char** environ;

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::TempDir;
using testing_support::WriteText;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(StopSignalTest, SigtermAndCtrlCRunTheQuitHandlerThatSaves) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        TempDir data, scratch;
        // Normal play; at 90 s of game time the run says so, and plays on until it is stopped.
        WriteText(scratch.file("steps.json"),
                  R"([{"at": 0, "set": {"tutsDone": 1}}, {"at": 90, "set": {"reached": 1}}])");
        const std::string log = scratch.file("run.log");
        std::vector<std::string> args = {STORE_BINARY, "--headless", "--verbose", "--seconds", "1000000", "--step",
                                         "0.05", "--data-dir", data.path(), "--script", scratch.file("steps.json"),
                                         "--dump", scratch.file("dump.json")};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);

        // Stopped once it has played past the mark (a minute at most, to never hang the suite).
        bool reached = false;
        for (int i = 0; i < 6000 && !reached; ++i) {
            reached = ReadText(log).find("(set): stored reached") != std::string::npos;
            if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(reached) << ReadText(log);
        ASSERT_TRUE(WIFEXITED(status)) << "it ended by itself, not killed by the signal\n" << ReadText(log);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << ReadText(log);
        EXPECT_NE(ReadText(log).find("cornershop: stopped by SIG"), std::string::npos) << ReadText(log);

        // The clock saved by the quit handler is past the mark; the first start wrote 07:00. The
        // day's clock starts a frame (0.05 s, so 0.05 of a clock minute) after the scenario's, so a
        // signal in the very frame of the mark finds it that much short of 08:30.
        json player = ReadJson(data.file("playerFile.json"));
        ASSERT_TRUE(player.is_object()) << ReadText(log);
        const double minutes = player["hours"].get<double>() * 60 + player["minutes"].get<double>();
        EXPECT_GE(minutes, 7 * 60 + 90 - 0.05 - 1e-3) << player.dump();
        EXPECT_TRUE(ReadJson(scratch.file("dump.json")).is_object()) << "the dump is written too";
    }
}

}  // namespace
