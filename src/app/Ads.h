#pragma once
// The ad layer of a run: the ad controller, the game's ad facade, the analytics manager and the
// session's minute timer on one persistent object; the controller's SDK is started once the
// analytics start-up has ended. Rewarded ads are served by the local mediation stand-in
// as data/sdk.json sets it up (fill, delays, failures).

#include <string>

namespace app {

// Whether the run shows the forced ads (banners, interstitials, app-open ads): the stored
// "ADS_KEY" decides, as on a phone. `On` and `Off` store the run's choice first, as the "Show ads"
// setting does; `OffUntilChosen` (the desktop's default) stores 0 when nothing was stored yet, so a
// desktop starts without them until the player turns them on. Rewarded ads are never affected.
enum class ForcedAds { AsStored, On, Off, OffUntilChosen };
// The choice of a run's options: "on", "off", or empty for `whenUnset`.
ForcedAds ForcedAdsOf(const std::string& option, ForcedAds whenUnset);
// Stores the choice as above; answers what is stored, as the option would give it ("on", "off",
// or "" when nothing is: forced ads on, as on a phone), so a record replays the same.
std::string ChooseForcedAds(ForcedAds choice);

// `rewardedAds` overrides the stand-in's rewarded answer for the run: "watched" (each ad is
// watched to its end), "closed" (each is closed at once, paying nothing), "none" (no ad ever
// loads); "" leaves data/sdk.json in charge.
// `sdkFile` (when not empty) replaces data/sdk.json for the run.
void InstallAds(const std::string& rewardedAds, const std::string& sdkFile = "");

}  // namespace app
