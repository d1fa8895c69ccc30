#pragma once
// The store scene built from a data folder in which one authored file is the input.

#include <string>

#include "FuzzSupport.h"
#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "engine/World.h"
#include "platform/scenes.h"

namespace fuzz {

// Writes the input over `file` of the data copy, builds "GamePlay" in a new world (no data
// folder: nothing stored) and plays a few frames of it.
inline int BuildStoreWith(const char* file, const uint8_t* data, size_t size) {
    WriteFile(DataCopy() + "/" + file, Text(data, size));
    {
        engine::World world;
        content::RegisterScenes();
        engine::SceneManager::LoadScene(content::kGamePlayScene);
        for (int i = 0; i < 3; ++i) world.Frame(1.0f / 30.0f);
        if (engine::SceneManager::GetActiveSceneName() != content::kGamePlayScene) Fail("the store scene did not load");
    }
    EndInput();
    return 0;
}

}  // namespace fuzz
