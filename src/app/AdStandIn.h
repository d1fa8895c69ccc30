#pragma once
// Until the ad layer is built, a run may stand in for it: the ad facade is present for the whole
// run and answers every rewarded ad as watched (or closed early), so the rewarded offers of the
// game can be played.

#include <string>

namespace app {

// "watched" or "closed": creates the facade for the run; "" creates nothing (no ads at all).
void InstallAdStandIn(const std::string& rewardedAds);

}  // namespace app
