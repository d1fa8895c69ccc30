// Layout of UI rectangles on the screen, the draw order, hit tests and the selection.

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/InputService.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace engine {

namespace {

// Where an element sits: its rectangle in its own units and the map from those units to screen
// pixels (screen = offset + scale * local; UI elements are never rotated).
struct Placement {
    // With a RectTransform the origin of these units is the element's pivot, so a centred pivot on
    // a width of 50 gives x = -25; a canvas at the root starts at 0, 0.
    Rect local;
    Vector2 offset;
    Vector2 scale{1.0f, 1.0f};
};

Vector2 ScreenSize() {
    return {static_cast<float>(std::max(Screen::width, 0)), static_cast<float>(std::max(Screen::height, 0))};
}

// The strips at the foot and the top that a banner covers, each at most a quarter of the screen.
float ReservedBottom() {
    return static_cast<float>(std::clamp(Screen::reservedBottom, 0, std::max(Screen::height, 0) / 4));
}
float ReservedTop() {
    return static_cast<float>(std::clamp(Screen::reservedTop, 0, std::max(Screen::height, 0) / 4));
}

// What the root canvases cover: the screen but for those strips.
Vector2 HudArea() {
    Vector2 screen = ScreenSize();
    return {screen.x, screen.y - ReservedBottom() - ReservedTop()};
}

// A canvas nested under another one is not a root: Place lays it out like an ordinary element, and
// DrawOrder reaches it through the canvas above it.
bool IsRootCanvas(const Canvas& c) {
    Transform* parent = c.transform().parent();
    return !parent || !parent->gameObject().GetComponentInParent<Canvas>();
}

// An element's rectangle in its own units, from its parent's.
Rect LocalRect(const Rect& pr, const RectTransform& rt) {
    Vector2 aMin{pr.x + pr.width * rt.anchorMin.x, pr.y + pr.height * rt.anchorMin.y};
    Vector2 aMax{pr.x + pr.width * rt.anchorMax.x, pr.y + pr.height * rt.anchorMax.y};
    Vector2 size = (aMax - aMin) + rt.sizeDelta;
    return Rect(-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y);
}

Placement Place(const Transform& t) {
    const GameObject& go = t.gameObject();
    Canvas* canvas = go.GetComponent<Canvas>();
    if (canvas && IsRootCanvas(*canvas)) {
        // The canvas covers the screen at its reference resolution, scaled to the screen.
        // It leaves out what a banner covers, as a smaller screen.
        float s = canvas->scaleFactor();
        Vector2 area = HudArea();
        return {Rect(0, 0, area.x / s, area.y / s), {0, ReservedBottom()}, {s, s}};
    }
    Transform* parent = t.parent();
    if (!parent) {
        // Outside any canvas: laid out over the screen in plain pixels.
        Vector2 screen = ScreenSize();
        return {Rect(0, 0, screen.x, screen.y), {0, 0}, {1, 1}};
    }
    Placement p = Place(*parent);
    const RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) return p;  // a plain object in a UI tree takes its parent's rectangle

    const Rect& pr = p.local;
    Vector2 aMin{pr.x + pr.width * rt->anchorMin.x, pr.y + pr.height * rt->anchorMin.y};
    Vector2 aMax{pr.x + pr.width * rt->anchorMax.x, pr.y + pr.height * rt->anchorMax.y};
    Vector2 anchored = rt->anchoredPosition();
    Vector2 pivotAt{aMin.x + (aMax.x - aMin.x) * rt->pivot.x + anchored.x,
                    aMin.y + (aMax.y - aMin.y) * rt->pivot.y + anchored.y};
    Vector3 ls = t.localScale();
    Placement out;
    out.local = LocalRect(pr, *rt);
    out.offset = {p.offset.x + p.scale.x * pivotAt.x, p.offset.y + p.scale.y * pivotAt.y};
    out.scale = {p.scale.x * ls.x, p.scale.y * ls.y};
    return out;
}

Rect ToScreen(const Placement& p) {
    float x0 = p.offset.x + p.scale.x * p.local.x;
    float x1 = p.offset.x + p.scale.x * (p.local.x + p.local.width);
    float y0 = p.offset.y + p.scale.y * p.local.y;
    float y1 = p.offset.y + p.scale.y * (p.local.y + p.local.height);
    // A negative scale mirrors the element; its rectangle stays the same area.
    return Rect(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
}

// Rectangles that do not meet give a size of zero, not a negative one: 0 to 10 against 20 to 30
// yields x 20 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Parents come before their children and siblings in order, so later entries lie on top. An
// inactive object or a disabled canvas cuts off its whole subtree; a disabled graphic leaves out
// only itself.
void CollectGraphics(GameObject& go, std::vector<Graphic*>& out) {
    if (!go.activeInHierarchy()) return;
    if (Canvas* c = go.GetComponent<Canvas>(); c && !c->enabled()) return;
    for (auto* g : go.GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) out.push_back(g);
    for (Transform* child : go.transform().children()) CollectGraphics(child->gameObject(), out);
}

// Whether an active, enabled graphic is drawn: it lies on a canvas, and no canvas on its way up
// is switched off.
bool Drawn(const Graphic& g) {
    bool onCanvas = false;
    for (const Transform* t = &g.transform(); t; t = t->parent()) {
        const Canvas* c = t->gameObject().GetComponent<Canvas>();
        if (!c) continue;
        if (!c->enabled()) return false;
        onCanvas = true;
    }
    return onCanvas;
}

bool IsGraphic(const Component& c) {
    return dynamic_cast<const Graphic*>(&c) != nullptr;
}

}  // namespace

// ---- RectTransform ----

Vector2 RectTransform::anchoredPosition() const {
    Vector3 p = transform().localPosition();
    return {p.x, p.y};
}

// The anchored position is the x and y of the transform's local position, so z must be carried
// over or a move would reset the depth.
void RectTransform::SetAnchoredPosition(Vector2 p) {
    Vector3 old = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, old.z});
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

