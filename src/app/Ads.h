#pragma once
// The ad layer of a run: the ad controller and the game's ad facade on one persistent object,
// the controller's SDK started at once. Rewarded ads are served by the local mediation stand-in
// as data/sdk.json sets it up (fill, delays, failures).

#include <string>

namespace app {

// `rewardedAds` overrides the stand-in's rewarded answer for the run: "watched" (each ad is
// watched to its end), "closed" (each is closed at once, paying nothing), "none" (no ad ever
// loads); "" leaves data/sdk.json in charge.
void InstallAds(const std::string& rewardedAds);

}  // namespace app
