#pragma once
// How a run begins. A full launch plays the scene chain as a player sees it: the consent step,
// the splash's wait, then the store on the first launch or the main menu on later ones. A quick
// launch (the headless default) goes the same way without waiting: the splash hands over on the
// next frame and the menu's play button is taken at once, so a run is in the store within a few
// frames; a menu reached later in the run waits for its button. A run started in a later scene
// (--scene) finds what the earlier scenes would have left.

#include <string>

namespace app {

inline constexpr const char* kFullLaunch = "full";
inline constexpr const char* kQuickLaunch = "quick";

// Before the first scene loads: for a quick launch, installs the hand-overs that skip the waits;
// for a start in a scene after the splash, records the first launch as the splash would have.
void PrepareLaunch(const std::string& startScene, bool quick);

}  // namespace app
