#pragma once
// The ad layer of a run: the ad controller, the game's ad facade, the analytics manager and the
// session's minute timer on one persistent object; the controller's SDK is started once the
// analytics start-up has ended. Rewarded ads are served by the local mediation stand-in
// as data/sdk.json sets it up (fill, delays, failures).

#include <string>

namespace app {

// `rewardedAds` overrides the stand-in's rewarded answer for the run: "watched" (each ad is
// watched to its end), "closed" (each is closed at once, paying nothing), "none" (no ad ever
// loads); "" leaves data/sdk.json in charge.
// `sdkFile` (when not empty) replaces data/sdk.json for the run.
void InstallAds(const std::string& rewardedAds, const std::string& sdkFile = "");

}  // namespace app
