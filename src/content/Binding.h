#pragma once
// Fills the declared fields of the scene's components (platform/fields.h) from data: a HUD
// element names the fields it fills ("bind": "UIManager.canvasTextMoney"), and a data object
// {"field": value, ...} fills a component's value fields, each read by the type the component
// declares for it. Nothing here knows a component by name.

#include <map>
#include <string>
#include <string_view>

#include "content/ContentData.h"
#include "platform/fields.h"
#include "platform/object.h"

namespace content {

class Binder {
public:
    // Fills every field `binding` names ("Type.field", or a list of them) with `object`; problems
    // are logged through `f`, which reads the element that names them.
    void BindObject(Fields& f, const char* key, engine::GameObject& object);
    // Fills the value fields of `target` from the members of `values` (each member names a field).
    void BindValues(const engine::Json::Value& values, const std::string& where, engine::Component& target);

    // Binds fields of this component's type to it rather than to another of the same type.
    void Prefer(engine::Component& target);
    // The scene's component whose declared type name is `typeName`, or null.
    engine::Component* Target(std::string_view typeName);

private:
    void BindOne(Fields& f, const std::string& binding, engine::GameObject& object);
    std::map<std::string, engine::Component*, std::less<>> targets_;
};

}  // namespace content