Rect RectTransform::rect() const {
    return Place(transform()).local;
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
    // A root canvas covers the screen whatever its parent.
    if (Canvas* canvas = gameObject().GetComponent<Canvas>(); canvas && IsRootCanvas(*canvas)) return rect();
    return LocalRect(parentRect, *this);
}

Rect RectTransform::ScreenRect() const {
    return ToScreen(Place(transform()));
}

// ---- Sprite and Image ----

Vector2 Sprite::PixelSize() const {
    // An explicit size wins and spares the file access; otherwise stbi_info reads the dimensions
    // on each call, without decoding the pixels.
    if (size) return *size;
    if (texturePath.empty()) return kDefaultSize;
    std::string path = texturePath[0] == '/' ? texturePath : Files::AuthoredDataDir() + "/" + texturePath;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(path.c_str(), &w, &h, &channels) || w <= 0 || h <= 0) {
        Debug::LogError("Sprite '" + name + "': cannot read the size of " + path + "; it is taken as 100 x 100");
        return kDefaultSize;
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    // With the anchors brought together their span is zero, so sizeDelta alone sets the size.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = sprite.PixelSize();
}

// ---- Canvas ----

Canvas::Canvas() {
    if (InputService* s = InputService::Current()) s->Register(*this);
}
Canvas::~Canvas() {
    if (InputService* s = InputService::Current()) s->Unregister(*this);
}

float Canvas::scaleFactor() const {
    Vector2 screen = HudArea();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    if (screenMatch == ScreenMatch::Expand)
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blended in log space, so that halving one side and doubling the other cancel out.
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

// ---- queries ----

std::vector<Graphic*> Ui::DrawOrder() {
    std::vector<Graphic*> out;
    InputService* s = InputService::Current();
    if (!s) return out;
    std::vector<Canvas*> roots;
    for (Canvas* c : s->canvases())
        if (c->isActiveAndEnabled() && IsRootCanvas(*c)) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots) CollectGraphics(c->gameObject(), out);
    return out;
}

