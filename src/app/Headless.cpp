#include "app/Headless.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "app/Ads.h"
#include "app/Days.h"
#include "app/Dump.h"
#include "app/Invariants.h"
#include "app/Launch.h"
#include "app/Record.h"
#include "app/Script.h"
#include "app/autopilot/Autopilot.h"
#include "content/Scenes.h"
#include "engine/EngineLog.h"
#include "engine/SaveSlots.h"
#include "engine/Storage.h"
#include "engine/World.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "sdk/SdkService.h"

namespace app {

namespace {
constexpr double kQuittingScriptLimit = 3600.0;  // game seconds

// A stop asked for from outside (SIGTERM, Ctrl-C): the run ends after its frame and quits as a
// player's quit does, so the game saves. A second such signal stops the game at once.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void AskToStop(int signal) {
    gStopSignal = signal;
}

void CatchStopSignals() {
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

void ReleaseStopSignals() {
    for (int signal : {SIGTERM, SIGINT}) std::signal(signal, SIG_DFL);
}
}  // namespace

int RunHeadless(const RunOptions& given) {
    using Clock = std::chrono::steady_clock;
    std::optional<Replay> replay;
    RunOptions options;
    if (!OpenReplay(given, replay, options)) return 2;
    // The HUD is laid out on this screen (a replay keeps the one it was recorded on).
    if (!replay) {
        if (options.width > 0) engine::Screen::width = options.width;
        if (options.height > 0) engine::Screen::height = options.height;
    }
    engine::SetConsoleLogLevel(options.verbose ? engine::ConsoleLogLevel::All : engine::ConsoleLogLevel::Warnings);

    engine::WorldOptions wo;
    wo.dataDir = engine::slots::Configure(options.dataDir.empty() ? engine::Files::DefaultDataDir() : options.dataDir,
                                          options.slot);
    wo.seed = options.seed;
    wo.deviceProfile = options.device;
    engine::World world(wo);
    world.AddService<sdk::SdkService>(&world);  // the outside services: their local stand-ins
    if (engine::StorageUnavailable()) {
        std::fprintf(stderr, "cornershop: %s\n", engine::StorageUnavailableReason().c_str());
        return 5;
    }
    content::RegisterScenes();
    if (options.inputDevice == "keys") engine::Input::SetLastDevice(engine::InputDevice::KeysAndMouse);
    if (options.inputDevice == "pad") engine::Input::SetLastDevice(engine::InputDevice::Pad);
    // Kept as chosen, so a record replays the same ads.
    options.forcedAds = ChooseForcedAds(ForcedAdsOf(options.forcedAds, ForcedAds::AsStored));
    InstallAds(options.rewardedAds, options.sdkFile);

    std::optional<Script> script;
    if (!options.script.empty()) {
        std::string error;
        script = Script::Load(options.script, error);
        if (!script) {
            std::fprintf(stderr, "cornershop: %s\n", error.c_str());
            return 2;
        }
    }
    std::string dumpPath;
    if (!options.dump.empty()) dumpPath = std::filesystem::absolute(options.dump).string();

    std::string scene = options.scene.empty() ? content::FirstSceneName() : options.scene;
    if (engine::SceneManager::BuildIndexOf(scene) < 0) {
        std::fprintf(stderr, "cornershop: no scene named \"%s\"\n", scene.c_str());
        return 2;
    }
    PrepareLaunch(scene, options.launch != kFullLaunch);
    std::unique_ptr<Recorder> recorder = StartRecording(options, options.launch == kFullLaunch);
    if (!options.record.empty() && !recorder) return 2;
    std::optional<Invariants> checks;
    if (options.check) checks.emplace();
    engine::SceneManager::LoadScene(scene);
    std::unique_ptr<autopilot::Autopilot> pilot = autopilot::ForRun(options.autopilot, options.autopilotAds);

    // Without --seconds a scenario that quits runs until its quit step, however long its steps
    // wait (up to an hour of game time); any other run lasts 10 seconds.
    const bool scriptQuits = script && std::any_of(script->steps().begin(), script->steps().end(),
                                                   [](const ScriptStep& s) { return s.action == "quit"; });
    // A --days run lasts its days (each one's length is watched by the run itself), a replay its record.
    std::optional<DaysRun> days = DaysRun::For(options);
    const double seconds = options.seconds >= 0 ? options.seconds
                           : days || replay     ? std::numeric_limits<double>::infinity()
                           : scriptQuits        ? kQuittingScriptLimit
                                                : 10.0;
    const float step = static_cast<float>(options.step);
    uint64_t frames = 0;
    double gameSeconds = 0;
    int exitCode = 0;
    bool quitByScript = false;
    auto start = Clock::now();
    CatchStopSignals();
    while (gameSeconds + 1e-9 < seconds && !engine::Application::QuitRequested() && gStopSignal == 0) {
        if (script) {
            std::string error;
            // Steps are due by the game time of the scene (it pauses with the time scale).
            if (!script->RunDue(engine::Time::time, error, quitByScript)) {
                std::fprintf(stderr, "cornershop: %s\n", error.c_str());
                exitCode = 3;
                break;
            }
            if (quitByScript) break;
        }
        float frameStep = step;
        if (replay && (!ReplayFrame(*replay, frameStep, quitByScript, exitCode) || quitByScript)) break;
        if (pilot) pilot->Tick();
        if (days && !days->BeforeFrame(exitCode)) break;
        if (recorder) recorder->BeforeFrame(frameStep);
        world.Frame(frameStep);
        gameSeconds += frameStep;
        ++frames;
        if (checks && !CheckAfterFrame(*checks, frames, exitCode)) break;
    }
    // A run that lasted its time has reached the moment it ends at: the steps due then run, as
    // they would before the next frame.
    if (script && exitCode == 0 && !quitByScript && !(gameSeconds + 1e-9 < seconds)) {
        std::string error;
        if (!script->RunDue(engine::Time::time, error, quitByScript)) {
            std::fprintf(stderr, "cornershop: %s\n", error.c_str());
            exitCode = 3;
        }
    }
    // A step the run ended before (its time never came, or its object never did) is a mistake of
    // the scenario, not a step to drop quietly.
    if (script && exitCode == 0 && !script->finished()) {
        std::fprintf(stderr, "cornershop: %s\n", script->Unreached(engine::Time::time).c_str());
        exitCode = 3;
    }
    // The quit handler runs once: a scripted quit has already sent it.
    if (!quitByScript) engine::Application::SendQuit();
    const int stoppedBy = gStopSignal;
    ReleaseStopSignals();
    if (stoppedBy != 0)
        std::fprintf(stderr, "cornershop: stopped by %s; the game quit as at a player's quit, saving\n",
                     stoppedBy == SIGINT ? "SIGINT (Ctrl-C)" : "SIGTERM");
    if (recorder) FinishRecording(*recorder, exitCode);
    if (!dumpPath.empty() && !WriteDump(dumpPath, script ? script->Clock(engine::Time::time) : -1)) {
        std::fprintf(stderr, "cornershop: could not write the dump to %s\n", dumpPath.c_str());
        if (exitCode == 0) exitCode = 4;
    }
    // A run whose saves did not all reach the disk fails, so that scripts notice.
    if (const uint64_t failed = engine::storage::WriteFailures(); failed > 0) {
        std::fprintf(stderr,
                     "cornershop: %llu writes failed during the run (the first: %s); not everything was saved\n",
                     static_cast<unsigned long long>(failed), engine::storage::FirstWriteFailure().c_str());
        if (exitCode == 0) exitCode = 6;
    }
    // A run its signal ended, saved: the shell's code for that signal.
    if (stoppedBy != 0 && exitCode == 0) exitCode = 128 + stoppedBy;
    if (days) days->Finish(exitCode);
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double fps = wall > 0 ? frames / wall : 0;
    // The peak resident memory of the whole run, for soak runs and their figures.
    rusage usage{};
    const double peakMb = getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss / 1024.0 : 0.0;
    std::printf(
        "headless: %llu frames, %.2f s of game time in %.3f s of wall time, %.0f frames per second, peak memory "
        "%.1f MB\n",
        static_cast<unsigned long long>(frames), gameSeconds, wall, fps, peakMb);
    return exitCode;
}

}  // namespace app
