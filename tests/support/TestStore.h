#pragma once
// A world with the authored store loaded for normal play (the tutorial done), and the time scale
// put back afterwards: the pause menu and the pad stop and restart the game's time.

#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/PauseMenu.h"
#include "game/StoredKeys.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "support/TestWorld.h"

namespace testing_support {

// A store past its tutorial: a returning player's, whose next start is normal play (no intro
// videos, no tutorial emptying the store).
inline void PastTheTutorial() {
    keys::Set(keys::tutsDone, 1);
}

class StoreTest : public WorldTest {
protected:
    void TearDown() override {
        world.reset();
        engine::Time::timeScale = 1.0f;
    }
    // Starts the authored store on what the data folder holds and runs `frames` frames.
    void StartStore(int frames = 1) {
        content::RegisterScenes();
        engine::SceneManager::LoadScene(content::kGamePlayScene);
        for (int i = 0; i < frames; ++i) Frame();
    }
    // The store past its tutorial, started; answers its pause menu.
    PauseMenu* LoadStore(int frames = 1) {
        PastTheTutorial();
        StartStore(frames);
        return PauseMenu::instance.get();
    }
};

}  // namespace testing_support
