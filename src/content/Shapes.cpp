/*
 * Builds child objects and hangs primitive meshes, colliders, labels and pictures on them for the
 * scene builders. The helpers that make an object go through Child, which settles parent, layer
 * and local place; Block then draws it with Look, and Marker is put together from two Blocks.
 * Solid is the one helper that adds a collider, so a drawn piece can be walked through until its
 * builder calls it.
 */
#include "content/Shapes.h"

#include "platform/physics.h"

using namespace engine;

namespace content {

// The parent's layer is copied once, at creation, so a builder must set the layer on its root
// before adding children.
GameObject& Child(GameObject& parent, std::string name, Vector3 localPosition) {
    GameObject& go = GameObject::Create(std::move(name), &parent.transform());
    go.layer = parent.layer;
    go.transform().SetLocalPosition(localPosition);
    return go;
}

Material Coloured(const std::string& name, Color colour) {
    Material m(name);
    m.SetColor(colour);
    return m;
}

// The size goes to the renderer and not to the transform, so offsets of children under a drawn
// object stay in metres.
MeshRenderer& Look(GameObject& object, PrimitiveType shape, Vector3 size, Color colour) {
    auto& r = object.AddComponent<MeshRenderer>();
    r.shape = shape;
    // Capsules and cylinders are 2 tall as unit primitives, planes 10 wide.
    if (shape == PrimitiveType::Capsule || shape == PrimitiveType::Cylinder) size.y *= 0.5f;
    // A plane of 5 by 8 m becomes 0.5 by 0.8.
    if (shape == PrimitiveType::Plane) size = {size.x * 0.1f, 1.0f, size.z * 0.1f};
    r.size = size;
    r.SetSharedMaterial(Coloured(object.name, colour));
    return r;
}

GameObject& Block(GameObject& parent, std::string name, PrimitiveType shape, Vector3 localPosition, Vector3 size,
                  Color colour) {
    GameObject& go = Child(parent, std::move(name), localPosition);
    Look(go, shape, size, colour);
    return go;
}

BoxCollider& Solid(GameObject& object, Vector3 size, Vector3 center, bool trigger) {
    auto& c = object.AddComponent<BoxCollider>();
    c.size = size;
    c.center = center;
    c.isTrigger = trigger;
    return c;
}

Text& WorldText(GameObject& parent, std::string name, Vector3 localPosition, std::string text, Color colour,
                int fontSize) {
    GameObject& go = Child(parent, std::move(name), localPosition);
    auto& rect = go.AddComponent<RectTransform>();
    rect.sizeDelta = {30, 10};
    auto& t = go.AddComponent<Text>();
    t.text = std::move(text);
    t.color = colour;
    t.fontSize = fontSize;
    t.alignment = TextAnchor::MiddleCenter;
    return t;
}

Image& WorldImage(GameObject& parent, std::string name, Vector3 localPosition, Sprite sprite, Vector2 size) {
    GameObject& go = Child(parent, std::move(name), localPosition);
    go.AddComponent<RectTransform>().sizeDelta = size;
    auto& image = go.AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.preserveAspect = true;
    return image;
}

GameObject& Marker(GameObject& parent, std::string name, Vector3 localPosition, Color colour, bool shown) {
    GameObject& marker = Child(parent, std::move(name), localPosition);
    Block(marker, "Arrow", PrimitiveType::Cylinder, {0, 0.25f, 0}, {0.08f, 0.5f, 0.08f}, colour);
    GameObject& tip = Block(marker, "Tip", PrimitiveType::Cube, {0, -0.05f, 0}, {0.22f, 0.22f, 0.22f}, colour);
    tip.transform().SetLocalEulerAngles({45, 0, 45});
    // Only the root is switched; arrow and tip stay active themselves and appear with it.
    marker.SetActive(shown);
    return marker;
}

}  // namespace content
