#pragma once
// Scenes registered by name and build order; loading one replaces the current scene
// (objects kept with DontDestroyOnLoad stay).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The progress of a scene load started with LoadSceneAsync.
struct AsyncOperation {
    float progress = 0.0f;  // 0 .. 0.9 while loading, 1 when done
    bool isDone = false;
    bool allowSceneActivation = true;
};

namespace SceneManager {
// Registers a scene builder; scenes are numbered in the order they are registered.
void Register(std::string name, std::function<void()> build);
// Loads at the end of the current frame (at once when called outside a frame).
void LoadScene(std::string_view name);
void LoadScene(int buildIndex);
// Loads over a few frames, reporting progress; the switch waits for allowSceneActivation.
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
std::string GetActiveSceneName();
int GetActiveSceneBuildIndex();
int sceneCountInBuildSettings();
// The build index of a registered scene, or -1.
int BuildIndexOf(std::string_view name);
// Called after each scene load with the scene's name.
int AddSceneLoadedListener(std::function<void(const std::string&)> fn);
void RemoveSceneLoadedListener(int id);
}  // namespace SceneManager

}  // namespace engine
