#pragma once
// A timed hand-over: loads its scene a while after it starts.

#include <string>

#include "menu/SceneNames.h"
#include "platform/object.h"

class LoadSceneManager : public engine::Component {
public:
    float delay = 3.0f;  // game time
    std::string sceneName = menu::kMainMenuScene;

    void Start() override;
    void LoadScene();
};
