#pragma once
// The tags and physics layers the game tests and sets, in one place.

namespace tags {
inline constexpr const char* kUntagged = "Untagged";
inline constexpr const char* kPlayer = "Player";  // the player's body
inline constexpr const char* kNpc = "NPC";        // customers and cashier candidates
inline constexpr const char* kBox = "Box";        // delivery boxes
inline constexpr const char* kGround = "Ground";  // the floor, which furniture placement ignores
}  // namespace tags

namespace layers {
// Built into every world.
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;  // rays pass through it
inline constexpr int kUI = 5;             // the HUD's elements
// Everything the player's targeting ray may hit: each object on it carries InteractableObjects.
inline constexpr int kInteractable = 8;
inline constexpr const char* kInteractableName = "Interactable";
// Product objects, which the targeting ray looks through.
inline constexpr int kProduct = 9;
inline constexpr const char* kProductName = "Product";

// The mask bit of a layer.
constexpr int Bit(int layer) {
    return 1 << layer;
}
}  // namespace layers
