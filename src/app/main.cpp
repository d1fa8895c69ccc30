// cornershop: the store game. With a display it opens the desktop game; with --headless (or
// when no window can be opened) it runs the same scenes without one, as fast as it can.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "app/Headless.h"
#if STORE_HAS_DESKTOP
#include "app/desktop/Desktop.h"
#endif

namespace {
// A readable refusal of a mistyped number ("--seconds abc", "--step -1").
CLI::Validator Seconds(bool allowZero) {
    return CLI::Validator(
        [allowZero](std::string& text) -> std::string {
            try {
                size_t used = 0;
                double v = std::stod(text, &used);
                if (used == text.size() && (allowZero ? v >= 0 : v > 0)) return {};
            } catch (const std::exception&) {
            }
            return "\"" + text + "\" is not a number of seconds" + (allowZero ? " (0 or more)" : " above 0");
        },
        allowZero ? "SECONDS>=0" : "SECONDS>0");
}
}  // namespace

int main(int argc, char** argv) {
    app::RunOptions opts;
    CLI::App cli{"cornershop - run a small supermarket"};
    cli.add_flag("--headless", opts.headless, "Run without a window, as fast as possible");
    cli.add_option("--seconds", opts.seconds, "Seconds of game time to run (headless default 10)")
        ->check(Seconds(true));
    cli.add_option("--seed", opts.seed, "Random seed, so a run can be repeated exactly");
    cli.add_option("--data-dir", opts.dataDir, "Folder for saves and settings (default $XDG_DATA_HOME/cornershop)");
    cli.add_option("--scene", opts.scene, "Scene to start in");
    cli.add_option("--step", opts.step, "Real seconds per frame in a headless run (default 1/60)")
        ->check(Seconds(false));
    cli.add_option("--device", opts.device, "Device profile to pretend to run on (see data/devices.json)");
    cli.add_flag("--verbose", opts.verbose, "Show every log line on the console");
    cli.add_option("--script", opts.script, "Play a scenario: a JSON array of timed steps (see README)");
    cli.add_option("--dump", opts.dump,
                   "Write the run's state (settings, save files, scene) to this JSON file at the end");
#if STORE_HAS_DESKTOP
    app::DesktopOptions desktop;
    cli.add_option("--screenshot", desktop.screenshot,
                   "Run --seconds of game time (default 2) offscreen and save the last frame as this PNG");
    cli.add_option("--bench-frames", desktop.benchFrames, "Time drawing this many frames offscreen, print the figures")
        ->check(CLI::PositiveNumber);
    cli.add_option("--width", desktop.width, "Window width in pixels (default 1280)")->check(CLI::Range(64, 16384));
    cli.add_option("--height", desktop.height, "Window height in pixels (default 720)")->check(CLI::Range(64, 16384));
    cli.add_flag("--fullscreen", desktop.fullscreen, "Start in fullscreen (F11 switches)");
#endif
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
#if STORE_HAS_DESKTOP
    if (!opts.headless) {
        int code = app::RunDesktop(opts, desktop);
        if (code != app::kNoWindow) return code;
        opts.headless = true;
    }
#else
    if (!opts.headless) {
        std::fprintf(stderr, "cornershop: this build has no desktop front end; running headless\n");
        opts.headless = true;
    }
#endif
    return app::RunHeadless(opts);
}
