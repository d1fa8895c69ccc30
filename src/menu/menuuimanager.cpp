#include "menu/menuuimanager.h"

#include <string>

#include "ads/MyAdsFunctions.h"
#include "game/SoundManager.h"
#include "menu/SceneNames.h"
#include "platform/application.h"
#include "platform/scenes.h"

using namespace engine;

void menuuimanager::Awake() {
    if (!instance) instance = this;
}

void menuuimanager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void menuuimanager::OnEnable() {
    // Without the facade the menu has no ads, and play works all the same.
    if (MyAdsFunctions* ads = MyAdsFunctions::instance.get()) {
        ads->ShowBannerAd();
        ads->HideNativeBannerAd();
        ads->ShowAppOpenAd();
    }
}

void menuuimanager::onplayclicked() {
    if (audioSource && soundManager) {
        audioSource->clip = soundManager->addButtonClickSound;
        audioSource->Play();
    }
    if (loading) loading->SetActive(true);
    StartRoutine(PlayAfterLoading());
}

Routine menuuimanager::PlayAfterLoading() {
    co_await Wait(kPlayDelay);
    goafterads();
}

void menuuimanager::goafterads() {
    SceneManager::LoadScene(menu::kGamePlayScene);
}

std::string menuuimanager::StorePage() {
    return "market://details?id=" + Application::identifier();
}

void menuuimanager::onrateclicked() {
    Application::OpenURL(StorePage());
}
