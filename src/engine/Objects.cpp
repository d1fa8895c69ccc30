// Game objects, components and transforms: the parts that do not need the frame loop.

#include <algorithm>
#include <atomic>

#include "engine/World.h"
#include "platform/log.h"

namespace engine {

namespace {
// Implements transforms, which store local values and derive world ones through their parents, and
// the calls of components and game objects that pass on to the current World. The setters go
// through Touch, which stamps the transform from one shared counter and lists it for TakeTouched;
// the newest stamp along the parent chain tells whether the cached world position and rotation
// still hold. Calls that go through RequireWorld abort without a world, while enabling, activating
// and reparenting also work without one.
std::atomic<uint64_t> gTransformVersion{1};
std::atomic<int> gLastInstanceId{0};

// The transforms touched since Transform::TakeTouched last ran, each once, up to a bound (a world
// without physics never takes them). Never freed: transforms leave it as they are destroyed.
constexpr size_t kMaxTouched = 4096;
std::vector<Transform*>& gTouched = *new std::vector<Transform*>();
// Set when a touch found the list full; TakeTouched then returns false, so its caller knows that
// the list lacks some changes.
bool gTouchedIncomplete = false;

World& RequireWorld() {
    World* w = World::Current();
    if (!w) {
        // Engine calls without a world are programming errors; fail loudly rather than corrupt.
        Debug::LogError("engine call made with no world");
        std::abort();
    }
    return *w;
}

// A zero scale gives 0 instead of infinity: (6, 4, 2) by (2, 0, 1) is (3, 0, 2).
Vector3 SafeDivide(Vector3 a, Vector3 b) {
    auto d = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

// Counts up before use, so the first id is 1.
Object::Object() : instanceId_(++gLastInstanceId) {}

// ---- Component ----

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (World* w = World::Current()) w->RefreshComponent(*this);
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    RequireWorld().Invoke(*this, name, delay, 0.0f, std::move(fn));
}
// With a rate of 0 this makes the same call as Invoke.
void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
    RequireWorld().Invoke(*this, name, delay, rate, std::move(fn));
}
void Component::InvokeRealtime(const std::string& name, float delay, std::function<void()> fn) {
    RequireWorld().Invoke(*this, name, delay, 0.0f, std::move(fn), true);
}
void Component::CancelInvoke() {
    RequireWorld().CancelInvoke(*this, nullptr);
}
void Component::CancelInvoke(const std::string& name) {
    RequireWorld().CancelInvoke(*this, &name);
}
bool Component::IsInvoking(const std::string& name) const {
    return RequireWorld().IsInvoking(*this, &name);
}
bool Component::IsInvoking() const {
    return RequireWorld().IsInvoking(*this, nullptr);
}
RoutineHandle Component::StartRoutine(Routine routine) {
    return RequireWorld().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    RequireWorld().StopRoutine(*this, handle);
}
void Component::StopAllRoutines() {
    RequireWorld().StopAllRoutines(*this);
}

// ---- Transform ----

Transform::Transform() {
    isTransform_ = true;
}

// Takes itself off the list by moving the last entry into its slot: with A, B, C listed and B
// destroyed, C goes to slot 1 and notes that. For this, touchSlot_ must match the list whenever
// touchListed_ is set.
Transform::~Transform() {
    if (!touchListed_) return;
    Transform* last = gTouched.back();
    gTouched[touchSlot_] = last;
    last->touchSlot_ = touchSlot_;
    gTouched.pop_back();
}

void Transform::Touch() {
    localVersion_ = ++gTransformVersion;
    if (!touchListed_) ListTouch();
}

void Transform::ListTouch() {
    // When the list is full the transform stays unmarked, so each later touch tries again.
    if (gTouched.size() >= kMaxTouched) {
        gTouchedIncomplete = true;
        return;
    }
    touchListed_ = true;
    touchSlot_ = static_cast<uint32_t>(gTouched.size());
    gTouched.push_back(this);
}

// The flags are cleared here, so a transform destroyed afterwards no longer removes itself from
// out; use the pointers before anything is destroyed.
bool Transform::TakeTouched(std::vector<Transform*>& out) {
    // Without this, old entries of out would be swapped into the shared list.
    out.clear();
    out.swap(gTouched);
    for (Transform* t : out) t->touchListed_ = false;
    bool complete = !gTouchedIncomplete;
    gTouchedIncomplete = false;
    return complete;
}

// A moved parent need not touch its children, as they find its stamp here: own 5, parent 9 and
// grandparent 7 give 9.
uint64_t Transform::version() const {
    uint64_t v = localVersion_;
    for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->localVersion_);
    return v;
}

