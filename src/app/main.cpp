// cornershop: the store game. With a display it opens the desktop game; with --headless (or
// when no window can be opened) it runs the same scenes without one, as fast as it can.

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include "app/Headless.h"
#include "platform/files.h"
#if STORE_HAS_DESKTOP
#include "app/desktop/Desktop.h"
#endif

namespace {
// The longest frame the engine runs: World::Frame cuts a longer one to this, so a longer step
// would run less game time than the runner counts.
constexpr double kLongestStep = 1.0 / 3.0;
// The shortest step taken. A far shorter one adds nothing (1e-50 s is 0 as the engine's float
// step, and the run never ends); 0.001 s moves the engine's clocks, kept in doubles, on every
// frame of any run (a double's step at a year of game time is below 1e-8 s).
constexpr double kShortestStep = 0.001;

// A finite number written whole ("2", "0.05", "1e3"), or nothing.
std::optional<double> NumberIn(const std::string& text) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used == text.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// A readable refusal of a mistyped number ("--seconds abc", "--seconds -3").
CLI::Validator Seconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (auto v = NumberIn(text); v && *v >= 0) return {};
            return "\"" + text + "\" is not a number of seconds (0 or more)";
        },
        "SECONDS>=0");
}

// A frame step the engine runs as it is: above 0, at least kShortestStep, at most kLongestStep.
CLI::Validator Step() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::optional<double> v = NumberIn(text);
            if (!v || *v <= 0) return "\"" + text + "\" is not a number of seconds above 0";
            if (*v < kShortestStep)
                return "a step of " + text + " s is too short for the game clock to move: 0.001 s is the shortest";
            // Compared as the float the engine is given, so 1/3 written out to any length passes.
            if (static_cast<float>(*v) > static_cast<float>(kLongestStep))
                return "a step of " + text +
                       " s is longer than the engine runs in one frame: 1/3 s (0.3333) is the longest";
            return {};
        },
        "0.001<=SECONDS<=1/3");
}

// A seed written as a whole number from 0 to the largest 64-bit value; CLI11 would wrap "-1"
// or a number too large without a word.
CLI::Validator Seed() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            uint64_t value = 0;
            const char* end = text.data() + text.size();
            auto [stop, ec] = std::from_chars(text.data(), end, value);
            if (!text.empty() && ec == std::errc() && stop == end) return {};
            return "\"" + text + "\" is not a seed: a whole number from 0 to " +
                   std::to_string(std::numeric_limits<uint64_t>::max());
        },
        "0<=SEED<=2^64-1");
}
}  // namespace

