// HUD lists: layout groups that line their children up, and scroll views that move a content
// rectangle inside a clipping viewport.

#include <algorithm>
#include <cmath>

#include "engine/InputService.h"
#include "platform/ui.h"

namespace engine {

namespace {

// Fractions from the top-left corner: x 0 left ... 1 right, y 0 top ... 1 bottom.
Vector2 AlignmentFromTopLeft(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
            return {0.0f, 0.0f};
        case TextAnchor::UpperCenter:
            return {0.5f, 0.0f};
        case TextAnchor::UpperRight:
            return {1.0f, 0.0f};
        case TextAnchor::MiddleLeft:
            return {0.0f, 0.5f};
        case TextAnchor::MiddleCenter:
            return {0.5f, 0.5f};
        case TextAnchor::MiddleRight:
            return {1.0f, 0.5f};
        case TextAnchor::LowerLeft:
            return {0.0f, 1.0f};
        case TextAnchor::LowerCenter:
            return {0.5f, 1.0f};
        case TextAnchor::LowerRight:
            return {1.0f, 1.0f};
    }
    return {};
}

// Writes only what changed, so a list at rest does not touch its transforms every frame.
void SetIfChanged(Vector2& field, Vector2 value) {
    if (field != value) field = value;
}
void PlaceIfChanged(RectTransform& rt, Vector2 anchored) {
    if (rt.anchoredPosition() != anchored) rt.SetAnchoredPosition(anchored);
}

}  // namespace

// ---- LayoutGroup ----

void LayoutGroup::LayoutNow() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    struct Item {
        RectTransform* rt;
        Vector2 size;   // in the group's units
        Vector2 scale;  // the child's own scale, unsigned
    };
    std::vector<Item> items;
    const Rect groupRect = self->rect();  // the children's rectangles follow from it
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf()) continue;
        auto* rt = go.GetComponent<RectTransform>();
        if (!rt) continue;
        // A nested group that fits its children settles its size first.
        if (auto* inner = go.GetComponent<LayoutGroup>(); inner && inner->fitToChildren && inner->enabled())
            inner->LayoutNow();
        Rect r = rt->RectIn(groupRect);
        Vector3 ls = child->localScale();
        Vector2 scale{std::fabs(ls.x), std::fabs(ls.y)};
        items.push_back({rt, {r.width * scale.x, r.height * scale.y}, scale});
    }

    const int along = vertical_ ? 1 : 0;  // the axis children follow each other on
    auto axis = [](Vector2& v, int i) -> float& { return i == 0 ? v.x : v.y; };
    float total = 0.0f;
    for (auto& it : items) total += axis(it.size, along);
    if (!items.empty()) total += spacing * static_cast<float>(items.size() - 1);

    if (fitToChildren) {
        Rect r = self->rect();
        float padded = total + (vertical_ ? padding.top + padding.bottom : padding.left + padding.right);
        float now = vertical_ ? r.height : r.width;
        if (padded != now) {
            Vector2 sd = self->sizeDelta;
            axis(sd, along) += padded - now;
            self->sizeDelta = sd;
        }
    }

    Rect r = self->rect();
    float innerWidth = r.width - padding.left - padding.right;
    float innerHeight = r.height - padding.top - padding.bottom;
    Vector2 align = AlignmentFromTopLeft(childAlignment);
    // Distances from the inner top-left corner: x to the right, y downwards.
    float cursor = vertical_ ? (innerHeight - total) * align.y : (innerWidth - total) * align.x;
    for (auto& it : items) {
        RectTransform& rt = *it.rt;
        if (stretchChildren) {
            float across = vertical_ ? innerWidth : innerHeight;
            axis(it.size, 1 - along) = across;
        }
        Vector2 offset = vertical_ ? Vector2{(innerWidth - it.size.x) * align.x, cursor}
                                   : Vector2{cursor, (innerHeight - it.size.y) * align.y};
        cursor += axis(it.size, along) + spacing;
        // Anchored at the group's top-left corner, so the anchored position is measured from it.
        SetIfChanged(rt.anchorMin, {0.0f, 1.0f});
        SetIfChanged(rt.anchorMax, {0.0f, 1.0f});
        Vector2 ownSize{it.scale.x > 0 ? it.size.x / it.scale.x : 0.0f, it.scale.y > 0 ? it.size.y / it.scale.y : 0.0f};
        SetIfChanged(rt.sizeDelta, ownSize);
        Vector2 childTopLeft{padding.left + offset.x, -(padding.top + offset.y)};
        Vector2 pivotAt{childTopLeft.x + rt.pivot.x * it.size.x, childTopLeft.y - (1.0f - rt.pivot.y) * it.size.y};
        PlaceIfChanged(rt, pivotAt);
    }
}

