#pragma once
// The notices shown for a while above the HUD: the two the ad facade shows when a rewarded ad was
// asked for and none could be shown (no ad to show, or no connection), and the one the HUD shows
// when progress cannot be saved. Each is a template with a canvas of its own, so a copy shows
// wherever it is made, above the HUD, in the objective's place of the notice row (the objective
// steps aside while it stands).

#include "platform/object.h"

namespace content {

inline constexpr const char* kRewardedAdNotAvailableNotice = "Rewarded Ad Not Available";
inline constexpr const char* kInternetNotAvailableNotice = "Internet Not Available";
inline constexpr const char* kSavingFailedNotice = "Saving Failed Notice";

// Registers both templates (once) and answers them.
engine::Prefab RewardedAdNotAvailableNotice();
engine::Prefab InternetNotAvailableNotice();
engine::Prefab SavingFailedNotice();

}  // namespace content
