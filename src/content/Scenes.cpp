#include "content/Scenes.h"

#include "ads/MyAdsFunctions.h"
#include "ads/SummitAppTracking.h"
#include "content/DemoScene.h"
#include "content/MenuScene.h"
#include "content/SceneHandOff.h"
#include "content/StoreScene.h"
#include "platform/object.h"
#include "platform/scenes.h"

namespace content {

namespace {
constexpr const char* kConsentScene = "Consent";
constexpr const char* kSplashScene = "Splash";
constexpr const char* kMenuScene = "MainMenu";

}  // namespace

void SceneHandOff::Start() {
    engine::SceneManager::LoadScene(sceneName);
}

const char* FirstSceneName() {
    return kConsentScene;
}

void RegisterScenes() {
    // Build order: the consent step hands over by build index, so the order matters.
    // The consent step asks on the first run, then moves on to the next scene in build order. A
    // run without the ad layer has nothing to ask consent for and passes straight on.
    engine::SceneManager::Register(kConsentScene, [] {
        auto& step = engine::GameObject::Create("Consent Step");
        if (MyAdsFunctions::instance)
            step.AddComponent<SummitAppTracking>();
        else
            step.AddComponent<SceneHandOff>().sceneName = kSplashScene;
    });
    engine::SceneManager::Register(kSplashScene, BuildSplashScene);
    engine::SceneManager::Register(kMenuScene, BuildMainMenuScene);
    engine::SceneManager::Register(kGamePlayScene, BuildStoreScene);
    engine::SceneManager::Register(kDemoSceneName, BuildDemoScene);
}

}  // namespace content
