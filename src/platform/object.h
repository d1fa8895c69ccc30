#pragma once
// Scene objects, transforms, components and the handles that refer to them.
//
// A GameObject has a name, a tag, a layer, an active flag, ordered children and a Transform,
// and carries components. Game code never keeps a raw pointer across frames: it keeps a
// Ref<T>, which reads empty once its target has been destroyed. Destroy takes effect at the
// end of the frame.

#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class Component;
class FieldTable;
class HandlerTable;
class Transform;
class Collider;
struct Collision;
struct PointerEventData;

// Base of everything a Ref can point at.
class Object {
public:
    virtual ~Object() = default;
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The owning handle's control block; empty once the object is gone.
    const std::weak_ptr<void>& LifeToken() const { return life_; }

    // This object's number for the run: unique among every object made since start-up and the
    // same for its whole life (never reused, never 0).
    int GetInstanceID() const { return instanceId_; }

private:
    friend class World;
    friend class GameObject;
    std::weak_ptr<void> life_;
    int instanceId_;
};

// ---- Calls from the frame into game code ----

// Logs what a call into game code threw, naming the kind of call (`where`, e.g. "Update") and
// the owner's object and type: once per owner and kind of call, so a component that throws every
// frame leaves one line. owner may be null (a listener of no one's).
void ReportException(std::string_view where, const Object* owner, std::exception_ptr error) noexcept;

// Runs fn, a call the engine makes into game code: whatever it throws is reported (above) and
// stops there, so the caller carries on with the rest of the frame. True when fn returned.
template <class Fn>
bool CallContained(std::string_view where, const Object* owner, Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        ReportException(where, owner, std::current_exception());
        return false;
    }
}

// A weak handle to an object or component: empty once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            life_ = target->LifeToken();
            ptr_ = target;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    // Two handles are equal when they name the same live target (or are both empty).
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<void> life_;
    T* ptr_ = nullptr;
};

// Base of all behaviour attached to a game object.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    // A disabled component gets no Update (its routines and scheduled calls go on).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Lifecycle, called by the engine in the frame order.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override one of these is left out of that step of the frame
    // after its first call (the empty base marks it), so idle components cost nothing; the same
    // goes for OnTriggerStay, sent in every step to both sides of every overlap.
    virtual void Update() { noUpdate_ = true; }
    virtual void FixedUpdate() { noFixedUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) { noTriggerStay_ = true; }
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnScroll(const PointerEventData&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    // False once the empty OnTriggerStay has been called: the component does not hear it.
    bool HearsTriggerStay() const { return !noTriggerStay_; }

    // The fields scene data fills (platform/fields.h), or null when it fills none.
    virtual const FieldTable* BindableFields() const { return nullptr; }
    // Adds the component's state to `out` for tools such as the state dump; a component that
    // adds nothing is left out of them.
    virtual void DescribeState(nlohmann::ordered_json& /*out*/) const {}

    // Scheduled calls by name, in scaled time. They run whether or not the component is
    // enabled or its object active, and are dropped when the component is destroyed.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;
    // As Invoke, in real time: it runs while the time scale is 0 (a paused game's dialogs).
    // Cancelled, and seen by IsInvoking, by name like the others.
    void InvokeRealtime(const std::string& name, float delay, std::function<void()> fn);

    // Resumable routines; refused (and logged) on an inactive object.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    Component() = default;

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;  // OnEnable has run and OnDisable has not
    bool awoken_ = false;
    bool started_ = false;
    bool queued_ = false;  // waiting for a deferred activation pass
    bool isTransform_ = false;
    int callSlot_[3] = {-1, -1, -1};  // index in the world's FixedUpdate, Update and LateUpdate lists
    bool noUpdate_ = false, noFixedUpdate_ = false, noLateUpdate_ = false;  // see Update()
    bool noTriggerStay_ = false;
};

// Position, rotation and scale, local to the parent; world values are derived.
class Transform final : public Component {
public:
    Transform();
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.Normalized();
        Touch();
    }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Touch();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    // Rotates by Euler degrees in local space (or world space when worldSpace).
    void Rotate(Vector3 euler, bool worldSpace = false);
    void Rotate(Vector3 axis, float degrees, bool worldSpace = false);
    void Translate(Vector3 delta, bool worldSpace = false);
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::up());

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

    Transform* parent() const { return parent_; }
    // Reparents; by default the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Children by index count every child, active or not, in the order they were added.
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view childName) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;
    Transform& root();
    const std::vector<Transform*>& children() const { return children_; }

    // Bumped on every change of this transform or an ancestor's (physics syncs on it).
    uint64_t version() const;
    // For the engine (physics): the transforms touched since the last call, each once (a touch
    // moves the descendants too), handed over in `out`. False when more were touched than could
    // be listed: then any transform may have changed.
    static bool TakeTouched(std::vector<Transform*>& out);
    // For the engine (physics): how many of this object's colliders the physics follows, so that a
    // moved subtree is looked up only where there are some.
    int physicsColliders() const { return physicsColliders_; }
    // The same for this object and everything below it, so that a moved subtree without any
    // is not walked at all.
    int physicsCollidersBelow() const { return physicsCollidersBelow_; }
    void CountPhysicsCollider(int change) const {
        physicsColliders_ += change;
        for (const Transform* t = this; t; t = t->parent_) t->physicsCollidersBelow_ += change;
    }

