#pragma once
// The physics layers the store's content uses beyond the built-in ones.

namespace content {

// Everything the player's targeting ray may hit: each object on it carries InteractableObjects.
inline constexpr int kInteractableLayer = 8;
// Product objects, which the targeting ray looks through.
inline constexpr int kProductLayer = 9;

// Names the layers in the current world.
void NameLayers();

}  // namespace content
