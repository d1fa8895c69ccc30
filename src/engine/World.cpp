// The world: object ownership, activation, the frame order and the destroy queue.

#include "engine/World.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/Services.h"
#include "engine/Storage.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/storedkeys.h"
#include "platform/time.h"

namespace engine {

uint64_t CurrentFrameForRoutines() {
    return World::Current() ? World::Current()->frame() : 0;
}
double ScaledTimeForRoutines() {
    return World::Current() ? World::Current()->scaledTime() : 0;
}
double RealTimeForRoutines() {
    return World::Current() ? World::Current()->realTime() : 0;
}

// The body has ended (the coroutine goes to its final suspension); ResumeRoutine reports it.
void Routine::promise_type::unhandled_exception() noexcept {
    error = std::current_exception();
}

namespace {

constexpr std::string_view kRoutine = "routine";

// "Counter" for a game class, "Button" for engine::Button.
std::string TypeName(const Object& o) {
    const char* mangled = typeid(o).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    // The search for the last "::" starts at the first '<', so template arguments are not cut
    // into: engine::Box<a::B> becomes Box<a::B>, not B>.
    size_t cut = name.rfind("::", name.find('<'));
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

std::string ObjectName(const Object& o) {
    // A component never attached to an object has no name to give.
    if (o.LifeToken().expired()) return {};
    if (auto* c = dynamic_cast<const Component*>(&o)) return c->name();
    if (auto* g = dynamic_cast<const GameObject*>(&o)) return g->name;
    return {};
}

std::string What(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown";
    }
}

}  // namespace

// Logs the first failure of each owner and place and drops the repeats, so a component that throws
// in Update on each frame fills one line, and a second one if it also throws in LateUpdate. With
// no world there is no record to check, and each failure is logged. Nothing may escape from here:
// as the function is noexcept, an exception leaving it would end the program.
void ReportException(std::string_view where, const Object* owner, std::exception_ptr error) noexcept {
    try {
        std::string what = What(error);
        World* w = World::Current();
        // Without an owner the message tells one failure from another.
        if (w && !w->FirstFailure(owner ? owner->GetInstanceID() : 0,
                                  owner ? std::string(where) : std::string(where) + what))
            return;
        std::string line;
        if (where == kRoutine) {
            // A routine's line keeps the wording the game's logs have always had.
            line = "Exception is: " + what;
            if (owner) line += " (in a routine of '" + ObjectName(*owner) + "' (" + TypeName(*owner) + "))";
        } else {
            line = "Exception in " + std::string(where);
            if (owner) line += " of '" + ObjectName(*owner) + "' (" + TypeName(*owner) + ")";
            line += ": " + what;
        }
        Debug::LogError(line);
    } catch (...) {
        // Out of memory while reporting: the frame still carries on.
    }
}

bool World::FirstFailure(int instanceId, std::string_view where) {
    return failuresLogged_.emplace(instanceId, std::string(where)).second;
}

World::World(WorldOptions options) : options_(std::move(options)) {
    if (current_) {
        Debug::LogError("a second world was created while one exists; the first is replaced");
    }
    current_ = this;
    Time::deltaTime = 0;
    Time::unscaledDeltaTime = 0;
    Time::timeScale = 1;
    Time::fixedDeltaTime = 0.02f;
    Time::time = 0;
    Time::unscaledTime = 0;
    Time::realtimeSinceStartup = 0;
    Time::frameCount = 0;
    Random::InitState(options_.seed);
    Debug::ClearRecorded();
    keys::ReportProblems();  // a stored key declared twice, or with two kinds
    OpenStorage(options_.dataDir);
    AddEngineServices(*this);
}

World::~World() {
    // Objects go first, while the services still exist, because DestroyComponentNow and DestroyNow
    // report to each service and OnDestroy handlers may use them.
    DestroyAllNow(false);
    for (auto& fn : teardown_) fn();
    // Services go in reverse order of creation (storage last).
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    services_.clear();
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    CloseStorage();
    if (current_ == this) current_ = nullptr;
}

// ---- Objects ----

GameObject& World::CreateObject(std::string name, Transform* parent) {
    std::shared_ptr<GameObject> sp(new GameObject());
    GameObject& go = *sp;
    go.name = std::move(name);
    go.life_ = sp;
    // The transform is a member of the object, so its life token shares the object's ownership
    // count: handles to the transform expire together with the object.
    go.transform_.life_ = std::shared_ptr<void>(sp, &go.transform_);
    go.transform_.owner_ = &go;
    owned_.push_back(sp);
    objectList_.push_back(&go);
    if (parent) go.transform_.SetParent(parent, false);
    return go;
}

void World::Attach(GameObject& object, std::shared_ptr<Component> c) {
    c->owner_ = &object;
    c->life_ = c;
    Component& ref = *c;
    object.components_.push_back(std::move(c));
    ListComponent(ref);
    RefreshComponent(ref);
}

const std::vector<Component*>& World::ComponentsOfType(const std::type_info& type, ComponentTypeTest is) {
    auto [it, added] = componentLists_.try_emplace(std::type_index(type));
    ComponentList& list = it->second;
    if (added) {
        list.is = is;
        for (GameObject* go : objectList_)
            for (auto& c : go->components_)
                if (is(*c)) list.members.push_back(c.get());
    } else if (!list.sorted) {
        // Objects in the order they were made (their ids), components in attaching order.
        std::stable_sort(list.members.begin(), list.members.end(), [](const Component* a, const Component* b) {
            return a->gameObject().GetInstanceID() < b->gameObject().GetInstanceID();
        });
        list.sorted = true;
    }
    return list.members;
}

void World::ListComponent(Component& c) {
    for (auto& [type, list] : componentLists_) {
        if (!list.is(c)) continue;
        if (!list.members.empty() && list.members.back()->gameObject().GetInstanceID() > c.gameObject().GetInstanceID())
            list.sorted = false;
        list.members.push_back(&c);
    }
}

void World::UnlistComponent(const Component& c) {
    for (auto& [type, list] : componentLists_) {
        auto it = std::find(list.members.begin(), list.members.end(), &c);
        if (it != list.members.end()) list.members.erase(it);
    }
}

// The object's own flag is settled before its children are visited, since each child reads
// activeInHierarchy_ from its parent. A child that is active itself under an inactive parent stays
// inactive in the hierarchy.
void World::RefreshHierarchy(GameObject& node) {
    Transform* parent = node.transform_.parent();
    bool parentActive = !parent || parent->gameObject().activeInHierarchy_;
    node.activeInHierarchy_ = node.activeSelf_ && parentActive;
    // Components may add or remove siblings in their callbacks: walk a copy.
    auto comps = node.components_;
    for (auto& c : comps) RefreshComponent(*c);
    auto children = node.transform_.children();
    for (Transform* child : children) RefreshHierarchy(child->gameObject());
}

// Brings a component's callbacks in line with the state of its object; it acts only on
// differences, so a repeated call with nothing changed fires no callback. Awake needs an active
// object but not an enabled component, while OnEnable needs both.
void World::RefreshComponent(Component& c) {
    if (c.isTransform_) return;
    if (constructionDepth_ > 0) {
        if (!c.queued_) {
            c.queued_ = true;
            constructionQueue_.emplace_back(&c);
        }
        return;
    }
    GameObject& go = *c.owner_;
    // Routines stop when the object goes inactive; disabling the component alone leaves them
    // running.
    if (!go.activeInHierarchy_) StopAllRoutines(c);
    if (go.activeInHierarchy_ && !c.awoken_) {
        c.awoken_ = true;
        CallContained("Awake", &c, [&c] { c.Awake(); });
    }
    // Computed after Awake, because Awake may have switched the object or the component off.
    bool want = go.activeInHierarchy_ && c.enabled_;
    if (want && !c.live_)
        Activate(c);
    else if (!want && c.live_)
        Deactivate(c);
}

// live_ is set before OnEnable, so a refresh triggered from inside it does not activate the
// component twice. Callback kinds found empty earlier are not listed again. pendingStart_ may hold
// the component twice after a quick off and on, which RunStarts sorts out through started_.
void World::Activate(Component& c) {
    c.live_ = true;
    if (!c.noFixedUpdate_) AddToCalls(c, kFixedCalls);
    if (!c.noUpdate_) AddToCalls(c, kUpdateCalls);
    if (!c.noLateUpdate_) AddToCalls(c, kLateCalls);
    if (!c.started_) pendingStart_.emplace_back(&c);
    CallContained("OnEnable", &c, [&c] { c.OnEnable(); });
}

// The lists are left before OnDisable runs, so no Update follows it until the next activation,
// even when the component is switched off in the middle of a pass.
void World::Deactivate(Component& c) {
    c.live_ = false;
    for (CallKind kind : {kFixedCalls, kUpdateCalls, kLateCalls}) DropFromCalls(c, kind);
    CallContained("OnDisable", &c, [&c] { c.OnDisable(); });
}

// Constructions may nest; only the end of the outermost one releases the queue. queued_ is cleared
// before the refresh, so a construction begun inside a callback can queue the component again.
void World::EndConstruction() {
    if (--constructionDepth_ > 0) return;
    while (!constructionQueue_.empty()) {
        auto queue = std::move(constructionQueue_);
        constructionQueue_.clear();
        for (auto& ref : queue) {
            if (Component* c = ref.get()) {
                c->queued_ = false;
                RefreshComponent(*c);
            }
        }
    }
}

void World::MarkSurvivesLoad(GameObject& object) {
    object.survivesLoad_ = true;
}

// A delayed destroy leaves destroying_ unset and counts scaled time, so it does not come due while
// game time is held; a direct one that follows still takes effect.
void World::DestroyObject(GameObject* object, float delay) {
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<GameObject>(object), {}, scaledTime_ + delay});
        return;
    }
    if (object->destroying_) return;
    object->destroying_ = true;
    // Outside a frame (scene set-up, tests between frames) it waits for the next frame's end.
    destroyQueue_.emplace_back(object);
}

