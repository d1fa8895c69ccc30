#pragma once
// Registers every scene of the game, in build order, with the world's scene manager.

namespace content {
// The scene the game starts in when none is asked for.
const char* FirstSceneName();
void RegisterScenes();
}  // namespace content
