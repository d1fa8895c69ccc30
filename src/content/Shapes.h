#pragma once
// Small helpers the content builders share: child objects, coloured primitive blocks and the
// text labels that stand in the world.

#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/ui.h"

namespace content {

// A new child object at a local position.
engine::GameObject& Child(engine::GameObject& parent, std::string name, engine::Vector3 localPosition = {});

// A flat-coloured material.
engine::Material Coloured(const std::string& name, engine::Color colour);

// A child drawn as a primitive of the given outer size in metres (a capsule or cylinder of size
// (w, h, d) is h tall), without a collider.
engine::GameObject& Block(engine::GameObject& parent, std::string name, engine::PrimitiveType shape,
                          engine::Vector3 localPosition, engine::Vector3 size, engine::Color colour);
inline engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vector3 localPosition,
                               engine::Vector3 size, engine::Color colour) {
    return Block(parent, std::move(name), engine::PrimitiveType::Cube, localPosition, size, colour);
}

// Draws a primitive of that outer size on the object itself.
engine::MeshRenderer& Look(engine::GameObject& object, engine::PrimitiveType shape, engine::Vector3 size,
                           engine::Color colour);

// A box collider of that size and centre on the object.
engine::BoxCollider& Solid(engine::GameObject& object, engine::Vector3 size, engine::Vector3 center = {},
                           bool trigger = false);

// A label standing in the world (there is no world-space canvas: the text is drawn by the front
// end at the object's place). Its rectangle is in centimetres.
engine::Text& WorldText(engine::GameObject& parent, std::string name, engine::Vector3 localPosition, std::string text,
                        engine::Color colour = engine::Color::black(), int fontSize = 24);
engine::Image& WorldImage(engine::GameObject& parent, std::string name, engine::Vector3 localPosition,
                          engine::Sprite sprite, engine::Vector2 size = {20, 20});

// A marker arrow floating above a point (tutorial hints, offer spots); hidden when asked.
engine::GameObject& Marker(engine::GameObject& parent, std::string name, engine::Vector3 localPosition,
                           engine::Color colour, bool shown);

}  // namespace content
