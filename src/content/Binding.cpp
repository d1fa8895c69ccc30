/*
 * Fills component fields from JSON by two routes. BindObject splits "Type.field" names, finds the
 * component through Target and stores a scene object in a reference field; BindValues walks an
 * object's members and hands each to the reader registered for the field's C++ type. Each route
 * refuses the fields that belong to the other, reports through Fields and carries on with the next
 * entry. Both work from the field tables the components declare, and Target remembers its finds in
 * targets_.
 */
#include "content/Binding.h"

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "content/Hud.h"
#include "content/StoreBuild.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/ui.h"

using namespace engine;

namespace content {

namespace {

// Reads a value of one type from data and stores it in the field; a value that is not of that
// type is logged by the reader and leaves the field as it is.
using Reader = std::function<void(Fields& parent, const char* key, const FieldInfo& field, Component& target)>;

// Pairs a read function with the id of the type it returns. The field is written through an
// untyped pointer, so that id must equal the field's valueType; looking readers up by it ensures
// this.
template <class T>
std::pair<std::type_index, Reader> ReaderOf(std::function<T(Fields&, const char*)> read) {
    return {typeid(T), [read](Fields& parent, const char* key, const FieldInfo& field, Component& target) {
                // A failed read still returns some value. Comparing the problem count before and
                // after tells a real value from such a fallback, which must not overwrite the
                // field's default.
                const int before = parent.problems();
                T value = read(parent, key);
                if (parent.problems() == before) field.assign(target, &value);
            }};
}

const std::unordered_map<std::type_index, Reader>& Readers() {
    // Built on the first call and kept. A field type without an entry here is refused by
    // BindValues, so supporting a new type means adding its reader.
    static const std::unordered_map<std::type_index, Reader> readers = {
        ReaderOf<float>([](Fields& f, const char* k) { return f.Number(k); }),
        ReaderOf<int>([](Fields& f, const char* k) { return f.Int(k); }),
        ReaderOf<bool>([](Fields& f, const char* k) { return f.Bool(k); }),
        ReaderOf<std::string>([](Fields& f, const char* k) { return f.String(k); }),
        ReaderOf<Vector3>([](Fields& f, const char* k) { return f.Vec3(k); }),
        ReaderOf<Color>([](Fields& f, const char* k) { return f.Colour(k); }),
        ReaderOf<Sprite>([](Fields& f, const char* k) {
            const Json::Value* j = f.Object(k);
            return j ? ReadSprite(*j, f.where() + "." + k) : Sprite{};
        }),
        ReaderOf<AudioClip>([](Fields& f, const char* k) {
            const Json::Value* j = f.Object(k);
            return j ? store::ReadSound(*j, k, f.where() + "." + k) : AudioClip{};
        }),
        ReaderOf<std::vector<AudioClip>>([](Fields& f, const char* k) {
            // Clip names count from 1 and problem paths from 0: the second entry of "steps" is
            // named "steps 2" and reported as "steps[1]".
            std::vector<AudioClip> clips;
            if (const Json::Value* list = f.Array(k))
                for (size_t i = 0; i < list->size(); ++i)
                    clips.push_back(store::ReadSound((*list)[i], std::string(k) + " " + std::to_string(i + 1),
                                                     f.where() + "." + k + "[" + std::to_string(i) + "]"));
            return clips;
        }),
    };
    return readers;
}

}  // namespace

// Replaces whatever Target remembered for the type, so it affects only bindings made after the
// call. A component without a field table is ignored.
void Binder::Prefer(Component& target) {
    if (const FieldTable* t = target.BindableFields()) targets_[t->typeName()] = &target;
}

// The remembered pointers are not owned: the components must stay alive while the binder is used.
// A failed search is not remembered, so a component added later can still be found.
Component* Binder::Target(std::string_view typeName) {
    if (auto it = targets_.find(typeName); it != targets_.end() && it->second) return it->second;
    // With several components of one type, the first in this order wins unless Prefer chose
    // another.
    for (GameObject* go : AllGameObjects())
        if (Component* c = FindComponentNamed(*go, typeName)) return targets_[std::string(typeName)] = c;
    return nullptr;
}

void Binder::BindObject(Fields& f, const char* key, GameObject& object) {
    const Json::Value* binding = f.Raw(key);
    // Binding is optional: an element without the key is passed over with no problem logged.
    if (!binding) return;
    if (binding->is_string()) {
        BindOne(f, binding->get<std::string>(), object);
    } else if (binding->is_array()) {
        for (auto& s : *binding)
            if (s.is_string())
                BindOne(f, s.get<std::string>(), object);
            else
                f.Problem(std::string("has a \"") + key + "\" entry that is not \"Type.field\"");
    } else {
        f.Problem(std::string("member \"") + key + "\" should be \"Type.field\" or a list of them");
    }
}

void Binder::BindOne(Fields& f, const std::string& binding, GameObject& object) {
    // Only the first dot splits, so "A.b.c" looks for a field "b.c" on type "A".
    const size_t dot = binding.find('.');
    if (dot == std::string::npos) {
        f.Problem("binds \"" + binding + "\", which is not \"Type.field\"");
        return;
    }
    const std::string type = binding.substr(0, dot), name = binding.substr(dot + 1);
    Component* target = Target(type);
    if (!target) {
        f.Problem("binds " + binding + " but the scene has no " + type);
        return;
    }
    const FieldInfo* field = target->BindableFields()->Find(name);
    if (!field) {
        f.Problem("names an unknown field " + binding);
        return;
    }
    if (!field->isReference()) {
        f.Problem("binds " + binding + ", which holds a value, not a scene object");
        return;
    }
    // An empty answer means the object was stored; otherwise the text says why the element does
    // not suit the field and completes the logged sentence.
    if (std::string why = field->bindObject(*target, object); !why.empty())
        f.Problem("binds " + binding + ", but the element " + why);
}

void Binder::BindValues(const Json::Value& values, const std::string& where, Component& target) {
    Fields f(values, where);
    const FieldTable* table = target.BindableFields();
    if (!table || !values.is_object()) return;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string& key = it.key();
        // Lets data carry notes. It also means that a field named "comment" cannot be filled from
        // here.
        if (key == "comment") continue;
        f.Raw(key.c_str());  // asked for: a wrong name is reported once, here
        const FieldInfo* field = table->Find(key);
        if (!field) {
            f.Problem("names an unknown field " + table->typeName() + "." + key);
            continue;
        }
        auto reader = Readers().find(field->valueType);
        // A reference field is refused even when its type has a reader, because it has to be
        // filled through BindObject.
        if (field->isReference() || reader == Readers().end()) {
            f.Problem("sets " + table->typeName() + "." + key + ", which data cannot fill");
            continue;
        }
        reader->second(f, key.c_str(), *field, target);
    }
}

}  // namespace content