void World::DestroyComponent(Component* component, float delay) {
    if (component->isTransform_) {
        Debug::LogError("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    if (delay > 0) {
        delayedDestroys_.push_back({{}, Ref<Component>(component), scaledTime_ + delay});
        return;
    }
    destroyComponentQueue_.emplace_back(component);
}

// OnDisable comes first, then routines and scheduled calls are ended, and only then does OnDestroy
// run. A component that was never awake gets no OnDestroy. Removing the component from its owner's
// list is left to the caller.
void World::DestroyComponentNow(Component& c) {
    if (c.live_) Deactivate(c);
    StopAllRoutines(c);
    CancelInvoke(c, nullptr);
    if (c.awoken_) CallContained("OnDestroy", &c, [&c] { c.OnDestroy(); });
    for (auto& s : serviceOrder_) s->OnComponentDestroyed(c);
}

void World::DestroyNow(GameObject& root) {
    if (root.tornDown_) return;
    // Collect the subtree first: callbacks below may reparent or create objects.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (go->tornDown_) continue;
        subtree.push_back(go);
        go->destroying_ = true;
        go->tornDown_ = true;
        // Pushed in reverse, so the first child is popped first: a root with children A and B is
        // torn down as root, A with everything below it, then B.
        auto& ch = go->transform_.children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* go : subtree) {
        auto comps = go->components_;
        for (auto& c : comps) DestroyComponentNow(*c);
    }
    // Services hear of the objects after the component callbacks of the whole subtree, and memory
    // is released later still, in ReleasePendingRemovals; the raw pointers held here stay valid
    // until then.
    for (GameObject* go : subtree)
        for (auto& s : serviceOrder_) s->OnObjectDestroyed(*go);
    if (Transform* p = root.transform_.parent()) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform_), siblings.end());
        root.transform_.CarryPhysicsColliders(-1);
        root.transform_.parent_ = nullptr;
    }
    for (GameObject* go : subtree) pendingRemoval_.push_back(go);
}

