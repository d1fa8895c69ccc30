#pragma once
// The key the scene flow keeps in the stored settings, in the one table of stored keys.

#include "platform/storedkeys.h"

namespace keys {

inline constexpr Key<int> firstactive{"firstactive", 0};  // the splash sent the player to the game once

inline const Declaration kMenuKeys{"the menu", {firstactive}};

}  // namespace keys
