#pragma once
// A world with the authored store loaded for normal play (the tutorial done), and the time scale
// put back afterwards: the pause menu and the pad stop and restart the game's time.

#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/PauseMenu.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "support/TestWorld.h"

namespace testing_support {

class StoreTest : public WorldTest {
protected:
    void TearDown() override {
        world.reset();
        engine::Time::timeScale = 1.0f;
    }
    // Loads the store and runs `frames` frames; answers its pause menu.
    PauseMenu* LoadStore(int frames = 1) {
        engine::Settings::SetInt("tutsDone", 1);
        content::RegisterScenes();
        engine::SceneManager::LoadScene(content::kGamePlayScene);
        for (int i = 0; i < frames; ++i) Frame();
        return PauseMenu::instance.get();
    }
};

}  // namespace testing_support
