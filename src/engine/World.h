#pragma once
// The engine runtime: one world holds the scene's objects, the frame loop and the services
// (physics, navigation, tweens, input, scenes, storage). Tests and front ends create one,
// step it, and tear it down; the game code reaches it only through the platform headers.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace engine {

struct WorldOptions {
    std::string dataDir;        // persistent data folder; empty = no stored settings or files
    uint64_t seed = 1;          // random generator seed
    std::string deviceProfile;  // device profile name; empty = this machine
};

// A service of the world with hooks into the frame order. Services are created by the world
// in a fixed order and called in that order at each hook.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void FixedStep(float /*dt*/) {}      // physics simulation, after FixedUpdate
    virtual void AfterFixedStep() {}             // trigger and collision callbacks
    virtual void AfterPhysics(float /*dt*/) {}   // once per frame after the physics steps
    virtual void DispatchInput() {}              // pointer, button and drag events
    virtual void AfterRoutines(float /*dt*/) {}  // tweens
    virtual void EndOfFrame() {}
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
    virtual void OnComponentDestroyed(Component& /*component*/) {}
    virtual void OnSceneLoaded() {}
    virtual void OnApplicationPause(bool /*paused*/) {}  // after the components heard it
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the static engine calls act on; null when none exists.
    static World* Current() { return current_; }

    const WorldOptions& options() const { return options_; }

    // Runs one frame of `realDelta` real seconds (scaled by Time::timeScale for game time).
    void Frame(float realDelta);
    // Runs frames of `step` real seconds until `seconds` of real time have passed.
    void Run(float seconds, float step = 1.0f / 60.0f);
    // Runs frames until pred is true or maxSeconds of real time have passed; true when pred held.
    bool RunUntil(const std::function<bool()>& pred, float maxSeconds, float step = 1.0f / 60.0f);

    // Objects ------------------------------------------------------------------------------
    GameObject& CreateObject(std::string name, Transform* parent);
    const std::vector<GameObject*>& objects() const { return objectList_; }
    // The components `is` picks (those of one type), kept from the first call for `type` on; see
    // ListedComponents in platform/object.h.
    const std::vector<Component*>& ComponentsOfType(const std::type_info& type, ComponentTypeTest is);
    void DestroyObject(GameObject* object, float delay);
    void DestroyComponent(Component* component, float delay);
    void MarkSurvivesLoad(GameObject& object);
    // Destroys every object now, survivors included (scene teardown, end of world).
    void DestroyAllNow(bool keepSurvivors);
    // Takes the object down at once, without waiting for the end of the frame.
    void DestroyImmediate(GameObject& object);

    // While building a scene or a template, Awake/OnEnable wait until the outermost build ends.
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();

    // Activation bookkeeping, called by GameObject and Component.
    void RefreshComponent(Component& c);
    void RefreshHierarchy(GameObject& root);
    void Attach(GameObject& object, std::shared_ptr<Component> c);

    // Scheduling ---------------------------------------------------------------------------
    // A call by name after delay seconds (then every rate seconds when rate > 0), in scaled time or,
    // when realtime, in real time.
    void Invoke(Component& owner, const std::string& name, float delay, float rate, std::function<void()> fn,
                bool realtime = false);
    void CancelInvoke(Component& owner, const std::string* name);
    bool IsInvoking(const Component& owner, const std::string* name) const;
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineHandle handle);
    void StopAllRoutines(const Component& owner);

    // Services -----------------------------------------------------------------------------
    template <class S>
    S& Service() {
        auto it = services_.find(std::type_index(typeid(S)));
        return *static_cast<S*>(it->second);
    }
    template <class S>
    S* FindService() {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second);
    }
    template <class S, class... Args>
    S& AddService(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *s;
        services_[std::type_index(typeid(S))] = s.get();
        serviceOrder_.push_back(std::move(s));
        return ref;
    }

    // For benchmarks: while set, each frame adds the seconds its physics steps (with their
    // callbacks) and the navigation's movement of the agents take to `stepSeconds`, the floor a
    // frame's own work is compared with.
    bool measureSteps = false;
    double stepSeconds = 0;

    // Frame counters used by the routines.
    uint64_t frame() const { return frame_; }
    double scaledTime() const { return scaledTime_; }
    double realTime() const { return realTime_; }
    // While held, game time stands still (every frame's scaled step is 0, whatever the time
    // scale); real time and what runs on it go on. A full-screen ad holds it, as a phone stops
    // the game under one. The time scale the game set is left as it is.
    void HoldGameTime(bool held) { gameTimeHeld_ = held; }
    bool gameTimeHeld() const { return gameTimeHeld_; }
    bool inFrame() const { return inFrame_; }

    // Scene loads requested during a frame happen at its end.
    void RequestAtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

    void NotifySceneLoaded() {
        for (auto& s : serviceOrder_) s->OnSceneLoaded();
    }
    void NotifyApplicationPause(bool paused) {
        for (auto& s : serviceOrder_) s->OnApplicationPause(paused);
    }

    // True the first time a kind of call (`where`) into that object's game code fails: each
    // failure is logged once, not every frame.
    bool FirstFailure(int instanceId, std::string_view where);

    // Called when the world is torn down (statics that must start clean).
    void OnTeardown(std::function<void()> fn) { teardown_.push_back(std::move(fn)); }

