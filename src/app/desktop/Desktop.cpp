// The desktop loop: SDL events onto the input model, one world frame, then the 3D view, the HUD
// and the sound. A screenshot or benchmark run steps a fixed 1/60 s as fast as it can, offscreen.

#include "app/desktop/Desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Ads.h"
#include "app/Dump.h"
#include "app/Invariants.h"
#include "app/Launch.h"
#include "app/Record.h"
#include "app/Script.h"
#include "app/autopilot/Autopilot.h"
#include "app/desktop/Controls.h"
#include "app/desktop/DesktopSettings.h"
#include "app/desktop/Hud.h"
#include "app/desktop/RenderScale.h"
#include "app/desktop/Renderer.h"
#include "app/desktop/ReviewSheet.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/Sound.h"
#include "app/desktop/TestAd.h"
#include "app/desktop/Window.h"
#ifdef __EMSCRIPTEN__
#include "app/desktop/WebLoop.h"
#endif
#include "content/Scenes.h"
#include "engine/EngineLog.h"
#include "engine/SaveSlots.h"
#include "engine/Storage.h"
#include "engine/World.h"
#include "game/PauseMenu.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/rendering.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "sdk/SdkService.h"

namespace app {

using namespace engine;
using SteadyClock = std::chrono::steady_clock;

namespace {

// A frame longer than this (a breakpoint, a dragged window) counts as this long.
constexpr float kMaxFrameSeconds = 0.1f;
// Game time an offscreen run covers when the options give no length; at a step of 1/60 s that is
// about 120 frames.
constexpr double kDefaultScreenshotSeconds = 2.0;
// Frames a benchmark runs before it keeps figures: asking for 100 runs 130 and records frames 31
// to 130.
constexpr int kBenchWarmUpFrames = 30;

double Seconds(SteadyClock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct BenchFigures {
    std::vector<double> simulation, rendering, view;  // view: the 3D part of rendering
    int meshes = 0, culled = 0, fine = 0, corners = 0, triangles = 0;
    // The process's CPU time over the timed frames, every thread's: less swayed by other work on
    // a shared machine than the wall times.
    double cpuStart = -1, cpuEnd = 0;

    void Print(int width, int height) {
        auto stat = [](std::vector<double> v, double q) {
            if (v.empty()) return 0.0;
            std::sort(v.begin(), v.end());
            return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))] * 1000.0;
        };
        auto mean = [](const std::vector<double>& v) {
            double s = 0;
            for (double x : v) s += x;
            return v.empty() ? 0.0 : s / v.size() * 1000.0;
        };
        double render = mean(rendering), sim = mean(simulation);
        std::printf("desktop bench: %zu frames at %dx%d, %d meshes (%d outside the view, %d on the fine grid, %d shaded "
                    "at their corners), %d triangles\n",
                    rendering.size(), width, height, meshes, culled, fine, corners, triangles);
        std::printf("  rendering:  mean %.2f ms, median %.2f ms, p95 %.2f ms per frame\n", render, stat(rendering, 0.5),
                    stat(rendering, 0.95));
        std::printf("    of which the 3D view: mean %.2f ms, the HUD: mean %.2f ms\n", mean(view), render - mean(view));
        std::printf("  simulation: mean %.2f ms, median %.2f ms, p95 %.2f ms per frame\n", sim, stat(simulation, 0.5),
                    stat(simulation, 0.95));
        double both = render + sim;
        std::printf("  frame: %.2f ms, %.0f frames per second (rendering %.0f%%)\n", both,
                    both > 0 ? 1000.0 / both : 0.0, both > 0 ? render / both * 100.0 : 0.0);
        // The whole frame, simulation and drawing, frame by frame: the figure a player feels.
        std::vector<double> frames(rendering.size());
        for (size_t i = 0; i < frames.size(); ++i) frames[i] = rendering[i] + simulation[i];
        std::printf("  frame time: mean %.2f ms, p95 %.2f ms, worst %.2f ms\n", mean(frames), stat(frames, 0.95),
                    stat(frames, 1.0));
        if (!frames.empty() && cpuStart >= 0)
            std::printf("  CPU time: %.2f ms a frame, all threads\n", (cpuEnd - cpuStart) / frames.size() * 1000.0);
    }
};

}  // namespace