// Scales, rotates, then moves, and goes on up the parents: with scale 2, position (1, 0, 0) and no
// rotation, (3, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return SafeDivide(localRotation_.Inverse() * (p - localPosition_), localScale_);
}

// Needs a parent. Both values are refreshed together because they share one worldVersion_.
void Transform::DeriveWorld(uint64_t v) const {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    worldRotation_ = (parent_->rotation() * localRotation_).Normalized();
    worldVersion_ = v;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    if (const uint64_t v = version(); v != worldVersion_) DeriveWorld(v);
    return worldPosition_;
}
Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (const uint64_t v = version(); v != worldVersion_) DeriveWorld(v);
    return worldRotation_;
}
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}
void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}
void Transform::SetRotation(Quaternion q) {
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
    Touch();
}

// The order of the product decides: r on the left turns about the world axes, on the right about
// the object's own.
void Transform::Rotate(Vector3 euler, bool worldSpace) {
    Quaternion r = Quaternion::Euler(euler);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}
void Transform::Rotate(Vector3 axis, float degrees, bool worldSpace) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}
void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}
void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
    Vector3 d = worldTarget - position();
    // A target at the transform's own position gives no direction, so the rotation stays.
    if (d.sqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A loop in the chain would make version() and the other walks up the parents run forever.
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) {
            Debug::LogError("a transform cannot become a child of itself or its descendants");
            return;
        }
    // Read before parent_ changes, since these are derived from the old chain.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    CarryPhysicsColliders(-1);
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    CarryPhysicsColliders(1);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // A world scale of 2 under a parent of scale 4 becomes 0.5 locally.
        localScale_ = parent_ ? SafeDivide(ws, parent_->lossyScale()) : ws;
    }
    // Needed even when the local values are kept: with own stamp 9 and a new parent at 7,
    // version() would still be 9 and the old world position would be taken as current.
    Touch();
    if (World* w = World::Current()) w->RefreshHierarchy(gameObject());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}
Transform* Transform::Find(std::string_view childName) const {
    for (auto* c : children_)
        if (c->gameObject().name == childName) return c;
    return nullptr;
}
int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The size is taken after the removal, so it stands for the end: in A, B, C, index 5 for A is
    // clamped to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}
void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}
// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}
Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// ---- GameObject ----

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return RequireWorld().CreateObject(std::move(name), parent);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (World* w = World::Current())
        w->RefreshHierarchy(*this);
    else
        activeInHierarchy_ = value && (!transform_.parent() || transform_.parent()->gameObject().activeInHierarchy());
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    RequireWorld().Attach(*this, std::move(c));
}

// ---- Finding ----

GameObject* FindWithTag(std::string_view tag) {
    for (GameObject* go : RequireWorld().objects())
        if (go->activeInHierarchy() && go->tag == tag) return go;
    return nullptr;
}
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : RequireWorld().objects())
        if (go->activeInHierarchy() && go->tag == tag) out.push_back(go);
    return out;
}
GameObject* FindByName(std::string_view name) {
    for (GameObject* go : RequireWorld().objects())
        if (go->activeInHierarchy() && go->name == name) return go;
    return nullptr;
}
const std::vector<GameObject*>& AllGameObjects() {
    return RequireWorld().objects();
}
const std::vector<Component*>& ListedComponents(const std::type_info& type, ComponentTypeTest is) {
    return RequireWorld().ComponentsOfType(type, is);
}

void Destroy(GameObject* object, float delay) {
    // Null is dropped before RequireWorld, so it does not abort even without a world.
    if (object) RequireWorld().DestroyObject(object, delay);
}
void Destroy(Component* component, float delay) {
    if (component) RequireWorld().DestroyComponent(component, delay);
}
void DontDestroyOnLoad(GameObject& object) {
    // The root is marked, whichever object of the tree is passed.
    RequireWorld().MarkSurvivesLoad(object.transform().root().gameObject());
}

}  // namespace engine