void World::FlushDestroyQueue() {
    // Delayed destroys that are due join this frame's queue.
    if (!delayedDestroys_.empty()) {
        auto pending = std::move(delayedDestroys_);
        delayedDestroys_.clear();
        for (auto& d : pending) {
            if (d.due > scaledTime_) {
                delayedDestroys_.push_back(std::move(d));
                continue;
            }
            if (GameObject* go = d.object.get()) DestroyObject(go, 0);
            if (Component* c = d.component.get()) DestroyComponent(c, 0);
        }
    }
    // OnDestroy may destroy more: loop until quiet.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        auto comps = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject& owner = *c->owner_;
            DestroyComponentNow(*c);
            UnlistComponent(*c);
            auto& list = owner.components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objs)
            if (GameObject* go = ref.get()) {
                DestroyNow(*go);
            }
    }
    ReleasePendingRemovals();
}

void World::ReleasePendingRemovals() {
    if (pendingRemoval_.empty()) return;
    std::sort(pendingRemoval_.begin(), pendingRemoval_.end());
    pendingRemoval_.erase(std::unique(pendingRemoval_.begin(), pendingRemoval_.end()), pendingRemoval_.end());
    auto removing = [&](GameObject* go) {
        return std::binary_search(pendingRemoval_.begin(), pendingRemoval_.end(), go);
    };
    objectList_.erase(std::remove_if(objectList_.begin(), objectList_.end(), removing), objectList_.end());
    if (!componentLists_.empty())
        for (auto& [type, list] : componentLists_)
            std::erase_if(list.members, [&](const Component* c) { return removing(&c->gameObject()); });
    auto it = std::stable_partition(owned_.begin(), owned_.end(), [&](auto& p) { return !removing(p.get()); });
    std::vector<std::shared_ptr<GameObject>> dying(std::make_move_iterator(it), std::make_move_iterator(owned_.end()));
    owned_.erase(it, owned_.end());
    pendingRemoval_.clear();
    dying.clear();  // Refs to them read empty from here on
}

