#pragma once
// The store's content names the game's own physics layers in each world it builds.

#include "game/Tags.h"

namespace content {

// Names the layers in the current world.
void NameLayers();

}  // namespace content
