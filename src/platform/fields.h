#pragma once
// The fields of a component that scene data fills, declared once, next to the component:
//
//     const engine::FieldTable* UIManager::BindableFields() const {
//         static const engine::FieldTable table("UIManager", {
//             engine::Field("canvasTextMoney", &UIManager::canvasTextMoney),
//             engine::Field("musicOn", &UIManager::musicOn),
//             ...
//         });
//         return &table;
//     }
//
// The member's type says how it is filled. A reference (Ref<GameObject>, Ref<Transform>,
// Ref<SomeComponent>, or a list of them) is filled from a scene object: the object itself, its
// transform, or its component of that type. Any other member is a value (a number, a sprite, a
// sound) that the content reader builds from data and hands over whole. The same table tells
// whether each field holds something, which is how tests check that a scene is complete.
//
// Components that scene data may add by name register themselves in their source file:
//
//     STORE_COMPONENT(StoreHandling)

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/json.h"
#include "platform/object.h"

namespace engine {

// Whether a scene must fill the field. An optional field is one the scene may leave empty.
enum class FieldNeed { Required, Optional };

struct FieldInfo {
    std::string name;
    FieldNeed need = FieldNeed::Required;
    // A reference field: fills it from a scene object (appends, for a list). Gives "" when done,
    // or why the object cannot fill it ("has no Text"). Empty for a value field.
    std::function<std::string(Component&, GameObject&)> bindObject;
    // A value field: the type of its value, and how a value of that type is stored in it.
    std::type_index valueType = typeid(void);
    std::function<void(Component&, const void* value)> assign;
    // True when the field holds something: a live reference, a list of live references, a
    // loaded asset, a template.
    std::function<bool(const Component&)> isSet;