void World::DestroyImmediate(GameObject& object) {
    DestroyNow(object);
    ReleasePendingRemovals();
}

// Only roots are queued, as DestroyNow takes their children along. With keepSurvivors set, marked
// roots stay with their whole subtree, and new objects made by handlers are left alone; without it
// the loop runs until the object list is empty.
void World::DestroyAllNow(bool keepSurvivors) {
    std::vector<GameObject*> roots;
    for (GameObject* go : objectList_)
        if (!go->transform_.parent() && !(keepSurvivors && go->survivesLoad_)) roots.push_back(go);
    for (GameObject* go : roots) {
        go->destroying_ = true;
        destroyQueue_.emplace_back(go);
    }
    FlushDestroyQueue();
    if (!keepSurvivors) {
        // Objects created by OnDestroy handlers during teardown go too.
        while (!objectList_.empty()) {
            for (GameObject* go : objectList_)
                if (!go->transform_.parent()) destroyQueue_.emplace_back(go);
            FlushDestroyQueue();
        }
    }
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](auto& r) { return !r; }),
                        pendingStart_.end());
    CompactUpdateList();
}

void World::AddToCalls(Component& c, CallKind kind) {
    CallList& list = calls_[kind];
    c.callSlot_[kind] = static_cast<int>(list.items.size());
    list.items.push_back(&c);
}

