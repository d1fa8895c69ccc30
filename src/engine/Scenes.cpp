/*
 * Keeps an ordered list of named scenes, each a function that builds it, and swaps the world from
 * one to another. SceneManager's static calls find the current world's SceneService and forward to
 * it. Direct and asynchronous loads both end in LoadNow, which clears the world, builds the scene
 * and tells the listeners; inside a frame that work is put off to the frame's end. The Application
 * half passes pause and quit to live components and keeps the quit flag in the same service.
 */
#include "engine/Scenes.h"

#include "platform/application.h"
#include "platform/files.h"
#include "platform/log.h"

namespace engine {

namespace {
// Looked up anew at each call, so the static front follows whichever world is current. Null
// without a world or service, and callers then do nothing or return a default.
SceneService* Scenes() {
    World* w = World::Current();
    return w ? w->FindService<SceneService>() : nullptr;
}
constexpr int kAsyncLoadFrames = 3;
}  // namespace

// Registering a known name again replaces its builder but keeps its place, so build indices
// already handed out stay valid.
void SceneService::Register(std::string name, std::function<void()> build) {
    for (auto& e : scenes_)
        if (e.name == name) {
            e.build = std::move(build);
            return;
        }
    scenes_.push_back({std::move(name), std::move(build)});
}

int SceneService::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

void SceneService::Load(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= count()) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    // Needs a current world: the pointer is not checked. During a frame the swap waits, because
    // LoadNow would destroy objects the frame is still working on.
    World& w = *World::Current();
    if (w.inFrame())
        w.RequestAtEndOfFrame([this, buildIndex] { LoadNow(buildIndex); });
    else
        LoadNow(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneService::LoadAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (buildIndex < 0 || buildIndex >= count()) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        // A bad index gives an operation that is already done, so code waiting on it does not
        // hang.
        op->isDone = true;
        op->progress = 1.0f;
        return op;
    }
    pending_.push_back({buildIndex, op, kAsyncLoadFrames});
    return op;
}

// Only the front entry advances, so loads finish in the order asked for, and one held back by
// allowSceneActivation holds up those behind it.
void SceneService::EndOfFrame() {
    if (pending_.empty()) return;
    auto& p = pending_.front();
    if (p.framesLeft > 0) {
        --p.framesLeft;
        // With 3 frames the progress goes 0.3, 0.6, 0.9; the fourth call is the first that can
        // activate the scene.
        p.op->progress = 0.9f * (1.0f - static_cast<float>(p.framesLeft) / kAsyncLoadFrames);
        return;
    }
    if (!p.op->allowSceneActivation) return;
    // Copied before the erase, which would leave p dangling; the copy also keeps the operation
    // alive for the lambda.
    Pending done = p;
    pending_.erase(pending_.begin());
    World::Current()->RequestAtEndOfFrame([this, done] {
        LoadNow(done.index);
        done.op->progress = 1.0f;
        done.op->isDone = true;
    });
}

void SceneService::LoadNow(int buildIndex) {
    World& w = *World::Current();
    w.DestroyAllNow(true);
    // Name and index change before the builder runs, so a builder that asks for the active scene
    // gets the new one.
    activeName_ = scenes_[static_cast<size_t>(buildIndex)].name;
    activeIndex_ = buildIndex;
    w.BeginConstruction();
    if (scenes_[static_cast<size_t>(buildIndex)].build) scenes_[static_cast<size_t>(buildIndex)].build();
    w.EndConstruction();
    w.NotifySceneLoaded();
    // Iterates over a copy so that a listener may add or remove listeners; one removed during this
    // round is still called in it.
    auto listeners = listeners_;
    for (auto& entry : listeners) {
        auto& fn = entry.second;
        CallContained("a scene-loaded listener", nullptr, [&] { fn(activeName_); });
    }
}

