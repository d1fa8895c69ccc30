#pragma once
// Keys while a full-screen ad (the stand-ins' interstitial, rewarded video or app-open ad) covers
// the store: they are the ad's, not the game's hidden under it. Esc, Enter and Space close an
// interstitial, as its close control does; a rewarded video and an app-open ad end by themselves.
// Keys held through the ad (walking) still count once it is gone: the axes are read from the
// keyboard every frame.

namespace desktop {

// Whether a full-screen ad is up.
bool FullScreenAdShowing();
// Gives a key pressed now (an SDL key code) to the ad on screen; false when there is none, and
// the key is the game's.
bool GiveKeyToAd(int key);

}  // namespace desktop