private:
    friend class World;
    void Touch();
    void ListTouch();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    uint64_t localVersion_ = 1;
    // The world position and rotation as last derived, good while version() is still
    // worldVersion_ (every change here or above gives a newer version).
    void DeriveWorld(uint64_t version) const;
    mutable uint64_t worldVersion_ = 0;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    bool touchListed_ = false;  // in the list TakeTouched hands over, at touchSlot_
    uint32_t touchSlot_ = 0;
    mutable int physicsColliders_ = 0;
    mutable int physicsCollidersBelow_ = 0;
    // Moves this subtree's count of followed colliders off the ancestors (-1) or onto them (+1).
    void CarryPhysicsColliders(int sign) const {
        if (physicsCollidersBelow_ == 0) return;
        for (const Transform* t = parent_; t; t = t->parent_)
            t->physicsCollidersBelow_ += sign * physicsCollidersBelow_;
    }
};

class GameObject final : public Object {
public:
    // Creates an active object at the origin in the current world (under parent when given).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // Marked for destruction at the end of this frame.
    bool destroying() const { return destroying_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return const_cast<Transform*>(&transform_);
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
            return nullptr;
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    GameObject();
    void Attach(std::shared_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : transform_.children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool tornDown_ = false;  // its components are destroyed; the object goes at the frame's end
    bool survivesLoad_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

// ---- Templates ----

// A named recipe that builds an object tree: it fills in the fresh root it is given.
using TemplateBuilder = std::function<void(GameObject& root)>;

struct TemplateDef {
    std::string name;
    TemplateBuilder build;
    bool active = true;  // whether copies start active
};

// A reference to a registered template (the scene's "prefab" fields).
class Prefab {
public:
    Prefab() = default;
    explicit Prefab(std::shared_ptr<const TemplateDef> def) : def_(std::move(def)) {}
    const std::string& name() const;
    explicit operator bool() const { return static_cast<bool>(def_); }
    const TemplateDef* def() const { return def_.get(); }
    bool operator==(const Prefab& o) const { return def_ == o.def_; }

private:
    std::shared_ptr<const TemplateDef> def_;
};

namespace Templates {
// Registers (or replaces) a template under its name.
Prefab Register(std::string name, TemplateBuilder build, bool active = true);
// The template of that name, or an empty Prefab.
Prefab Find(std::string_view name);
}  // namespace Templates

namespace Templates {
// Builds a throwaway copy of the template, inactive (no Awake, no physics), shows it to fn and
// destroys it at once: how code asks what a template is made of.
void Inspect(const Prefab& prefab, const std::function<void(GameObject& root)>& fn);
// Whether the template's root carries a component of type T.
template <class T>
bool HasComponent(const Prefab& prefab) {
    bool has = false;
    Inspect(prefab, [&](GameObject& root) { has = root.GetComponent<T>() != nullptr; });
    return has;
}
}  // namespace Templates

namespace Resources {
// "PrefabInstance/" + name looks the template up by name; nothing is read from disk.
Prefab Load(std::string_view path);
}  // namespace Resources

// Builds a copy of the template named after it with "(Clone)" appended. Awake and OnEnable of an
// active copy run inside the call; Start runs before its first Update.
GameObject& Instantiate(const Prefab& prefab, Vector3 position = {}, Quaternion rotation = {},
                        Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Transform* parent);

// Destroys at the end of the frame (or after delay seconds of scaled time).
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
// Keeps the object (a root) across scene loads.
void DontDestroyOnLoad(GameObject& object);

// Finds see objects marked for destruction until the end of the frame, as the game expects.
// The first active object with that tag, in creation order, or null.
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
// The first active object of that name, or null.
GameObject* FindByName(std::string_view name);
// Every object of the world, in creation order (inactive ones too).
const std::vector<GameObject*>& AllGameObjects();

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (GameObject* go : AllGameObjects()) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (auto* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}
// The world's components of one type (by dynamic type: `is` says which), in the order of their
// objects' creation and then of attaching, inactive ones too. The world keeps the list from the
// first time it is asked for, as components are attached and destroyed, so asking again reads
// the list, not every object.
using ComponentTypeTest = bool (*)(const Component&);
const std::vector<Component*>& ListedComponents(const std::type_info& type, ComponentTypeTest is);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ComponentTypeTest is = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    for (Component* c : ListedComponents(typeid(T), is)) {
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        out.push_back(dynamic_cast<T*>(c));
    }
    return out;
}

}  // namespace engine
