#pragma once
// The HUD as authored in data/hud.json, built as a canvas tree whose elements fill the fields of
// UIManager and GameManager that name them.
//
// hud.json: {"referenceResolution": [1920, 1080], "fields": {"UIManager": {field: value}}, "videos":
// {"first": clip, "second": clip}, "elements": [element, ...]}. An element is
//   {"name", "type" ("group" | "panel" | "image" | "text" | "button" | "slider" | "joystick" |
//    "video"), "anchor": [ax, ay] (a corner or point of the parent, default [0, 0]),
//    "pos": [x, y] (from the anchor to the element's same point, canvas units), "size": [w, h],
//    "stretch" (cover the parent), "colour", "sprite": {"name", "colour"}, "fill" (a filled
//    image, its amount), "text", "fontSize", "textColour", "align" ("left" | "center" |
//    "right"), "bold", "label" (a button's text, added after its children), "min", "max",
//    "value" (sliders), "clip" (videos: "first" or "second"), "interactable", "shown" (default
//    true), "bind" ("Type.field" or a list: the declared fields of the scene's components that
//    the element fills), "onClick" ("Type.operation", a handler the component declares in its
//    BindableHandlers(), or a list of them run in order), "action" (a button: the action, or a
//    list of them, whose key and pad button press it: content/HudActions.h), "needs" (the actions
//    an element inside this one must answer), "component" (a component of the
//    game that data may add, with its "fields": {field: value}), "value" / "key" (a button's amount
//    of change, clicked as GameManager.SetGive(value), or its card-keypad character, clicked as
//    UIManager.AddNumber(key)), "children": [element, ...]}.
// Children keep their authored order, so "child 0" of a button is its first listed child.
// A sprite is {"name", "colour"}; a clip is {"name", "length", "frames": [{"title", "caption",
// "start", "colour"}]}.

#include <string>

#include "platform/json.h"
#include "platform/object.h"
#include "platform/ui.h"

class GameManager;
class UIManager;

namespace content {

inline constexpr const char* kHudFile = "hud.json";

// Builds the HUD under `canvas` (which gets the Canvas) and fills the named fields. A missing or
// damaged file, an unknown field, type, handler or action, an element without the component its
// field needs, and an action of the HUD's that no element answers are logged with the file; the
// rest of the HUD is still built. Returns how many elements were built.
int BuildHud(const std::string& path, engine::GameObject& canvas, UIManager& ui, GameManager& gm);

// A sprite of the HUD file: {"name", "colour", "file"}.
engine::Sprite ReadSprite(const engine::Json::Value& j, const std::string& where);

}  // namespace content