// Leaves a null in place instead of erasing, because RunCalls walks the list by index and a shift
// would make it skip a component. A slot below 0 means not listed.
void World::DropFromCalls(Component& c, CallKind kind) {
    int& slot = c.callSlot_[kind];
    if (slot < 0) return;
    calls_[kind].items[static_cast<size_t>(slot)] = nullptr;
    ++calls_[kind].tombstones;
    slot = -1;
}

// Closes the gaps and renumbers the slots: A, null, B becomes A, B, and B's slot goes from 2 to 1.
// It must not run while RunCalls is walking a list.
void World::CompactUpdateList() {
    for (int kind = 0; kind < 3; ++kind) {
        CallList& list = calls_[kind];
        if (list.tombstones == 0) continue;
        size_t out = 0;
        for (Component* c : list.items)
            if (c) {
                c->callSlot_[kind] = static_cast<int>(out);
                list.items[out++] = c;
            }
        list.items.resize(out);
        list.tombstones = 0;
    }
}

// Calls one kind of callback on every started component of its list; a component whose call
// reached the empty base leaves the list for good.
template <class Call>
void World::RunCalls(CallKind kind, const char* what, bool Component::*none, Call call) {
    // The length is fixed up front, so components activated during the pass wait for the next one.
    // Elements are read by index, as an addition may reallocate the list.
    const size_t n = calls_[kind].items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = calls_[kind].items[i];
        // Before Start has run a component gets none of these calls, which matters for
        // FixedUpdate, as physics comes before RunStarts in a frame.
        if (!c || !c->started_) continue;
        CallContained(what, c, [&] { call(*c); });
        // The call may have destroyed or deactivated it: read the list again.
        if (calls_[kind].items[i] == c && c->*none) DropFromCalls(*c, kind);
    }
}

// ---- The frame ----

void World::RunStarts() {
    // Components activated by a Start are started in the same frame, in the next batch. One that
    // was disabled again keeps started_ false and is queued anew when it next activates.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (c && c->live_ && !c->started_) {
                c->started_ = true;
                CallContained("Start", c, [c] { c->Start(); });
            }
        }
    }
}

void World::Frame(float realDelta) {
    World* previous = current_;
    current_ = this;
    inFrame_ = true;
    ++frame_;
    // A long hitch is not allowed to run the simulation away.
    realDelta = std::clamp(realDelta, 0.0f, 1.0f / 3.0f);
    float scaled = gameTimeHeld_ ? 0.0f : realDelta * Time::timeScale;
    realTime_ += realDelta;
    scaledTime_ += scaled;
    Time::frameCount = frame_;
    Time::unscaledDeltaTime = realDelta;
    Time::deltaTime = scaled;
    Time::time = static_cast<float>(scaledTime_);
    Time::unscaledTime = static_cast<float>(realTime_);
    Time::realtimeSinceStartup = static_cast<float>(realTime_);

    // 1. Physics steps for the scaled time gathered.
    const auto stepsStart = measureSteps ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    fixedAccumulator_ += scaled;
    const double fixed = Time::fixedDeltaTime;
    while (fixed > 0 && fixedAccumulator_ + 1e-7 >= fixed) {
        fixedAccumulator_ -= fixed;
        Time::deltaTime = Time::fixedDeltaTime;
        RunCalls(kFixedCalls, "FixedUpdate", &Component::noFixedUpdate_, [](Component& c) { c.FixedUpdate(); });
        for (auto& s : serviceOrder_) s->FixedStep(Time::fixedDeltaTime);
        for (auto& s : serviceOrder_) s->AfterFixedStep();
    }
    Time::deltaTime = scaled;
    for (auto& s : serviceOrder_) s->AfterPhysics(scaled);
    if (measureSteps)
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - stepsStart).count();

    // 2. Input events.
    for (auto& s : serviceOrder_) s->DispatchInput();

    // 3. Start, then Update.
    RunStarts();
    RunCalls(kUpdateCalls, "Update", &Component::noUpdate_, [](Component& c) { c.Update(); });

    // 4. Scheduled calls, routines, tweens.
    RunScheduledCalls();
    RunRoutines();
    for (auto& s : serviceOrder_) s->AfterRoutines(scaled);

    // 5. LateUpdate, then the destroy queue.
    RunCalls(kLateCalls, "LateUpdate", &Component::noLateUpdate_, [](Component& c) { c.LateUpdate(); });
    FlushDestroyQueue();
    for (auto& s : serviceOrder_) s->EndOfFrame();
    while (!endOfFrame_.empty()) {
        auto fns = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& fn : fns) CallContained("end-of-frame call", nullptr, fn);
        FlushDestroyQueue();
    }
    storage::RetryWaitingSettings();
    CompactUpdateList();
    inFrame_ = false;
    current_ = previous ? previous : this;
}

