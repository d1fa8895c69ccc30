#pragma once
// The keys the ad and analytics layer keeps in the stored settings, in the one table of stored
// keys beside the game's.

#include "platform/storedkeys.h"

namespace keys {

inline constexpr Key<int> AppOpenLevelWinCounterString{"AppOpenLevelWinCounterString", 0};  // level-ups counted
inline constexpr Key<int> ADS_KEY{"ADS_KEY", 1};                               // ads are shown while it is 1
inline constexpr Key<int> GameSession{"GameSession", 0};                       // game launches
inline constexpr Key<int> SummitAppTracking{"SummitAppTracking", 0};           // the consent prompt was dismissed
inline constexpr Key<int> RATE_KEY{"RATE_KEY", 1};                             // the rating prompt may be shown
inline constexpr Key<int> CP_Menu{"CP_Menu", 1};                               // the cross-promotion menu may be shown
inline constexpr Form<std::string> tROAS{"tROAS", "", "0", false, "ad name"};  // an ad-revenue figure per ad name

inline const Declaration kAdKeys{
    "the ad layer", {AppOpenLevelWinCounterString, ADS_KEY, GameSession, SummitAppTracking, RATE_KEY, CP_Menu, tROAS}};

}  // namespace keys
