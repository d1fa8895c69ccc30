#include "app/Launch.h"

#include <memory>

#include "menu/MenuKeys.h"
#include "menu/SceneNames.h"
#include "menu/SplashScene.h"
#include "menu/menuuimanager.h"
#include "platform/object.h"
#include "platform/scenes.h"

namespace app {

namespace {
constexpr const char* kSplashScene = "Splash";
}  // namespace

void PrepareLaunch(const std::string& startScene, bool quick) {
    namespace SceneManager = engine::SceneManager;
    const int splash = SceneManager::BuildIndexOf(kSplashScene);
    const int start = SceneManager::BuildIndexOf(startScene);
    // The splash sends a new player to the store once and remembers it; a run that starts past
    // the splash has had that first launch.
    if (splash >= 0 && start > splash && keys::Get(keys::firstactive) == 0) keys::Set(keys::firstactive, 1);
    if (!quick) return;
    // Only the launch is quick: once a scene past the menu has loaded, a menu the player goes
    // back to (the pause menu's way to the other stores) waits for a press like any other.
    auto launched = std::make_shared<bool>(false);
    SceneManager::AddSceneLoadedListener([launched](const std::string& scene) {
        if (*launched) return;
        if (scene == kSplashScene) {
            if (auto* s = engine::FindObjectOfType<SplashScene>()) {
                s->StopAllRoutines();
                s->StartRoutine(s->LoadNextScene(0.0f));
            }
        } else if (scene == menu::kMainMenuScene) {
            if (menuuimanager* m = menuuimanager::instance.get())
                m->Invoke("goafterads", 0.0f, [m] { m->goafterads(); });
        } else if (SceneManager::BuildIndexOf(scene) > SceneManager::BuildIndexOf(menu::kMainMenuScene)) {
            *launched = true;
        }
    });
}

}  // namespace app
