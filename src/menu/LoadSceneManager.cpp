/*
 * Start schedules LoadScene after delay; LoadScene then loads sceneName.
 */
#include "menu/LoadSceneManager.h"

#include "platform/scenes.h"

void LoadSceneManager::Start() {
    Invoke("LoadScene", delay, [this] { LoadScene(); });
}

void LoadSceneManager::LoadScene() {
    engine::SceneManager::LoadScene(sceneName);
}
