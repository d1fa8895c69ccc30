#pragma once
// The splash and main-menu scenes, their texts and click sound as authored in data/menu.json.

namespace content {

inline constexpr const char* kMenuFile = "menu.json";

// The splash screen: a title card whose SplashScene chooses the next scene.
void BuildSplashScene();
// The main menu: the title, the play button ("PlayButton") into the store, the rate button and
// the loading overlay the play button shows.
void BuildMainMenuScene();

}  // namespace content
