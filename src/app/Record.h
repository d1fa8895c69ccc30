#pragma once
// A session's input, frame by frame (--record FILE), and its replay (--replay FILE).
//
// The recorder sits on the input model: every call the front end or a scenario makes to give
// the input between two frames (axes, buttons, the mouse, pointer events on HUD objects, screen
// presses, drags, the wheel, taps on scene objects) is kept with the frame it came before, and
// so is every frame's step, the scenario's placements (aim) and its stored-settings, save and
// quit steps. The file is written once, at the end of the run. A replay starts the game as the
// recorded run started it (seed, scene, launch, services) and feeds the same calls before the
// same frames at the same steps, so the game ends in the same state.
//
//   {"cornershopRecord": 1, "seed": 1, "scene": "", "launch": "quick", "rewardedAds": "",
//    "sdk": "", "device": "", "screen": [1280, 720],
//    "steps": [0.016666668, ...],
//    "input": [{"frame": 0, "call": "axis", "name": "Vertical", "value": 1}, ...]}

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "engine/InputService.h"

namespace app {

class Recorder {
public:
    // Starts recording the world's input now; the options say how the run was started.
    Recorder(std::string path, const RunOptions& options, const std::string& launch);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The step of the frame about to run (call it right before World::Frame).
    void BeforeFrame(float step);
    // A scenario step that is not input (aim, set, save, quit), run before the next frame.
    void ScenarioStep(const std::string& action, const nlohmann::json& value);
    // Writes the file; false (with `error`) when it cannot be written.
    bool Write(std::string& error) const;

    // The recorder now running, if any (a scenario hands it its steps).
    static Recorder* Current();

private:
    void Observe(const engine::InputCall& call);

    std::string path_;
    nlohmann::ordered_json header_;
    std::vector<float> steps_;
    nlohmann::ordered_json input_ = nlohmann::ordered_json::array();
    // The last value given to each axis, button and the mouse.
    std::map<std::string, float> axes_;
    std::map<std::string, bool> buttons_;
    std::map<int, bool> mouseButtons_;
    bool mouseKnown_ = false;
    engine::Vector2 mouse_;
};

class Replay {
public:
    // Reads a record; on a missing, damaged or foreign file returns nothing and says why.
    static std::optional<Replay> Load(const std::string& path, std::string& error);

    // The run's options as the recorded run had them (seed, scene, launch, services); the data
    // folder, the dump and the console stay as given.
    RunOptions Options(const RunOptions& given) const;
    // The screen size the recorded run had.
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    uint64_t frames() const { return steps_.size(); }
    // Gives the input recorded before frame `frame` (the world's frame count) and returns that
    // frame's step; false (with `error`) when a recorded object is not there to take it. Sets
    // `quit` after a recorded quit step.
    bool BeforeFrame(uint64_t frame, float& step, bool& quit, std::string& error);

private:
    nlohmann::json header_;
    std::vector<float> steps_;
    nlohmann::json input_;
    size_t next_ = 0;
    int width_ = 0, height_ = 0;
};

// The runners' calls. --replay: reads the record into `replay` and the run's options into
// `options`; false (the reason printed) when it cannot be used.
bool OpenReplay(const RunOptions& given, std::optional<Replay>& replay, RunOptions& options);
// --record: a recorder of this run from now on; null without the flag, or (the reason printed)
// when the file cannot be written there.
std::unique_ptr<Recorder> StartRecording(const RunOptions& options, bool fullLaunch);
// Before each frame of a replay: the input and the step of the next frame. False once the
// record has ended, or (the reason printed, `exitCode` 3) when it cannot be followed.
bool ReplayFrame(Replay& replay, float& step, bool& quit, int& exitCode);
// At the end of a recorded run: writes the file; a failure is printed and gives exit code 4.
void FinishRecording(const Recorder& recorder, int& exitCode);

}  // namespace app
