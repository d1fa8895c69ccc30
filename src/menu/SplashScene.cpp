#include "menu/SplashScene.h"

#include "menu/MenuKeys.h"
#include "menu/SaveSlots.h"
#include "platform/scenes.h"

using namespace engine;

void SplashScene::OnEnable() {
    StartRoutine(LoadNextScene(kSplashSeconds));
}

Routine SplashScene::LoadNextScene(float sec) {
    co_await Wait(sec);
    // A launch on an empty slot is no first launch while another slot holds a store: the
    // player picks in the menu.
    if (keys::Get(keys::firstactive) != 0 || menu::AnotherSlotHoldsAStore()) {
        SceneManager::LoadScene(sceneName);
    } else {
        SceneManager::LoadScene(gameplay);
        keys::Set(keys::firstactive, 1);
    }
}

void MySplashScene::OnEnable() {
    StartRoutine(LoadNextScene(SplashScene::kSplashSeconds));
}

Routine MySplashScene::LoadNextScene(float sec) {
    co_await Wait(sec);
    SceneManager::LoadScene(sceneName);
}
