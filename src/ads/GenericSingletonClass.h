#pragma once
// The base of the monetisation managers that exist once and survive scene loads.
//
// Instance finds the live copy, or one in the scene, or makes an object named after the type
// carrying a new one. A second copy destroys its own object when it wakes.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/object.h"

template <class T>
class GenericSingletonClass : public engine::Component {
public:
    static inline engine::Ref<T> instance;

    static T* Instance() {
        if (T* live = instance.get()) return live;
        if (T* found = engine::FindObjectOfType<T>()) {
            instance = found;
            return found;
        }
        auto& go = engine::GameObject::Create(TypeName());
        return &go.AddComponent<T>();
    }

    void Awake() override {
        engine::DontDestroyOnLoad(gameObject());
        if (instance && instance.get() != static_cast<T*>(this)) {
            engine::Destroy(&gameObject());
            return;
        }
        instance = static_cast<T*>(this);
    }

    // The type's own name, without namespaces.
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
        auto colon = name.rfind("::");
        return colon == std::string::npos ? name : name.substr(colon + 2);
    }
};