    bool isReference() const { return static_cast<bool>(bindObject); }
};

// The bindable fields of one component type.
class FieldTable {
public:
    FieldTable(std::string typeName, std::vector<FieldInfo> fields);
    const std::string& typeName() const { return typeName_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    // The field of that name, or null.
    const FieldInfo* Find(std::string_view name) const;

private:
    std::string typeName_;
    std::vector<FieldInfo> fields_;
};

// The readable name of a C++ type ("engine::Text" reads as "Text").
std::string ShortTypeName(const std::type_info& type);

namespace detail {
template <class T>
struct IsRef : std::false_type {
    using Target = void;
};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsRefList : std::false_type {
    using Target = void;
};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {
    using Target = T;
};

// What a scene object gives a reference to T: the object, its transform, or its component.
template <class T>
T* FromObject(GameObject& go) {
    if constexpr (std::is_same_v<T, GameObject>)
        return &go;
    else if constexpr (std::is_same_v<T, Transform>)
        return &go.transform();
    else
        return go.GetComponent<T>();
}

template <class M>
bool Holds(const M& value) {
    if constexpr (IsRefList<M>::value) {
        if (value.empty()) return false;
        for (auto& r : value)
            if (!r) return false;
        return true;
    } else if constexpr (requires {
                             typename M::value_type;
                             value.empty();
                         }) {
        if (value.empty()) return false;
        if constexpr (std::is_constructible_v<bool, typename M::value_type>)
            for (auto& v : value)
                if (!static_cast<bool>(v)) return false;
        return true;
    } else if constexpr (std::is_constructible_v<bool, M>) {
        return static_cast<bool>(value);
    } else {
        return true;  // a plain value always holds one
    }
}
}  // namespace detail

// Declares one field: its name as scene data writes it, and the member it fills.
template <class C, class M>
FieldInfo Field(std::string name, M C::*member, FieldNeed need = FieldNeed::Required) {
    static_assert(std::is_base_of_v<Component, C>);
    FieldInfo f;
    f.name = std::move(name);
    f.need = need;
    f.isSet = [member](const Component& c) { return detail::Holds(static_cast<const C&>(c).*member); };
    if constexpr (detail::IsRef<M>::value || detail::IsRefList<M>::value) {
        using T = std::conditional_t<detail::IsRef<M>::value, typename detail::IsRef<M>::Target,
                                     typename detail::IsRefList<M>::Target>;
        f.bindObject = [member](Component& c, GameObject& go) -> std::string {
            T* target = detail::FromObject<T>(go);
            if (!target) return "has no " + ShortTypeName(typeid(T));
            if constexpr (detail::IsRef<M>::value)
                static_cast<C&>(c).*member = target;
            else
                (static_cast<C&>(c).*member).push_back(target);
            return "";
        };
    } else {
        f.valueType = typeid(M);
        f.assign = [member](Component& c, const void* value) {
            static_cast<C&>(c).*member = *static_cast<const M*>(value);
        };
    }
    return f;
}

// The operations without arguments that a component offers the HUD's buttons by name
// ("onClick": "GameManager.ConfermChange"), declared once, next to its fields:
//
//     const engine::HandlerTable& GameManager::BindableHandlers() {
//         static const engine::HandlerTable table("GameManager", [] { return instance.get(); }, {
//             engine::Handler("ConfermChange", &GameManager::ConfermChange),
//             ...
//         });
//         return table;
//     }
//     STORE_HANDLERS(GameManager)   // in the same source file
//
// A press runs the operation on the component `current` gives at that moment (the one alive when
// the button is pressed, which may have come after the HUD), and does nothing when it gives none.
struct HandlerInfo {
    std::string name;
    std::function<void(Component&)> run;
};

class HandlerTable {
public:
    HandlerTable(std::string typeName, std::function<Component*()> current, std::vector<HandlerInfo> handlers);
    const std::string& typeName() const { return typeName_; }
    const std::vector<HandlerInfo>& handlers() const { return handlers_; }
    // The handler of that name, or null.
    const HandlerInfo* Find(std::string_view name) const;
    // The component a press reaches now, or null.
    Component* Current() const { return current_ ? current_() : nullptr; }

private:
    std::string typeName_;
    std::function<Component*()> current_;
    std::vector<HandlerInfo> handlers_;
};

// Declares one handler: its name as data writes it, and the operation it runs.
template <class C>
HandlerInfo Handler(std::string name, void (C::*op)()) {
    static_assert(std::is_base_of_v<Component, C>);
    return {std::move(name), [op](Component& c) { (static_cast<C&>(c).*op)(); }};
}

namespace HandlerTables {
using Getter = const HandlerTable& (*)();
// Registers a component type's handlers under its name (STORE_HANDLERS).
bool Register(std::string typeName, Getter table);
// What a press of a button naming "Type.operation" runs, or an empty function when no registered
// type has that operation.
std::function<void()> Find(std::string_view qualified);
// Every "Type.operation": the types sorted, each type's handlers as declared.
std::vector<std::string> Names();
}  // namespace HandlerTables

// Components that scene data adds by name.
namespace ComponentTypes {
using Factory = std::function<Component&(GameObject&)>;
// Registers a factory under the component's name (the last registration of a name wins).
bool Register(std::string name, Factory factory);
// Adds the named component to the object; null when no component has that name.
Component* Add(GameObject& object, std::string_view name);
// Every registered name, sorted.
std::vector<std::string> Names();
}  // namespace ComponentTypes

// Every active object, in creation order, whose components describe their state
// (Component::DescribeState): {"name", "position", then what they say}. Objects whose components
// say nothing are left out.
Json::Value DescribeScene();

// The component of that type name on the object (by its declared fields' type name), or null.
Component* FindComponentNamed(const GameObject& object, std::string_view typeName);

}  // namespace engine

#define STORE_COMPONENT_JOIN2(a, b) a##b
#define STORE_COMPONENT_JOIN(a, b) STORE_COMPONENT_JOIN2(a, b)
// Lets scene data add the component by its name.
#define STORE_COMPONENT(Type)                                                                                     \
    namespace {                                                                                                   \
    [[maybe_unused]] const bool STORE_COMPONENT_JOIN(kRegistered, __LINE__) = ::engine::ComponentTypes::Register( \
        #Type, [](::engine::GameObject& go) -> ::engine::Component& { return go.AddComponent<Type>(); });         \
    }
// Lets the HUD's buttons name the component's handlers (Type::BindableHandlers()).
#define STORE_HANDLERS(Type)                                                          \
    namespace {                                                                       \
    [[maybe_unused]] const bool STORE_COMPONENT_JOIN(kHandlersRegistered, __LINE__) = \
        ::engine::HandlerTables::Register(#Type, &Type::BindableHandlers);            \
    }