private:
    struct ScheduledCall {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string name;
        double due;
        double rate;    // <= 0: once
        bool realtime;  // due and rate in real time, not scaled
        uint64_t seq;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct RoutineEntry {
        Ref<Component> owner;
        const Component* ownerKey;
        uint64_t id;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };

    void Activate(Component& c);
    void Deactivate(Component& c);
    void RunStarts();
    void RunScheduledCalls();
    void RunRoutines();
    bool ResumeRoutine(RoutineEntry& e);  // false when it finished
    void FlushDestroyQueue();
    void ReleasePendingRemovals();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void CompactUpdateList();
    // The components a step of the frame calls: live ones that may have a callback of that kind.
    enum CallKind { kFixedCalls = 0, kUpdateCalls = 1, kLateCalls = 2 };
    struct CallList {
        std::vector<Component*> items;  // tombstoned with null
        size_t tombstones = 0;
    };
    void AddToCalls(Component& c, CallKind kind);
    void DropFromCalls(Component& c, CallKind kind);
    template <class Call>
    void RunCalls(CallKind kind, const char* what, bool Component::*none, Call call);
    void Unregister(GameObject& object);

    static inline World* current_ = nullptr;

    WorldOptions options_;
    std::vector<std::shared_ptr<GameObject>> owned_;  // parallel to objectList_
    std::vector<GameObject*> objectList_;
    CallList calls_[3];
    struct ComponentList {
        ComponentTypeTest is = nullptr;
        std::vector<Component*> members;
        bool sorted = true;
    };
    std::unordered_map<std::type_index, ComponentList> componentLists_;
    void ListComponent(Component& c);
    void UnlistComponent(const Component& c);
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> constructionQueue_;
    int constructionDepth_ = 0;

    std::vector<std::unique_ptr<ScheduledCall>> scheduled_;
    uint64_t scheduleSeq_ = 0;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    uint64_t routineSeq_ = 0;
    std::set<std::pair<int, std::string>> failuresLogged_;

    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> pendingRemoval_;
    std::vector<std::function<void()>> endOfFrame_;
    std::vector<std::function<void()>> teardown_;

    std::unordered_map<std::type_index, EngineService*> services_;
    std::vector<std::unique_ptr<EngineService>> serviceOrder_;

    uint64_t frame_ = 0;
    double scaledTime_ = 0;
    double realTime_ = 0;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
    bool gameTimeHeld_ = false;
};

}  // namespace engine
