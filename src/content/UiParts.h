#pragma once
// The small pieces the content builds HUD screens from in code (cart rows, licence cards, the
// menu, notices): a rectangle at a point of its parent, a text that takes no pointer events, a
// coloured button with its label.

#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace content {

// The element's rectangle at `anchor` of its parent (its pivot the same point), on the UI layer.
engine::RectTransform& UiObject(engine::GameObject& go, engine::Vector2 anchor, engine::Vector2 pos,
                                engine::Vector2 size);

// A text child that pointer events pass through.
engine::Text& UiText(engine::Transform& parent, const std::string& name, const std::string& text,
                     engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size, int fontSize,
                     engine::TextAnchor align = engine::TextAnchor::MiddleCenter);

// A button child of that colour with its bold white label stretched over it.
engine::Button& UiButton(engine::Transform& parent, const std::string& name, const std::string& label,
                         engine::Color colour, engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                         int fontSize = 30);

}  // namespace content
