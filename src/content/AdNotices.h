#pragma once
// The two notices the ad facade shows for a while when a rewarded ad was asked for and none could
// be shown: no ad to show, or no connection. Each is a template with a canvas of its own, so a
// copy shows wherever it is made, above the HUD.

#include "platform/object.h"

namespace content {

inline constexpr const char* kRewardedAdNotAvailableNotice = "Rewarded Ad Not Available";
inline constexpr const char* kInternetNotAvailableNotice = "Internet Not Available";

// Registers both templates (once) and answers them.
engine::Prefab RewardedAdNotAvailableNotice();
engine::Prefab InternetNotAvailableNotice();

}  // namespace content
