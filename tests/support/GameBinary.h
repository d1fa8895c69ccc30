#pragma once
// Runs the game binary headless, as a player's script would, and reads what it leaves.

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

namespace testing_support {

// The output (stdout and stderr) of a shell command; its exit code in `exitCode` (-1 when it did
// not exit by itself).
inline std::string RunCommand(const std::string& command, int& exitCode) {
    const std::string cmd = command + " 2>&1";
    std::string out;
    exitCode = -1;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    int status = pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The game's output (stdout and stderr) for `cornershop --headless <args>`; its exit code in `exitCode`.
inline std::string RunGame(const std::string& args, int& exitCode) {
    return RunCommand(std::string(STORE_BINARY) + " --headless " + args, exitCode);
}

// What a scenario's "set" gives a store past its tutorial (a returning player's, whose start is
// normal play), with the values of `more` as well.
inline nlohmann::json PastTheTutorialValues(nlohmann::json more = nlohmann::json::object()) {
    more["tutsDone"] = 1;
    return more;
}
// The scenario's first step that sets them, at 0 s.
inline nlohmann::json PastTheTutorialStep(nlohmann::json more = nlohmann::json::object()) {
    return {{"at", 0}, {"set", PastTheTutorialValues(std::move(more))}};
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The file parsed, or a discarded value when it is missing or not JSON.
inline nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

// Plays the scenario `steps` for `seconds` (at 1/20 s a frame) on the data folder `dataDir`, with
// `args` added, writing the script and the dump into `scratchDir`; returns the dump (discarded when
// the run left none), the game's output in `output` and its exit code in `exitCode`.
inline nlohmann::json PlaySteps(const nlohmann::json& steps, double seconds, const std::string& dataDir,
                                const std::string& scratchDir, const std::string& args, std::string& output,
                                int& exitCode) {
    const std::string script = scratchDir + "/scenario.json", dump = scratchDir + "/dump.json";
    WriteText(script, steps.dump());
    output = RunGame(args + " --seconds " + std::to_string(seconds) + " --step 0.05 --data-dir " + dataDir +
                         " --dump " + dump + " --script " + script,
                     exitCode);
    return ReadJson(dump);
}

}  // namespace testing_support