int SceneService::AddListener(std::function<void(const std::string&)> fn) {
    listeners_[nextListener_] = std::move(fn);
    return nextListener_++;
}
void SceneService::RemoveListener(int id) {
    listeners_.erase(id);
}

// ---- static front ----

void SceneManager::Register(std::string name, std::function<void()> build) {
    if (auto* s = Scenes()) s->Register(std::move(name), std::move(build));
}
void SceneManager::LoadScene(std::string_view name) {
    auto* s = Scenes();
    if (!s) return;
    int i = s->IndexOf(name);
    if (i < 0) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return;
    }
    s->Load(i);
}
void SceneManager::LoadScene(int buildIndex) {
    if (auto* s = Scenes()) s->Load(buildIndex);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto* s = Scenes();
    // An unknown name arrives as index -1, which LoadAsync logs and answers with a finished
    // operation.
    return s ? s->LoadAsync(s->IndexOf(name)) : std::make_shared<AsyncOperation>();
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto* s = Scenes();
    return s ? s->LoadAsync(buildIndex) : std::make_shared<AsyncOperation>();
}
std::string SceneManager::GetActiveSceneName() {
    auto* s = Scenes();
    return s ? s->activeName() : std::string();
}
int SceneManager::GetActiveSceneBuildIndex() {
    auto* s = Scenes();
    return s ? s->activeIndex() : -1;
}
int SceneManager::sceneCountInBuildSettings() {
    auto* s = Scenes();
    return s ? s->count() : 0;
}
int SceneManager::BuildIndexOf(std::string_view name) {
    auto* s = Scenes();
    return s ? s->IndexOf(name) : -1;
}
int SceneManager::AddSceneLoadedListener(std::function<void(const std::string&)> fn) {
    auto* s = Scenes();
    // Real ids start at 1, so 0 means nothing was registered, and removing it does nothing.
    return s ? s->AddListener(std::move(fn)) : 0;
}
void SceneManager::RemoveSceneLoadedListener(int id) {
    if (auto* s = Scenes()) s->RemoveListener(id);
}

// ---- Application ----

void Application::Quit() {
    if (auto* s = Scenes()) s->quitRequested = true;
}
bool Application::QuitRequested() {
    auto* s = Scenes();
    return s && s->quitRequested;
}
namespace {
// Calls fn on every active, enabled component, on a copy of the lists (handlers may change them).
void ForEachLiveComponent(const std::function<void(Component&)>& fn) {
    World* w = World::Current();
    if (!w) return;
    auto objects = w->objects();
    for (GameObject* go : objects) {
        if (!go->activeInHierarchy()) continue;
        auto comps = go->components();
        // Checked just before each call, so a component that an earlier handler disabled is
        // skipped.
        for (auto& c : comps)
            if (c->isActiveAndEnabled()) fn(*c);
    }
}
}  // namespace

void Application::SendPause(bool paused) {
    ForEachLiveComponent(
        [paused](Component& c) { CallContained("OnApplicationPause", &c, [&] { c.OnApplicationPause(paused); }); });
    if (World* w = World::Current()) w->NotifyApplicationPause(paused);
}
void Application::SendQuit() {
    ForEachLiveComponent([](Component& c) { CallContained("OnApplicationQuit", &c, [&] { c.OnApplicationQuit(); }); });
}
std::string Application::persistentDataPath() {
    return Files::PersistentDataPath();
}
std::string Application::platform() {
    return "Desktop";
}
bool Application::isEditor() {
    return false;
}
std::string Application::productName() {
    return "Corner Shop";
}
std::string Application::identifier() {
    return "com.cornershop.game";
}
namespace {
std::string lastOpenedUrl;
}  // namespace
void Application::OpenURL(const std::string& url) {
    // The address is only remembered and logged here; no browser is started.
    lastOpenedUrl = url;
    Debug::Log("Application: opening " + url);
}
std::string Application::LastOpenedURL() {
    return lastOpenedUrl;
}

}  // namespace engine
