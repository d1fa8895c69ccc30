#pragma once
// The HUD model: canvases, rectangles, texts, images, buttons, sliders, toggles and the
// currently selected element. Front ends draw it from Ui::DrawOrder() and each element's
// ScreenRect(), and send pointer events into it through platform/input.h.
//
// Screen coordinates are pixels with the origin at the bottom-left corner of the screen and
// y pointing up (a drag upwards has a positive y delta).

#include <optional>
#include <string>
#include <string_view>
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

// An image resource by name: a flat colour, or a texture file the desktop front end loads, or a
// product's picture: the outline of its pack drawn in its colours with a short name on it.
struct Sprite {
    std::string name;
    std::optional<Color> color;   // drawn as this colour when set (a pack's body)
    std::string texturePath;      // a file under data/, when the sprite has one
    std::optional<Vector2> size;  // its size in pixels, when given
    // A product's picture: the pack ("box", "can", "bottle", "jar", "bag", "carton") whose outline
    // is drawn instead of a flat rectangle, its caps, lids and bands in `accent`, and `label` on it
    // in an ink that reads on the body's colour.
    std::string pack;
    std::optional<Color> accent;
    std::string label;

    // The size of a sprite that has neither a given size nor a texture.
    static constexpr Vector2 kDefaultSize{100.0f, 100.0f};

    static Sprite Solid(std::string name, Color c) { return {std::move(name), c, {}, std::nullopt, {}, {}, {}}; }
    static Sprite Solid(std::string name, Color c, Vector2 pixels) {
        return {std::move(name), c, {}, pixels, {}, {}, {}};
    }
    static Sprite FromFile(std::string name, std::string path) {
        return {std::move(name), std::nullopt, std::move(path), std::nullopt, {}, {}, {}};
    }
    static Sprite Pack(std::string name, std::string pack, Color body, Color accent, std::string label) {
        return {std::move(name), body, {}, std::nullopt, std::move(pack), accent, std::move(label)};
    }
    // The ink of a text drawn on `background`: near-black on a light colour, white on a dark one.
    static Color InkOn(Color background) {
        const float luminance = 0.2126f * background.r + 0.7152f * background.g + 0.0722f * background.b;
        return luminance > 0.5f ? Color{0.08f, 0.08f, 0.1f, 1} : Color{1, 1, 1, 1};
    }
    // The sprite's size in pixels: the given size, else its texture's (read from the file's header;
    // a relative path is under data/), else kDefaultSize. A texture that cannot be read is logged
    // and gives kDefaultSize.
    Vector2 PixelSize() const;
    // An unset sprite (no name, colour or texture) draws nothing.
    explicit operator bool() const { return !name.empty() || color.has_value() || !texturePath.empty(); }
    bool operator==(const Sprite&) const = default;
};

enum class PointerEventKind { Click, Down, Up, Drag, EndDrag, Scroll };

// What a pointer event tells its receivers.
struct PointerEventData {
    Vector2 position;                    // screen pixels
    Vector2 delta;                       // pixels moved since the previous event of this press;
                                         // for Scroll, the wheel's steps (y up, x right)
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
    // The same, given its parent's rectangle (what rect() of the parent gives): a layout of many
    // children works its group's rectangle out once, not once a child.
    Rect RectIn(const Rect& parentRect) const;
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
    // How the reference resolution meets the screen. MatchWidthOrHeight: 0 scales with the
    // width, 1 with the height, between blends the two (a screen of another shape may then be
    // narrower or lower than the reference in canvas units). Expand: the reference fits whole
    // on every screen, which adds room along the longer side, so a layout that fits the
    // reference fits every screen.
    enum class ScreenMatch { MatchWidthOrHeight, Expand };
    ScreenMatch screenMatch = ScreenMatch::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas unit at the current screen size, less the strips a banner covers
    // (Screen::reservedTop / reservedBottom): a root canvas is laid out between them.
    float scaleFactor() const;
};

// Something drawn on a canvas: an Image or a Text.
class Graphic : public Component {
public:
    Color color = Color::white();
    // Whether pointer events stop here (and may hit this element).
    bool raycastTarget = true;
    // An open panel that must be answered first (a dialog, the pause menu): while it shows, a
    // press aimed at anything drawn under it, outside its rectangle, lands on the panel and goes
    // no further; keys and pad buttons reach only what is drawn from it up (Ui::ReachableOrder).
    bool modal = false;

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