// ---- ScrollRect ----

ScrollRect::ScrollRect() {
    if (InputService* s = InputService::Current()) s->Register(*this);
}
ScrollRect::~ScrollRect() {
    if (InputService* s = InputService::Current()) s->Unregister(*this);
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

namespace {
// How far the content may move: the part of it that does not fit in the viewport, in pixels.
Vector2 Overhang(const Rect& view, const Rect& content) {
    return {std::max(0.0f, content.width - view.width), std::max(0.0f, content.height - view.height)};
}
}  // namespace

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* vp = viewRect();
    RectTransform* ct = content.get();
    if (!vp || !ct) return {0.0f, 1.0f};
    Rect v = vp->ScreenRect(), c = ct->ScreenRect();
    Vector2 range = Overhang(v, c);
    float x = range.x > 0 ? Mathf::Clamp01((v.x - c.x) / range.x) : 0.0f;
    float y = range.y > 0 ? Mathf::Clamp01(1.0f - (c.yMax() - v.yMax()) / range.y) : 1.0f;
    return {x, y};
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    RectTransform* vp = viewRect();
    RectTransform* ct = content.get();
    if (!vp || !ct) return;
    Rect v = vp->ScreenRect(), c = ct->ScreenRect();
    Vector2 range = Overhang(v, c);
    float left = v.x - Mathf::Clamp01(position.x) * range.x;
    float top = v.yMax() + (1.0f - Mathf::Clamp01(position.y)) * range.y;
    ScrollBy({left - c.x, top - c.yMax()});
}

void ScrollRect::ScrollBy(Vector2 pixels) {
    RectTransform* vp = viewRect();
    RectTransform* ct = content.get();
    if (!vp || !ct || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) return;
    Rect v = vp->ScreenRect(), c = ct->ScreenRect();
    Vector2 range = Overhang(v, c);
    Vector2 move;
    if (horizontal) move.x = Mathf::Clamp(c.x + pixels.x, v.x - range.x, v.x) - c.x;
    if (vertical) move.y = Mathf::Clamp(c.yMax() + pixels.y, v.yMax(), v.yMax() + range.y) - c.yMax();
    if (move == Vector2::zero()) return;
    Transform* parent = ct->transform().parent();
    Vector2 perUnit = parent ? RectTransformUtility::PixelsPerUnit(*parent) : Vector2{1.0f, 1.0f};
    if (perUnit.x == 0.0f || perUnit.y == 0.0f) return;
    Vector2 p = ct->anchoredPosition();
    ct->SetAnchoredPosition({p.x + move.x / perUnit.x, p.y + move.y / perUnit.y});
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::LateUpdate() {
    if (RectTransform* ct = content.get())
        if (auto* layout = ct->GetComponent<LayoutGroup>(); layout && layout->isActiveAndEnabled()) layout->LayoutNow();
    ScrollBy({});
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (data.button != 0) return;
    // The content follows the pointer.
    ScrollBy(data.delta);
}

void ScrollRect::OnScroll(const PointerEventData& data) {
    RectTransform* vp = viewRect();
    if (!vp) return;
    Vector2 perUnit = RectTransformUtility::PixelsPerUnit(vp->transform());
    Vector2 steps = data.delta;
    // A row scrolls with the usual wheel too: down moves towards its right end.
    if (horizontal && !vertical && steps.x == 0.0f) steps.x = -steps.y;
    // The wheel up shows what is above: the content moves down.
    ScrollBy({-steps.x * scrollSensitivity * perUnit.x, -steps.y * scrollSensitivity * perUnit.y});
}

}  // namespace engine
