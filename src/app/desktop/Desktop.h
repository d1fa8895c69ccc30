#pragma once
// The desktop game: a window with the 3D view, the HUD, mouse and keyboard, and sound, over the
// same scenes the headless runner plays.

#include <string>

#include "app/Headless.h"

namespace app {

struct DesktopOptions {
    std::string screenshot;  // save the last frame of a --seconds run here (PNG), and quit
    int benchFrames = 0;     // time this many frames of drawing and print the figures, and quit
    double benchFrom = 0;    // with benchFrames: game seconds played undrawn before the warm-up starts
    float renderScale = 0;   // the 3D view's render scale for this run, held there (0: the settings')
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

// What RunDesktop returns when no window could be opened (the caller runs headless instead).
inline constexpr int kNoWindow = -1;

// Runs the game in a window until it is closed (or --seconds of game time have passed); returns
// the process exit code, or kNoWindow after one line saying why there is no window.
int RunDesktop(const RunOptions& run, const DesktopOptions& desktop);

}  // namespace app