void World::Run(float seconds, float step) {
    double done = 0;
    while (done + 1e-9 < seconds) {
        Frame(step);
        done += step;
    }
}

bool World::RunUntil(const std::function<bool()>& pred, float maxSeconds, float step) {
    double done = 0;
    if (pred()) return true;
    while (done + 1e-9 < maxSeconds) {
        Frame(step);
        done += step;
        if (pred()) return true;
    }
    return false;
}

// ---- Scheduled calls ----

void World::Invoke(Component& owner, const std::string& name, float delay, float rate, std::function<void()> fn,
                   bool realtime) {
    auto call = std::make_unique<ScheduledCall>();
    call->owner = Ref<Component>(&owner);
    call->ownerKey = &owner;
    call->name = name;
    call->due = (realtime ? realTime_ : scaledTime_) + std::max(0.0f, delay);
    call->rate = rate;
    call->realtime = realtime;
    call->seq = ++scheduleSeq_;
    call->fn = std::move(fn);
    scheduled_.push_back(std::move(call));
}

// Only marks the calls, since RunScheduledCalls may be holding pointers to them and frees them at
// its end. The address alone is not proof of ownership, as a new component can reuse it, so the
// handle must also be live. A null name matches every call of the owner.
void World::CancelInvoke(Component& owner, const std::string* name) {
    for (auto& c : scheduled_)
        if (c->ownerKey == &owner && c->owner && (!name || c->name == *name)) c->cancelled = true;
}

bool World::IsInvoking(const Component& owner, const std::string* name) const {
    for (auto& c : scheduled_)
        if (!c->cancelled && c->ownerKey == &owner && c->owner && (!name || c->name == *name)) return true;
    return false;
}

void World::RunScheduledCalls() {
    if (scheduled_.empty()) return;
    auto now = [this](const ScheduledCall* c) { return c->realtime ? realTime_ : scaledTime_; };
    // Gathered before the first call runs, so calls scheduled meanwhile wait for the next frame;
    // the pointers survive growth of the list because it holds unique_ptrs.
    std::vector<ScheduledCall*> due;
    for (auto& c : scheduled_)
        if (!c->cancelled && c->due <= now(c.get())) due.push_back(c.get());
    // The longest overdue first (by its own clock), then in the order they were made.
    std::sort(due.begin(), due.end(), [&](auto* a, auto* b) {
        // Due time minus now is zero or negative, so the smaller value is the more overdue: at
        // time 2, calls due at 1.0 and 1.5 give -1.0 and -0.5, and the first goes first.
        double lateA = a->due - now(a), lateB = b->due - now(b);
        return lateA != lateB ? lateA < lateB : a->seq < b->seq;
    });
    for (ScheduledCall* call : due) {
        if (call->cancelled) continue;
        if (!call->owner) {
            call->cancelled = true;
            continue;
        }
        if (call->rate > 0) {
            // Counted from the due time, not from now, so the rhythm does not drift: due at 2.0
            // with a rate of 0.5 and run at 2.1, it comes next at 2.5. It runs once a frame at
            // most.
            call->due += call->rate;
            auto fn = call->fn;  // the call may cancel (and so free) itself
            CallContained("Invoke", call->owner.get(), fn);
        } else {
            call->cancelled = true;
            auto fn = std::move(call->fn);
            CallContained("Invoke", call->owner.get(), fn);
        }
    }
    scheduled_.erase(
        std::remove_if(scheduled_.begin(), scheduled_.end(), [](auto& c) { return c->cancelled || !c->owner; }),
        scheduled_.end());
}

