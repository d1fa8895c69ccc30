// Through the game binary: the settings toggles, the shop button's panel and its close, and the
// store sign closed at the start of every game.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

struct GameRun {
    // Stays -1 when the pipe can't be opened, so a run that never began can't pass for exit code
    // 0.
    int exitCode = -1;
    std::string output;
};

// The command line goes through the shell, which splits args at spaces; 2>&1 puts the game's error
// text into output too. Reading to the end of the pipe comes before pclose, which waits for the
// game and returns its status.
GameRun RunGame(const std::string& args) {
    GameRun r;
    FILE* pipe = popen((std::string(STORE_BINARY) + " --headless " + args + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    int status = pclose(pipe);
    // A game ended by a signal has no exit code and gives -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The first object of that name, or null; the pointer leads into dump and is valid only as long as
// dump is.
const json* SceneObject(const json& dump, const std::string& name) {
    for (const json& o : dump["scene"])
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

TEST(StoreControlsScenarioTest, TogglesShopPanelAndTheSignClosedAtStartInAReturningGame) {
    TempDir data, scratch;
    {
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the game starts.
        std::ofstream(scratch.file("scenario.json")) << R"([
            {"at": 0, "set": {"tutsDone": 1}},
            {"at": 1.0, "press": "MusicButton"},
            {"at": 1.5, "press": "SoundButton"},
            {"at": 2.0, "press": "VibrationButton"},
            {"at": 2.2, "press": "VibrationButton"},
            {"at": 2.5, "press": "StoreBasketButton"},
            {"at": 3.0, "press": "CloseButton"},
            {"at": 3.5, "press": "StoreBasketButton"},
            {"at": 4.0, "press": "CloseButton"}
        ])";
    }
    GameRun r = RunGame("--seconds 5 --step 0.05 --data-dir " + data.path() + " --dump " + scratch.file("dump.json") +
                        " --script " + scratch.file("scenario.json"));
    ASSERT_EQ(r.exitCode, 0) << "every press found its button shown, the basket button the second time too\n"
                             << r.output;
    std::ifstream in(scratch.file("dump.json"));
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, a missing or broken dump parses to a discarded value, which the next
    // check catches.
    json dump = json::parse(ss.str(), nullptr, false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["settings"]["music"], 1);
    EXPECT_EQ(dump["settings"]["sound"], 1);
    // Pressed twice, at 2.0 and 2.2, so back at 0, while music and sound, pressed once, end at 1.
    EXPECT_EQ(dump["settings"]["vibration"], 0);
    EXPECT_EQ(dump["settings"]["tutsDone"], 1);

    const json* sign = SceneObject(dump, "Sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ((*sign)["open"], false);
    const json* door = SceneObject(dump, "Main Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ((*door)["open"], false);
    EXPECT_EQ((*door)["state"], "MainDoorClose");
}

}  // namespace
