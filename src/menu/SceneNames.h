#pragma once
// The names of the scenes the splash, the loaders and the menu hand over to.

namespace menu {
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kGamePlayScene = "GamePlay";
}  // namespace menu
