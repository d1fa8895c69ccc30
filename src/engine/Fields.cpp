// Declared component fields, and the components scene data adds by name.

#include "platform/fields.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace engine {

// Gives components a description by name: their declared fields, a short type name, and a registry
// of factories through which scene data can add them to an object. Registration fills one
// process-wide map that Add and Names read. DescribeScene goes the other way and collects what the
// components of active objects report into a JSON array.
FieldTable::FieldTable(std::string typeName, std::vector<FieldInfo> fields)
    : typeName_(std::move(typeName)), fields_(std::move(fields)) {}

const FieldInfo* FieldTable::Find(std::string_view name) const {
    for (const FieldInfo& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

// "engine::Slider" becomes "Slider". A name with '<' keeps its qualifiers, since its last "::" may
// lie inside a template argument.
std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc, so free is the matching release; on failure the pointer
    // is null, which free accepts.
    std::free(demangled);
    // Namespaces say nothing to the reader of a scene file.
    if (name.find('<') == std::string::npos)
        if (size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

namespace ComponentTypes {
namespace {
std::map<std::string, Factory, std::less<>>& Registry() {
    static std::map<std::string, Factory, std::less<>> registry;
    return registry;
}
}  // namespace

bool Register(std::string name, Factory factory) {
    // Registering a name again replaces its earlier factory.
    Registry()[std::move(name)] = std::move(factory);
    return true;
}

Component* Add(GameObject& object, std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second(object);
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [name, factory] : Registry()) out.push_back(name);
    return out;
}
}  // namespace ComponentTypes

HandlerTable::HandlerTable(std::string typeName, std::function<Component*()> current, std::vector<HandlerInfo> handlers)
    : typeName_(std::move(typeName)), current_(std::move(current)), handlers_(std::move(handlers)) {}

const HandlerInfo* HandlerTable::Find(std::string_view name) const {
    for (const HandlerInfo& h : handlers_)
        if (h.name == name) return &h;
    return nullptr;
}

namespace HandlerTables {
namespace {
std::map<std::string, Getter, std::less<>>& Registry() {
    static std::map<std::string, Getter, std::less<>> registry;
    return registry;
}
}  // namespace

bool Register(std::string typeName, Getter table) {
    Registry()[std::move(typeName)] = table;
    return true;
}

std::function<void()> Find(std::string_view qualified) {
    const size_t dot = qualified.find('.');
    if (dot == std::string_view::npos) return {};
    auto it = Registry().find(qualified.substr(0, dot));
    if (it == Registry().end()) return {};
    const HandlerTable& table = it->second();
    const HandlerInfo* handler = table.Find(qualified.substr(dot + 1));
    if (!handler) return {};
    return [&table, run = handler->run] {
        if (Component* c = table.Current()) run(*c);
    };
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [type, table] : Registry())
        for (const HandlerInfo& h : table().handlers()) out.push_back(type + "." + h.name);
    return out;
}
}  // namespace HandlerTables

Json::Value DescribeScene() {
    Json::Value scene = Json::Value::array();
    for (GameObject* go : AllGameObjects()) {
        if (!go->activeInHierarchy()) continue;
        Json::Value state = Json::Value::object();
        for (auto& c : go->components()) c->DescribeState(state);
        // Objects whose components report nothing are left out of the result.
        if (state.empty()) continue;
        const Vector3 p = go->transform().position();
        Json::Value o;
        o["name"] = go->name;
        o["position"] = {{"x", p.x}, {"y", p.y}, {"z", p.z}};
        o.update(state);
        scene.push_back(std::move(o));
    }
    return scene;
}

Component* FindComponentNamed(const GameObject& object, std::string_view typeName) {
    for (auto& c : object.components())
        if (const FieldTable* t = c->BindableFields(); t && t->typeName() == typeName) return c.get();
    return nullptr;
}

}  // namespace engine