    // Sizes the element to its sprite's pixel size (Sprite::PixelSize) in canvas units, its anchors
    // drawn together at their minimum as the common engines do; nothing without a sprite or a
    // RectTransform.
    void SetNativeSize();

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
    // The named actions that press it besides a click ("confirm", "back"): what the front end's
    // keys and pad buttons stand for.
    std::vector<std::string> actions;
    bool Answers(std::string_view action) const;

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

// Space kept free inside a layout group's edges, in canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Lays its active children out in a column (VerticalLayoutGroup) or a row (HorizontalLayoutGroup)
// in sibling order, with spacing between them and padding inside its edges; inactive children and
// children without a RectTransform take no room. The layout is redone every LateUpdate, so
// children added, removed, shown or hidden have their places before the HUD is drawn; LayoutNow
// does it at once. The group drives its children's anchors (to its top-left corner, as the common
// engines' groups do) and positions, and keeps their sizes unless stretchChildren.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0.0f;
    // Where the children sit inside the padding, across the direction and (when they don't fill
    // it) along it.
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Children take the group's inner size across the direction (the width of a column).
    bool stretchChildren = false;
    // The group's own size along the direction follows its children and padding (a scroll
    // view's content): it grows and shrinks about its pivot.
    bool fitToChildren = false;

    // Lays the children out now (nested fitting groups first, so their sizes are known).
    void LayoutNow();
    void OnEnable() override { LayoutNow(); }
    void LateUpdate() override { LayoutNow(); }

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

// A scroll view: a viewport, whose rectangle clips what lies inside it (drawing and pointer hits),
// and a content rectangle inside the viewport that moves. The player scrolls it with the mouse
// wheel over it and by dragging on it (on its items too, except sliders); the content stops at
// its ends: its edges never come inside the viewport, and content smaller than the viewport stays
// at the viewport's top (and left).
class ScrollRect final : public Component {
public:
    ScrollRect();
    ~ScrollRect() override;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's own rectangle
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 40.0f;  // canvas units per step of the wheel
    // The normalized position, each time the content moves.
    Event<Vector2> onValueChanged;

    // The viewport in use, or null.
    RectTransform* viewRect() const;
    // Where the content is between its ends, each axis within 0 ... 1: x 0 at the left end, y 1 at
    // the top; an axis with nothing to scroll reads x 0, y 1.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    // Moves the content by that many screen pixels (y up) along the enabled axes, held within its
    // ends.
    void ScrollBy(Vector2 pixels);

    void OnDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;
    // Held within its ends again after the content or the viewport changed size (a layout group on
    // the content is laid out first, whichever of the two updates first).
    void LateUpdate() override;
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
// Screen pixels per unit of the transform's rectangle (x and y), through its parents and the
// canvas scale: how a pixel distance becomes a change of its children's anchored positions.
Vector2 PixelsPerUnit(const Transform& transform);
}  // namespace RectTransformUtility

// Queries the front ends draw and hit-test with.
namespace Ui {
// Every graphic drawn this frame, back to front: canvases by sortingOrder, and inside a canvas
// parents before children and earlier siblings before later ones.
std::vector<Graphic*> DrawOrder();
// The topmost active graphic with raycastTarget under the point (and inside the viewports that
// clip it), or null. Under the topmost open modal panel nothing is hit: a point outside it
// answers the panel itself.
Graphic* RaycastTopmost(Vector2 screenPoint);
// What a key or a pad button can reach now, back to front: DrawOrder() from the topmost open
// modal panel on (the panel, what is in it and what is drawn over it), all of it when none is open.
std::vector<Graphic*> ReachableOrder();
// Whether a modal panel is open (drawn this frame): what ReachableOrder() would start at, found
// without listing the HUD, for a check made every frame.
bool ModalOpen();
// The screen rectangle the graphic is clipped to: the viewports of the scroll views it lies in,
// intersected; none when nothing clips it. Front ends draw only its part inside.
std::optional<Rect> ClipRect(const Graphic& graphic);
// The object of the nearest active scroll view among the object and its parents, or null.
GameObject* ScrollViewAbove(GameObject& object);
// The object a pointer event on `hit` goes to: the nearest active control among it and its
// parents (a click on a button's label presses the button), otherwise `hit` itself.
GameObject* PointerTargetFor(GameObject& hit);
}  // namespace Ui

}  // namespace engine