int main(int argc, char** argv) {
    app::RunOptions opts;
    CLI::App cli{"cornershop - run a small supermarket", "cornershop"};
    cli.add_flag("--headless", opts.headless, "Run without a window, as fast as possible");
    cli.add_option("--seconds", opts.seconds, "Seconds of game time to run (headless default 10)")->check(Seconds());
    cli.add_option("--seed", opts.seed, "Random seed, so a run can be repeated exactly")->check(Seed());
    cli.add_option("--data-dir", opts.dataDir, "Folder for saves and settings (default $XDG_DATA_HOME/cornershop)");
    cli.add_option("--scene", opts.scene, "Scene to start in");
    cli.add_option("--step", opts.step, "Real seconds per frame in a headless run (default 1/60, 0.001 to 1/3)")
        ->check(Step());
    cli.add_option("--device", opts.device, "Device profile to pretend to run on (see data/devices.json)");
    cli.add_flag("--verbose", opts.verbose, "Show every log line on the console");
    cli.add_option("--sdk", opts.sdkFile, "Outside services' stand-ins set up by this file instead of data/sdk.json")
        ->check(CLI::ExistingFile);
    cli.add_option("--rewarded-ads", opts.rewardedAds,
                   "Answer every rewarded ad as watched, closed early or not available (default: data/sdk.json)")
        ->check(CLI::IsMember({"watched", "closed", "none"}));
    auto* adsOn = cli.add_flag_callback(
        "--ads", [&opts] { opts.forcedAds = "on"; },
        "Show banners, interstitials and app-open ads, as on a phone; stored like the \"Show ads\" setting "
        "(default: as stored headless, off on the desktop until chosen)");
    cli.add_flag_callback(
           "--no-ads", [&opts] { opts.forcedAds = "off"; },
           "No banners, interstitials or app-open ads (rewarded offers stay); stored like the \"Show ads\" setting")
        ->excludes(adsOn);
    cli.add_option("--launch", opts.launch,
                   "full: the splash's wait and the main menu as a player sees them; quick: straight through "
                   "(default: quick headless, full on the desktop)")
        ->check(CLI::IsMember({"full", "quick"}));
    cli.add_flag("--autopilot", opts.autopilot,
                 "A bot plays the game with the player's controls: the tutorial, then the store day after day");
    cli.add_flag("--autopilot-ads", opts.autopilotAds,
                 "The autopilot also takes the rewarded offers (with --autopilot)");
    cli.add_option("--script", opts.script, "Play a scenario: a JSON array of timed steps (see README)");
    cli.add_option("--dump", opts.dump,
                   "Write the run's state (settings, save files, scene) to this JSON file at the end");
    cli.add_option("--slot", opts.slot, "Save slot to play, 1 to 3 (default: the one played last)")
        ->check(CLI::Range(1, 3));
    auto* days = cli.add_option("--days", opts.days,
                                "Run this many whole days headless, ending each at nine o'clock, and print a "
                                "table of their accounts")
                     ->check(CLI::Range(1, 3650));
    cli.add_option("--report", opts.report,
                   "With --days: write the days' table as JSON to this file and as CSV "
                   "beside it (the extension .csv)")
        ->needs(days);
    cli.add_flag("--check", opts.check,
                 "Check the game's invariants after every frame; a broken one stops the run (exit code 7)");
    cli.add_option("--record", opts.record, "Write the run's input, frame by frame, to this file for --replay");
    cli.add_option("--replay", opts.replay, "Replay a --record file headless, at its frame steps")
        ->check(CLI::ExistingFile);
#if STORE_HAS_DESKTOP
    app::DesktopOptions desktop;
    cli.add_option("--screenshot", desktop.screenshot,
                   "Run --seconds of game time (default 2) offscreen and save the last frame as this PNG");
    cli.add_option("--bench-frames", desktop.benchFrames, "Time drawing this many frames offscreen, print the figures")
        ->check(CLI::PositiveNumber);
    cli.add_option("--bench-from", desktop.benchFrom,
                   "With --bench-frames: play this many seconds of game time undrawn first (a scenario sets the view up)")
        ->check(CLI::Range(0.0, 86400.0));
    cli.add_option("--render-scale", desktop.renderScale,
                   "Draw the 3D view at this share of the window's size, 0.5 to 1, for this run (the HUD stays sharp)")
        ->check(CLI::Range(0.5, 1.0));
    cli.add_flag("--fullscreen", desktop.fullscreen, "Start in fullscreen (F11 switches)");
#endif
    // Headless too: the screen the HUD is laid out on, as the dump's rectangles give it.
    cli.add_option("--width", opts.width, "Window (or headless screen) width in pixels (default 1280)")
        ->check(CLI::Range(64, 16384));
    cli.add_option("--height", opts.height, "Window (or headless screen) height in pixels (default 720)")
        ->check(CLI::Range(64, 16384));
    // Help and the installed game: the version, where the full text is, and the game's data found.
    cli.set_version_flag("--version", std::string("cornershop ") + STORE_VERSION, "Print the version and stop");
    cli.footer("The controls, the scenarios and where saves live: man 6 cornershop, or the README.");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (opts.days > 0) opts.headless = true;  // whole days are a headless run
    if (!engine::Files::AuthoredDataFound()) {
        std::fprintf(stderr,
                     "cornershop: the game's data was not found (looked in %s); install the game or set "
                     "CORNERSHOP_DATA to the folder holding store.json\n",
                     engine::Files::AuthoredDataPlaces().c_str());
        return 2;
    }
    if (!opts.replay.empty()) opts.headless = true;  // a replay runs headless
#if STORE_HAS_DESKTOP
    if (opts.width > 0) desktop.width = opts.width;
    if (opts.height > 0) desktop.height = opts.height;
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
