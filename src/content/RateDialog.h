#pragma once
// The game's star-rating dialog as a template with a canvas of its own: five stars named by their
// position ("0" ... "4"), the rate and later buttons, and the panel that invites a satisfied
// player to rate in the store. A copy stops the game while it is open.

#include "platform/object.h"

namespace content {

inline constexpr const char* kRateDialogTemplate = "Rate Dialog";
inline constexpr int kRateDialogStars = 5;

// Registers the template (once) and answers it.
engine::Prefab RateDialogTemplate();

}  // namespace content