int RunDesktop(const RunOptions& given, const DesktopOptions& desk) {
    RunOptions options = given;
    SetConsoleLogLevel(options.verbose ? ConsoleLogLevel::All : ConsoleLogLevel::Warnings);
    const bool offscreen = !desk.screenshot.empty() || desk.benchFrames > 0;

    desktop::Window window;
    desktop::WindowOptions wo;
    wo.width = std::max(desk.width, 64);
    wo.height = std::max(desk.height, 64);
    wo.fullscreen = desk.fullscreen && !offscreen;
    wo.vsync = !offscreen;
    wo.hidden = offscreen;
    wo.offscreen = offscreen;
    std::string why;
    if (!window.Open(wo, why)) {
#ifdef __EMSCRIPTEN__
        // A page has no headless run to fall back on: the player is told why (web/store.js).
        std::fprintf(stderr, "cornershop: this browser cannot show the game (%s)\n", why.c_str());
        return 1;
#else
        std::fprintf(stderr, "cornershop: cannot open the game window (%s); running headless\n", why.c_str());
        return kNoWindow;
#endif
    }
    Screen::width = window.width();
    Screen::height = window.height();

    WorldOptions worldOptions;
    worldOptions.dataDir =
        slots::Configure(options.dataDir.empty() ? Files::DefaultDataDir() : options.dataDir, options.slot);
    worldOptions.seed = options.seed;
    worldOptions.deviceProfile = options.device;
    World world(worldOptions);
    world.AddService<sdk::SdkService>(&world);  // the outside services: their local stand-ins
    if (StorageUnavailable()) {
        std::fprintf(stderr, "cornershop: %s\n", StorageUnavailableReason().c_str());
        return 5;
    }
    content::RegisterScenes();
    Input::SetLastDevice(InputDevice::KeysAndMouse);  // the hints name the keys and the mouse until a pad is used
#ifdef __EMSCRIPTEN__
    if (web::TouchFirst()) Input::SetLastDevice(InputDevice::Touch);  // a phone's browser: until keys are used
#endif
    // A desktop starts without banners, interstitials and app-open ads until the player turns
    // them on ("Show ads" in the settings, or --ads); kept as chosen, so a record replays them.
    options.forcedAds = app::ChooseForcedAds(app::ForcedAdsOf(options.forcedAds, app::ForcedAds::OffUntilChosen));
    app::InstallAds(options.rewardedAds, options.sdkFile);

    std::optional<Script> script;
    if (!options.script.empty()) {
        script = Script::Load(options.script, why);
        if (!script) {
            std::fprintf(stderr, "cornershop: %s\n", why.c_str());
            return 2;
        }
    }
    std::string dumpPath = options.dump.empty() ? "" : std::filesystem::absolute(options.dump).string();
    std::string screenshotPath = desk.screenshot.empty() ? "" : std::filesystem::absolute(desk.screenshot).string();
    std::string scene = options.scene.empty() ? content::FirstSceneName() : options.scene;
    if (SceneManager::BuildIndexOf(scene) < 0) {
        std::fprintf(stderr, "cornershop: no scene named \"%s\"\n", scene.c_str());
        return 2;
    }

    desktop::Hud hud;
    desktop::Renderer renderer;
    if (!hud.Init(window.sdl(), window.context()) || !renderer.Init()) {
        std::fprintf(stderr, "cornershop: the renderer could not start\n");
        return 1;
    }
    desktop::DesktopSettings settings;
    settings.Load();
    // The 3D view's render scale: the settings', lowered by the automatic rule while frames are
    // slow; --render-scale holds one for the run. Offscreen runs (screenshots, benchmarks) keep
    // theirs fixed, so their figures and pictures repeat.
    desktop::RenderScaleRule renderScale;
    float lastBusySeconds = -1;  // the last timed frame's own work, for the automatic rule
    const bool heldScale = desk.renderScale > 0 || offscreen;
    auto applyRenderScale = [&] {
        const float ceiling = desk.renderScale > 0 ? desktop::ClampRenderScale(desk.renderScale) : settings.renderScale;
        const bool automatic = settings.autoRenderScale && !heldScale;
        if (ceiling != renderScale.ceiling()) renderScale.SetCeiling(ceiling);
        if (automatic != renderScale.automatic()) renderScale.SetAutomatic(automatic);
    };
    applyRenderScale();
    if (!offscreen && settings.fullscreen && !window.fullscreen()) window.SetFullscreen(true);
    desktop::Controls controls(window, hud, settings);
    controls.screenRay = [&](Vector2 p) {
        Camera* cam = Camera::main();
        if (cam && settings.fieldOfViewScale() == 1.0f) return cam->ScreenPointToRay(p);
        const desktop::View& v = renderer.view();
        float t = std::tan(v.fieldOfView * Mathf::Deg2Rad * 0.5f);
        float x = (p.x / std::max(Screen::width, 1) * 2 - 1) * t * v.aspect;
        float y = (p.y / std::max(Screen::height, 1) * 2 - 1) * t;
        return Ray(v.position, v.rotation * Vector3{x, y, 1});
    };
    desktop::Sound sound;
    if (!offscreen) sound.Open();
    // Pads on a window a player sits at; the pause menu's settings page opens the desktop's own.
    if (!offscreen) controls.EnablePads();
    PauseMenu::openFrontEndSettings = [&controls] { controls.settingsOpen = true; };

    PrepareLaunch(scene, options.launch == kQuickLaunch);
    std::unique_ptr<Recorder> recorder = StartRecording(options, options.launch != kQuickLaunch);  // --record
    if (!options.record.empty() && !recorder) return 2;
    std::optional<Invariants> checks;  // --check
    if (options.check) checks.emplace();
    SceneManager::LoadScene(scene);
    std::unique_ptr<autopilot::Autopilot> pilot = autopilot::ForRun(options.autopilot, options.autopilotAds);

    const double seconds = options.seconds >= 0 ? options.seconds : (offscreen ? kDefaultScreenshotSeconds : -1);
    const float step = static_cast<float>(options.step);
    double gameSeconds = 0;
    int exitCode = 0;
    bool quitByScript = false;
    bool minimised = false;
    int frame = 0;
    BenchFigures bench;
    int benchTotal = desk.benchFrames > 0 ? desk.benchFrames + kBenchWarmUpFrames : 0;
    // A benchmark's lead-in (--bench-from): the game played undrawn, with its scenario and the
    // autopilot, so that only what follows is drawn and timed. A mistake of the scenario ends the
    // run as in any frame.
    while (benchTotal > 0 && gameSeconds + 1e-9 < desk.benchFrom && !Application::QuitRequested()) {
        if (script && !script->RunDue(Time::time, why, quitByScript)) {
            std::fprintf(stderr, "cornershop: %s\n", why.c_str());
            exitCode = 3;
        }
        if (exitCode != 0 || quitByScript) break;
        if (pilot) pilot->Tick();
        if (recorder) recorder->BeforeFrame(step);
        world.Frame(step);
        gameSeconds += step;
        ++frame;
        if (checks && !CheckAfterFrame(*checks, static_cast<uint64_t>(frame), exitCode)) break;
    }
    if (exitCode != 0 || quitByScript) controls.quitRequested = true;
    benchTotal += benchTotal > 0 ? frame : 0;
    const int benchWarmUp = frame + kBenchWarmUpFrames;
    auto last = SteadyClock::now();

    // One frame of the loop; false once the run is over. The desktop calls it in a loop, the
    // browser from each of its animation frames.
    auto runFrame = [&]() -> bool {
        if (Application::QuitRequested() || controls.quitRequested) return false;
        if (benchTotal > 0 ? frame >= benchTotal : (seconds >= 0 && gameSeconds + 1e-9 >= seconds)) return false;

        SDL_Event e;
        bool closed = false;
        while (SDL_PollEvent(&e)) {
            hud.ProcessEvent(e);
            if (e.type == SDL_QUIT) closed = true;
            if (e.type == SDL_WINDOWEVENT && !offscreen) {
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised) {
                    minimised = true;
                    Application::SendPause(true);
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised) {
                    minimised = false;
                    Application::SendPause(false);
                }
            }
            if (!offscreen) controls.Handle(e);
        }
        if (closed) return false;

        Screen::width = window.width();
        Screen::height = window.height();
        desktop::ReserveBannerStrips(window.pixelScale());  // no HUD button under a banner
        renderer.SetFieldOfViewScale(settings.fieldOfViewScale());
        applyRenderScale();
        renderer.SetRenderScale(renderScale.scale());
        settings.renderScaleInUse = renderScale.scale();
        const auto frameStart = SteadyClock::now();

        float dt = step;
        if (!offscreen) {
            auto now = SteadyClock::now();
            dt = std::min(static_cast<float>(Seconds(now - last)), kMaxFrameSeconds);
            last = now;
            controls.BeginFrame(dt);
        }
        if (script) {
            if (!script->RunDue(Time::time, why, quitByScript)) {
                std::fprintf(stderr, "cornershop: %s\n", why.c_str());
                exitCode = 3;
                return false;
            }
            if (quitByScript) return false;
        }
        if (pilot) pilot->Tick();
        auto simStart = SteadyClock::now();
        if (recorder) recorder->BeforeFrame(dt);
        world.Frame(dt);
        auto simEnd = SteadyClock::now();
        gameSeconds += dt;
        ++frame;
        if (checks && !CheckAfterFrame(*checks, static_cast<uint64_t>(frame), exitCode)) return false;
        sound.Update(settings.masterVolume, PauseMenu::MusicVolume(), PauseMenu::SoundVolume());

        window.BindTarget();
        hud.BeginFrame();
        renderer.SetLabelFont(hud.labelFont(), hud.atlasTexture());
        // Under a full-screen video or backdrop the store is not drawn, only the HUD over it.
        renderer.Render(Screen::width, Screen::height, desktop::Hud::CoversScreen());
        if (benchTotal > 0) glFinish();
        auto viewEnd = SteadyClock::now();
        hud.Draw(controls.hudInput(), window.pixelScale());
        desktop::DrawTestAd();
        desktop::DrawReviewSheet();
        desktop::DrawSettingsWindow(settings, window, controls.settingsOpen, controls.quitRequested);
        hud.EndFrame();
        if (benchTotal > 0) {
            glFinish();
            auto renderEnd = SteadyClock::now();
            if (frame == benchWarmUp) bench.cpuStart = ProcessCpuSeconds();
            if (frame > benchWarmUp) {
                bench.cpuEnd = ProcessCpuSeconds();
                bench.fine = renderer.stats().fine;
                bench.culled = renderer.stats().culled;
                bench.triangles = renderer.stats().triangles;
                bench.corners = renderer.stats().corners;
                bench.simulation.push_back(Seconds(simEnd - simStart));
                bench.rendering.push_back(Seconds(renderEnd - simEnd));
                bench.view.push_back(Seconds(viewEnd - simEnd));
                bench.meshes = renderer.stats().meshes;
            }
        }

        bool lastFrame = !screenshotPath.empty() && gameSeconds + 1e-9 >= seconds;
        if (lastFrame) {
            if (!desktop::SaveScreenshot(window, screenshotPath, why)) {
                std::fprintf(stderr, "cornershop: %s\n", why.c_str());
                exitCode = 4;
            } else {
                const desktop::RenderStats& drawn = renderer.stats();
                std::string view = drawn.view ? "3D view: " + std::to_string(drawn.meshes) + " meshes"
                                              : std::string("3D view hidden by the HUD");
                if (drawn.view && drawn.scale < 1.0f) {
                    char scale[48];
                    std::snprintf(scale, sizeof scale, " at render scale %.2f", drawn.scale);
                    view += scale;
                }
                std::printf("screenshot: %s (%dx%d, %d frames, %.2f s of game time, %s)\n", screenshotPath.c_str(),
                            Screen::width, Screen::height, frame, gameSeconds, view.c_str());
            }
        }
        if (controls.screenshotRequested) {
            controls.screenshotRequested = false;
            std::filesystem::path dir = std::filesystem::path(worldOptions.dataDir) / "screenshots";
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            std::string file = (dir / ("cornershop-" + std::to_string(frame) + ".png")).string();
            if (desktop::SaveScreenshot(window, file, why))
                std::printf("screenshot: %s\n", file.c_str());
            else
                std::fprintf(stderr, "cornershop: %s\n", why.c_str());
        }
        if (renderScale.automatic()) {
            // The frame's own work, its drawing finished, without the wait for the screen's refresh.
            // Waiting for the drawing to finish stalls the graphics pipeline, so only every
            // kTimedFrameEvery-th frame is timed; the frames between count as the last one timed.
            constexpr int kTimedFrameEvery = 4;
            if (frame % kTimedFrameEvery == 0 || lastBusySeconds < 0) {
                glFinish();
                lastBusySeconds = static_cast<float>(Seconds(SteadyClock::now() - frameStart));
            }
            const float was = renderScale.scale();
            if (renderScale.Add(lastBusySeconds) != was && options.verbose)
                std::printf("render scale %.2f\n", renderScale.scale());
        }
        window.Present();
        return true;
    };

    // What follows the last frame: the scenario's last steps, the dump, the figures.
    auto finish = [&]() -> int {
        PauseMenu::openFrontEndSettings = nullptr;
        // A timed run that lasted its time runs the steps due at its end, as a headless one does.
        if (script && seconds >= 0 && exitCode == 0 && !quitByScript && gameSeconds + 1e-9 >= seconds) {
            if (!script->RunDue(Time::time, why, quitByScript)) {
                std::fprintf(stderr, "cornershop: %s\n", why.c_str());
                exitCode = 3;
            }
        }
        // A timed run (a screenshot's) that ends before a step of its scenario fails as a headless one
        // does; a window the player closes early leaves the rest of the scenario unplayed.
        if (script && seconds >= 0 && exitCode == 0 && !script->finished()) {
            std::fprintf(stderr, "cornershop: %s\n", script->Unreached(Time::time).c_str());
            exitCode = 3;
        }
        if (!quitByScript) Application::SendQuit();
        if (recorder) FinishRecording(*recorder, exitCode);
        if (!dumpPath.empty() && !WriteDump(dumpPath)) {
            std::fprintf(stderr, "cornershop: could not write the dump to %s\n", dumpPath.c_str());
            if (exitCode == 0) exitCode = 4;
        }
        if (benchTotal > 0) {
            bench.Print(Screen::width, Screen::height);
            std::printf("  OpenGL: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        }
        sound.Close();
        renderer.Release();
        hud.Shutdown();
        return exitCode;
    };

#ifdef __EMSCRIPTEN__
    return web::RunFrames(runFrame, finish, dumpPath);
#else
    while (runFrame()) {
    }
    return finish();
#endif
}

}  // namespace app
