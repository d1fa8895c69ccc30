/*
 * Declares the per-world service behind SceneManager: the scene list, the active scene, the queue
 * of asynchronous loads and the listeners. A scene's build index is its position in the list, and
 * EndOfFrame moves the queue on.
 */
#pragma once

#include <map>
#include <vector>

#include "engine/World.h"
#include "platform/scenes.h"

namespace engine {

class SceneService final : public EngineService {
public:
    void Register(std::string name, std::function<void()> build);
    void Load(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex);
    int IndexOf(std::string_view name) const;
    const std::string& activeName() const { return activeName_; }
    int activeIndex() const { return activeIndex_; }
    int count() const { return static_cast<int>(scenes_.size()); }
    int AddListener(std::function<void(const std::string&)> fn);
    void RemoveListener(int id);

    void EndOfFrame() override;

    bool quitRequested = false;

private:
    void LoadNow(int buildIndex);
    struct Entry {
        std::string name;
        std::function<void()> build;
    };
    struct Pending {
        int index;
        std::shared_ptr<AsyncOperation> op;
        // Counts down only while this entry is at the front of the queue.
        int framesLeft;
    };
    std::vector<Entry> scenes_;
    std::string activeName_;
    // Stays -1 until the first scene is loaded.
    int activeIndex_ = -1;
    std::vector<Pending> pending_;
    std::map<int, std::function<void(const std::string&)>> listeners_;
    int nextListener_ = 1;
};

}  // namespace engine