// ---- Routines ----

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    if (!routine) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + owner.name() + "' is inactive!");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = Ref<Component>(&owner);
    entry->ownerKey = &owner;
    entry->id = ++routineSeq_;
    entry->handle = routine.Release();
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    RoutineHandle handle{e.id};
    ResumeRoutine(e);
    return handle;
}

// Runs the body to its next wait and returns false once the routine is over. A stop that arrives
// while running only sets stopped, because a coroutine must not be destroyed while it executes;
// its handle is destroyed here afterwards.
bool World::ResumeRoutine(RoutineEntry& e) {
    e.running = true;
    e.handle.promise().until = nullptr;
    // A body that throws has ended; what it threw is reported against its owner.
    CallContained(kRoutine, e.owner.get(), [&] {
        e.handle.resume();
        if (auto error = std::exchange(e.handle.promise().error, nullptr)) std::rethrow_exception(error);
    });
    e.running = false;
    if (e.stopped || e.handle.done()) {
        e.stopped = true;
        e.handle.destroy();
        e.handle = {};
        return false;
    }
    return true;
}

void World::StopRoutine(Component& owner, RoutineHandle handle) {
    for (auto& e : routines_) {
        if (e->ownerKey != &owner || e->id != handle.id || e->stopped) continue;
        e->stopped = true;
        if (!e->running && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    }
}

// A suspended routine is destroyed at once, which runs the destructors of its locals; a running
// one is left to ResumeRoutine. Entries stay in the list until RunRoutines removes them.
void World::StopAllRoutines(const Component& owner) {
    for (auto& e : routines_) {
        if (e->ownerKey != &owner || e->stopped) continue;
        e->stopped = true;
        if (!e->running && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    }
}

void World::RunRoutines() {
    // Routines started during the pass have already run their first stretch and are not visited
    // until the next frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped) continue;
        if (!e.owner) {
            e.stopped = true;
            e.handle.destroy();
            e.handle = {};
            continue;
        }
        auto& p = e.handle.promise();
        bool ready = false;
        switch (p.waitKind) {
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::NextFrame:
                ready = frame_ > p.suspendedFrame;
                break;
            case WaitKind::Scaled:
                // A routine that suspended during this frame waits for the next, even when its
                // time is already up.
                ready = frame_ > p.suspendedFrame && scaledTime_ + 1e-9 >= p.resumeAt;
                break;
            case WaitKind::Realtime:
                ready = frame_ > p.suspendedFrame && realTime_ + 1e-9 >= p.resumeAt;
                break;
            case WaitKind::Until: {
                if (frame_ <= p.suspendedFrame) break;
                // Running while the condition is asked: it may stop this routine.
                e.running = true;
                bool asked =
                    CallContained(kRoutine, e.owner.get(), [&] { ready = !p.until || !*p.until || (*p.until)(); });
                e.running = false;
                if (!asked || e.stopped) {
                    // A condition that throws ends its routine, as a throwing body does.
                    e.stopped = true;
                    e.handle.destroy();
                    e.handle = {};
                    continue;
                }
                break;
            }
        }
        if (ready) ResumeRoutine(e);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](auto& e) { return e->stopped && !e->running && !e->handle; }),
                    routines_.end());
}

}  // namespace engine
