#pragma once
// The splash: after a fixed wait it loads the main menu, or the store itself on the very first
// launch, so that a new player starts in the tutorial. MySplashScene always loads its one scene.

#include <string>

#include "menu/SceneNames.h"
#include "platform/object.h"
#include "platform/routine.h"

class SplashScene : public engine::Component {
public:
    static constexpr float kSplashSeconds = 5.0f;  // game time

    std::string sceneName = menu::kMainMenuScene;  // every launch after the first
    std::string gameplay = menu::kGamePlayScene;   // the first launch

    void OnEnable() override;
    engine::Routine LoadNextScene(float sec);
};

class MySplashScene : public engine::Component {
public:
    std::string sceneName = menu::kMainMenuScene;

    void OnEnable() override;
    engine::Routine LoadNextScene(float sec);
};
