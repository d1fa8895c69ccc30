#pragma once
// The HUD model: canvases, rectangles, texts, images, buttons, sliders, toggles and the
// currently selected element. Front ends draw it from Ui::DrawOrder() and each element's
// ScreenRect(), and send pointer events into it through platform/input.h.
//
// Screen coordinates are pixels with the origin at the bottom-left corner of the screen and
// y pointing up (a drag upwards has a positive y delta).

#include <optional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

// A rectangle in screen pixels: (x, y) is its bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The left and bottom edges are inside, the right and top edges are not, so a point on the
    // edge shared by two neighbours belongs to exactly one of them.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// An image resource by name: a flat colour, or a texture file the desktop front end loads.
struct Sprite {
    std::string name;
    std::optional<Color> color;  // drawn as this colour when set
    std::string texturePath;     // a file under data/, when the sprite has one

    static Sprite Solid(std::string name, Color c) { return {std::move(name), c, {}}; }
    static Sprite FromFile(std::string name, std::string path) {
        return {std::move(name), std::nullopt, std::move(path)};
    }
    // An unset sprite (no name, colour or texture) draws nothing.
    explicit operator bool() const { return !name.empty() || color.has_value() || !texturePath.empty(); }
    bool operator==(const Sprite&) const = default;
};

enum class PointerEventKind { Click, Down, Up, Drag, EndDrag };

// What a pointer event tells its receivers.
struct PointerEventData {
    Vector2 position;                    // screen pixels
    Vector2 delta;                       // pixels moved since the previous event of this press
    int button = 0;                      // 0 primary (left, a finger), 1 right, 2 middle
    int pointerId = -1;                  // -1 the mouse, otherwise the finger id
    GameObject* pointerPress = nullptr;  // the object that took the press; valid during the call only
};

// The rectangle of a UI element, laid out inside its parent's rectangle. The anchors are
// fractions of the parent's rectangle; the pivot is a fraction of this one.
class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};  // size beyond the anchors' span, in canvas units

    // The pivot's offset from the anchors' reference point, in canvas units. It is the
    // transform's local x and y, so transform tweens move UI elements as well.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);

    // Anchors over the whole parent, no offset and no extra size.
    void StretchToParent();

    // This element's rectangle in its own units (origin at the pivot, before scale).
    Rect rect() const;
    // This element's rectangle in screen pixels, through the parents up to the canvas, which
    // covers the screen at its reference resolution scaled to Screen::width and height.
    Rect ScreenRect() const;
};

// The root of a HUD layer. Canvases with a higher sortingOrder draw (and take pointer events)
// above lower ones; among equal orders the later-created canvas is on top.
class Canvas final : public Component {
public:
    Canvas();
    ~Canvas() override;

    int sortingOrder = 0;
    Vector2 referenceResolution{1920.0f, 1080.0f};
    // 0 scales with the width, 1 with the height, between blends the two.
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas unit at the current screen size.
    float scaleFactor() const;
};

// Something drawn on a canvas: an Image or a Text.
class Graphic : public Component {
public:
    Color color = Color::white();
    // Whether pointer events stop here (and may hit this element).
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    // The nearest canvas among this object and its parents, or null.
    Canvas* canvas() const { return GetComponentInParent<Canvas>(); }

protected:
    Graphic() = default;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text final : public Graphic {
public:
    Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    Sprite sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool preserveAspect = false;

    // The part shown of a Filled image, always within 0 ... 1.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float value) { fillAmount_ = Mathf::Clamp01(value); }

private:
    float fillAmount_ = 1.0f;
};

// A control the player can use: buttons, sliders, toggles.
class Selectable : public Component {
public:
    // A non-interactable control ignores the player but stays visible.
    bool interactable = true;

    // Interactable, enabled and on an active object: what a press needs.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // Makes this the currently selected element.
    void Select();

protected:
    Selectable() = default;
};

class Button : public Selectable {
public:
    Event<> onClick;

    // What a click does: when the button is interactable and active, it becomes the selected
    // element and its click handlers run in the order they were added. Otherwise nothing.
    void Press();

    void OnPointerClick(const PointerEventData& data) override;
};

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    // The value, held within minValue ... maxValue (and whole when wholeNumbers).
    float value() const;
    // Clamps (and rounds) the value; the handlers run only when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // Pressing or dragging moves the value to the pointer along the slider's width.
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    float Constrain(float v) const;
    void MoveToPointer(const PointerEventData& data);
    float value_ = 0.0f;
};

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // The handlers run only when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

    void OnPointerClick(const PointerEventData& data) override;

private:
    bool isOn_ = true;
};

// The UI event system of the current world.
namespace EventSystem {
// The selected element, or null (also once it has been destroyed).
GameObject* currentSelectedGameObject();
void SetSelectedGameObject(GameObject* object);
// True when the mouse pointer is over an active element that takes pointer events.
bool IsPointerOverGameObject();
// The same for the touch with that finger id (false when there is no such touch).
bool IsPointerOverGameObject(int fingerId);
}  // namespace EventSystem

namespace RectTransformUtility {
// Whether the screen point lies in the element's screen rectangle (left and bottom edges in,
// right and top edges out).
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
}  // namespace RectTransformUtility

// Queries the front ends draw and hit-test with.
namespace Ui {
// Every graphic drawn this frame, back to front: canvases by sortingOrder, and inside a canvas
// parents before children and earlier siblings before later ones.
std::vector<Graphic*> DrawOrder();
// The topmost active graphic with raycastTarget under the point, or null.
Graphic* RaycastTopmost(Vector2 screenPoint);
// The object a pointer event on `hit` goes to: the nearest active control among it and its
// parents (a click on a button's label presses the button), otherwise `hit` itself.
GameObject* PointerTargetFor(GameObject& hit);
}  // namespace Ui

}  // namespace engine
