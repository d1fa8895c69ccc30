#include "app/desktop/Fingers.h"

#include "platform/input.h"
#include "platform/ui.h"

namespace desktop {

using namespace engine;

namespace {
// A finger that moves less than this (pixels) from where it went down taps rather than drags,
// as the screen pointer's press does.
constexpr float kDragTravel = 10.0f;

PointerEventData EventAt(int64_t finger, Vector2 at, Vector2 delta, GameObject* target) {
    PointerEventData d;
    d.position = at;
    d.delta = delta;
    d.button = 0;
    d.pointerId = static_cast<int>(finger);
    d.pointerPress = target;
    return d;
}
}  // namespace

void Fingers::Down(int64_t finger, Vector2 at) {
    Finger f;
    f.start = f.last = at;
    if (Graphic* hit = Ui::RaycastTopmost(at)) f.target = Ref<GameObject>(Ui::PointerTargetFor(hit->gameObject()));
    if (GameObject* target = f.target.get())
        Input::QueuePointer(PointerEventKind::Down, *target, EventAt(finger, at, {}, target));
    fingers_[finger] = f;
}

void Fingers::Move(int64_t finger, Vector2 at) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    Finger& f = it->second;
    Vector2 delta = at - f.last;
    if (!f.dragging && (at - f.start).magnitude() >= kDragTravel) {
        f.dragging = true;
        delta = at - f.start;  // the first step is the whole way from the press
    }
    f.last = at;
    if (!f.dragging || delta == Vector2::zero()) return;
    if (GameObject* target = f.target.get())
        Input::QueuePointer(PointerEventKind::Drag, *target, EventAt(finger, at, delta, target));
}

void Fingers::Up(int64_t finger, Vector2 at) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    if (at != it->second.last) Move(finger, at);
    Finger f = it->second;
    fingers_.erase(it);
    GameObject* target = f.target.get();
    if (!target) {
        if (!f.dragging && tapWorld) tapWorld(at);
        return;
    }
    Input::QueuePointer(PointerEventKind::Up, *target, EventAt(finger, at, {}, target));
    if (f.dragging) {
        Input::QueuePointer(PointerEventKind::EndDrag, *target, EventAt(finger, at, {}, target));
    } else if (Graphic* hit = Ui::RaycastTopmost(at); hit && Ui::PointerTargetFor(hit->gameObject()) == target) {
        Input::QueuePointer(PointerEventKind::Click, *target, EventAt(finger, at, {}, target));
    }
}

void Fingers::Cancel() {
    for (auto& [finger, f] : fingers_) {
        GameObject* target = f.target.get();
        if (!target) continue;
        Input::QueuePointer(PointerEventKind::Up, *target, EventAt(finger, f.last, {}, target));
        if (f.dragging) Input::QueuePointer(PointerEventKind::EndDrag, *target, EventAt(finger, f.last, {}, target));
    }
    fingers_.clear();
}

}  // namespace desktop
