#include "content/Scenes.h"

#include "content/DemoScene.h"
#include "platform/scenes.h"

namespace content {

const char* FirstSceneName() { return kDemoSceneName; }

void RegisterScenes() { engine::SceneManager::Register(kDemoSceneName, BuildDemoScene); }

}  // namespace content
