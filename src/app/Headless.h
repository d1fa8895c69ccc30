#pragma once
// The headless runner: the game's scenes at a fixed step, as fast as the machine allows.

#include <cstdint>
#include <string>

namespace app {

struct RunOptions {
    bool headless = false;
    double seconds = -1;  // < 0: the runner's default
    uint64_t seed = 1;
    std::string dataDir;  // empty: the default data folder
    std::string scene;    // empty: the first scene
    double step = 1.0 / 60.0;
    bool verbose = false;
    std::string script;       // scenario file, empty: none
    std::string dump;         // state dump written at the end, empty: none
    std::string device;       // device profile (data/devices.json), empty: this machine
    std::string sdkFile;      // replaces data/sdk.json for the run
    std::string rewardedAds;  // "watched" / "closed" / "none": how rewarded ads end; empty: as data/sdk.json says
    std::string launch;       // "full" / "quick" (app/Launch.h); empty: quick headless, full on the desktop
    // Banners, interstitials and app-open ads: "on" (--ads) or "off" (--no-ads), stored as the
    // "Show ads" setting stores it; empty: as stored (headless), off until chosen (desktop).
    std::string forcedAds;
    // What the player played with at the start, from a record: "touch", "keys" or "pad"; empty:
    // the touch screen.
    std::string inputDevice;
    int slot = 0;        // save slot 1 ... 3 to play; 0: the one played last
    int days = 0;        // --days: whole days to run (app/Days.h), 0: none
    std::string report;  // --report: the days' table as JSON here and as CSV beside it

    // The bot that plays with the player's controls (app/autopilot), and whether it takes the
    // rewarded offers.
    bool autopilot = false;
    bool autopilotAds = false;

    bool check = false;       // look at the invariants after every frame (app/Invariants.h)
    std::string record;       // write the run's input, frame by frame, to this file (app/Record.h)
    std::string replay;       // play a record's input headless instead of a scenario

    // The screen the HUD is laid out on, in pixels (the window's size on the desktop); 0: 1280 x 720.
    int width = 0;
    int height = 0;
};

// Runs and prints one summary line; returns the process exit code.
int RunHeadless(const RunOptions& options);

}  // namespace app
