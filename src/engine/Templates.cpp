/*
 * Keeps object builders by name and turns them into live objects. Registering puts a name, a
 * builder and an active flag into a shared definition that the returned handle refers to;
 * Templates and Resources reach the registry through the current world and give an empty handle
 * when there is none. Instantiate runs the builder on a new root between BeginConstruction and
 * EndConstruction, while Inspect builds a short-lived inactive root for a callback.
 */
#include "engine/Templates.h"

#include "platform/log.h"

namespace engine {

namespace {
const std::string kPrefabFolder = "PrefabInstance/";
const std::string kEmptyName;

TemplateRegistry* Registry() {
    World* w = World::Current();
    return w ? w->FindService<TemplateRegistry>() : nullptr;
}
}  // namespace

Prefab TemplateRegistry::Register(std::string name, TemplateBuilder build, bool active) {
    auto def = std::make_shared<TemplateDef>();
    def->name = name;
    def->build = std::move(build);
    def->active = active;
    // A name registered again replaces its entry, so later lookups give the new definition.
    templates_[std::move(name)] = def;
    return Prefab(def);
}

Prefab TemplateRegistry::Find(std::string_view name) const {
    auto it = templates_.find(std::string(name));
    return it == templates_.end() ? Prefab() : Prefab(it->second);
}

const std::string& Prefab::name() const {
    return def_ ? def_->name : kEmptyName;
}

Prefab Templates::Register(std::string name, TemplateBuilder build, bool active) {
    TemplateRegistry* r = Registry();
    if (!r) return {};
    return r->Register(std::move(name), std::move(build), active);
}

Prefab Templates::Find(std::string_view name) {
    TemplateRegistry* r = Registry();
    return r ? r->Find(name) : Prefab();
}

Prefab Resources::Load(std::string_view path) {
    // Only the template folder exists; anything else finds nothing.
    if (path.substr(0, kPrefabFolder.size()) != kPrefabFolder) return {};
    // "PrefabInstance/Door" looks up "Door".
    return Templates::Find(path.substr(kPrefabFolder.size()));
}

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    World& w = *World::Current();
    w.BeginConstruction();
    GameObject& root = w.CreateObject(prefab ? prefab.name() : std::string("Missing template"), nullptr);
    if (prefab && prefab.def()->build) prefab.def()->build(root);
    // Set after the build, so a name the builder gave the root is overwritten: "Door" ends as
    // "Door(Clone)", whatever the builder did.
    root.name = (prefab ? prefab.name() : std::string("Missing template")) + "(Clone)";
    if (!prefab) Debug::LogError("Instantiate called with an empty template");
    if (parent) root.transform().SetParent(parent, false);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    if (prefab && !prefab.def()->active) root.SetActive(false);
    w.EndConstruction();
    return root;
}

void Templates::Inspect(const Prefab& prefab, const std::function<void(GameObject& root)>& fn) {
    World* w = World::Current();
    if (!w || !prefab) return;
    GameObject& root = w->CreateObject(prefab.name(), nullptr);
    root.SetActive(false);  // nothing wakes: no Awake, no colliders registered
    if (prefab.def()->build) prefab.def()->build(root);
    fn(root);
    // The root is gone once the callback returns, so the callback must not keep references to it.
    w->DestroyImmediate(root);
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    World& w = *World::Current();
    w.BeginConstruction();
    // The parent is held back so that it is attached after the default position and rotation are
    // set, still inside the outer construction pair.
    GameObject& root = Instantiate(prefab, {}, {}, nullptr);
    if (parent) root.transform().SetParent(parent, false);
    w.EndConstruction();
    return root;
}

}  // namespace engine