Graphic* Ui::RaycastTopmost(Vector2 screenPoint) {
    auto order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic* g = *it;
        // An open modal panel takes every press that nothing in it or over it took.
        if (g->modal) return g;
        if (!g->raycastTarget) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt || !rt->ScreenRect().Contains(screenPoint)) continue;
        // A list item scrolled out of its viewport is not there to be hit.
        if (auto clip = ClipRect(*g); clip && !clip->Contains(screenPoint)) continue;
        return g;
    }
    return nullptr;
}

std::vector<Graphic*> Ui::ReachableOrder() {
    auto order = DrawOrder();
    for (size_t i = order.size(); i-- > 0;)
        if (order[i]->modal) {
            order.erase(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    return order;
}

bool Ui::ModalOpen() {
    InputService* s = InputService::Current();
    if (!s || s->canvases().empty()) return false;
    // The world's list of graphics, not a walk of the HUD: only the few modal ones look further.
    for (Component* c : ListedComponents(typeid(Graphic), IsGraphic)) {
        const auto* g = static_cast<const Graphic*>(c);
        if (g->modal && g->isActiveAndEnabled() && Drawn(*g)) return true;
    }
    return false;
}

// No value means nothing clips the graphic, whereas a rectangle of zero size means the viewports
// around it share no area. A viewport does not clip a graphic on its own object, only those below
// it.
std::optional<Rect> Ui::ClipRect(const Graphic& graphic) {
    InputService* s = InputService::Current();
    if (!s || s->scrollViews().empty()) return std::nullopt;
    std::optional<Rect> clip;
    const Transform& t = graphic.transform();
    for (ScrollRect* view : s->scrollViews()) {
        if (!view->isActiveAndEnabled()) continue;
        RectTransform* vp = view->viewRect();
        if (!vp || &vp->transform() == &t || !t.IsChildOf(vp->transform())) continue;
        Rect r = vp->ScreenRect();
        clip = clip ? Intersect(*clip, r) : r;
    }
    return clip;
}

GameObject* Ui::ScrollViewAbove(GameObject& object) {
    for (Transform* t = &object.transform(); t; t = t->parent())
        if (auto* view = t->gameObject().GetComponent<ScrollRect>(); view && view->isActiveAndEnabled())
            return &t->gameObject();
    return nullptr;
}

// Finds the nearest control at or above the hit, so a click on a label inside a button goes to the
// button. Interactability is not asked here: a blocked control is still the target, and the
// button, slider and toggle handlers then ignore the event.
GameObject* Ui::PointerTargetFor(GameObject& hit) {
    for (Transform* t = &hit.transform(); t; t = t->parent())
        for (auto* control : t->gameObject().GetComponents<Selectable>())
            if (control->isActiveAndEnabled()) return &t->gameObject();
    return &hit;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    return rect.ScreenRect().Contains(screenPoint);
}

Vector2 RectTransformUtility::PixelsPerUnit(const Transform& transform) {
    return Place(transform).scale;
}

// ---- the event system ----

GameObject* EventSystem::currentSelectedGameObject() {
    InputService* s = InputService::Current();
    return s ? s->selected.get() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    InputService* s = InputService::Current();
    if (!s) {
        Debug::LogError("EventSystem::SetSelectedGameObject called with no world");
        return;
    }
    s->selected = Ref<GameObject>(object);
}

bool EventSystem::IsPointerOverGameObject() {
    return InputService::Current() && Ui::RaycastTopmost(Input::mousePosition()) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) {
    InputService* s = InputService::Current();
    if (!s) return false;
    for (const Touch& t : s->touches)
        if (t.fingerId == fingerId) return Ui::RaycastTopmost(t.position) != nullptr;
    // A finger that is not among the current touches is over nothing.
    return false;
}

}  // namespace engine
