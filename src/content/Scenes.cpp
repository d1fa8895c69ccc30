#include "content/Scenes.h"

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

// A scene that only passes on to the next one.
std::function<void()> HandOffScene(const char* name, const char* next) {
    return [name, next] { engine::GameObject::Create(name).AddComponent<SceneHandOff>().sceneName = next; };
}
}  // namespace

void SceneHandOff::Start() {
    engine::SceneManager::LoadScene(sceneName);
}

const char* FirstSceneName() {
    return kConsentScene;
}

void RegisterScenes() {
    // Build order: the consent step hands over by build index, so the order matters.
    engine::SceneManager::Register(kConsentScene, HandOffScene("Consent Step", kSplashScene));
    engine::SceneManager::Register(kSplashScene, BuildSplashScene);
    engine::SceneManager::Register(kMenuScene, BuildMainMenuScene);
    engine::SceneManager::Register(kGamePlayScene, BuildStoreScene);
    engine::SceneManager::Register(kDemoSceneName, BuildDemoScene);
}

}  // namespace content
