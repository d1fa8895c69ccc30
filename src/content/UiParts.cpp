/*
 * Builds HUD elements in code: the text and button helpers create a child, give it a rectangle
 * through UiObject, add what is drawn, and return the component for further setup.
 */
#include "content/UiParts.h"

#include "game/Tags.h"

namespace content {

using namespace engine;

RectTransform& UiObject(GameObject& go, Vector2 anchor, Vector2 pos, Vector2 size) {
    go.layer = layers::kUI;
    auto& rect = go.AddComponent<RectTransform>();
    // With both anchors at one point, sizeDelta is the size itself. The pivot matches, so anchor
    // {1, 1} with pos {-10, -10} puts the top right corner 10 units inside the parent's.
    rect.anchorMin = rect.anchorMax = anchor;
    rect.pivot = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(pos);
    return rect;
}

Text& UiText(Transform& parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos,
             Vector2 size, int fontSize, TextAnchor align) {
    GameObject& go = GameObject::Create(name, &parent);
    UiObject(go, anchor, pos, size);
    auto& t = go.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = align;
    t.raycastTarget = false;
    return t;
}

Button& UiButton(Transform& parent, const std::string& name, const std::string& label, Color colour, Vector2 anchor,
                 Vector2 pos, Vector2 size, int fontSize) {
    GameObject& go = GameObject::Create(name, &parent);
    UiObject(go, anchor, pos, size);
    go.AddComponent<Image>().color = colour;
    auto& b = go.AddComponent<Button>();
    GameObject& l = GameObject::Create("Label", &go.transform());
    // The label stretches instead of using UiObject, so it needs its layer set here.
    l.layer = layers::kUI;
    l.AddComponent<RectTransform>().StretchToParent();
    auto& t = l.AddComponent<Text>();
    t.text = label;
    t.fontSize = fontSize;
    t.color = Color::white();
    t.alignment = TextAnchor::MiddleCenter;
    t.bold = true;
    t.raycastTarget = false;
    return b;
}

}  // namespace content
