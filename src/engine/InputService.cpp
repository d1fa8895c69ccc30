// Input state, the joystick, and the delivery of pointer events.

#include "engine/InputService.h"

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace engine {

namespace {

// Holds the input state that game code polls and turns queued pointer events into handler calls.
// The Input setters and Queue functions store into the current world's InputService and then tell
// an optional observer; DispatchInput later drains the queue, finds each target and passes it to
// Deliver. A screen press runs through Down, Move and Up, which share the press and drag members,
// so these events must be handled in the order they were queued. Joysticks receive their pointer
// events the same way, and their deflection is added into the movement axes by GetAxis.
constexpr std::string_view kHorizontal = "Horizontal";
constexpr std::string_view kVertical = "Vertical";

uint64_t Now() {
    return Time::frameCount;
}

// For calls that change input: without a service the input is logged and dropped. The polling
// functions use InputService::Current directly and quietly return a neutral value instead.
InputService* Require(const char* what) {
    InputService* s = InputService::Current();
    if (!s) Debug::LogError(std::string(what) + " called with no world; the input was dropped");
    return s;
}

bool ValidMouseButton(int button) {
    return button >= 0 && button < InputService::kMouseButtons;
}

std::function<void(const InputCall&)>& Observer() {
    // One observer for the whole process, kept outside the service so that it outlives any single
    // world.
    static std::function<void(const InputCall&)> observer;
    return observer;
}

// Hands the call to the observer when it comes from outside the frame.
void Observe(const InputCall& call) {
    auto& observer = Observer();
    if (!observer) return;
    if (World* w = World::Current(); w && w->inFrame()) return;
    observer(call);
}

}  // namespace

void SetInputObserver(std::function<void(const InputCall&)> observer) {
    Observer() = std::move(observer);
}

// ---- the service ----

void InputService::ButtonState::Set(bool pressed, uint64_t now) {
    // Setting the same state again is ignored, so a caller may repeat "pressed" every frame
    // without producing a new press.
    if (pressed == value) return;
    const uint64_t next = now + 1;
    // A change still waiting for its frame is replaced; what is seen until then stays.
    if (effectiveFrame <= now) previous = value;
    // With now at 10, a press is stamped for frame 11. A release that follows while now is still
    // 10 finds effectiveFrame 11, so previous keeps the state from before the press, and both
    // downFrame and upFrame end up as 11: a quick tap leaves both edges.
    value = pressed;
    effectiveFrame = next;
    (pressed ? downFrame : upFrame) = next;
}

InputService::~InputService() = default;

InputService* InputService::Current() {
    World* w = World::Current();
    return w ? w->FindService<InputService>() : nullptr;
}

void InputService::Unregister(Canvas& c) {
    // Erasing this way keeps the order of the others, and does nothing if the canvas is not in the
    // list.
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &c), canvases_.end());
}
void InputService::Unregister(Joystick& j) {
    joysticks_.erase(std::remove(joysticks_.begin(), joysticks_.end(), &j), joysticks_.end());
}
void InputService::Unregister(ScrollRect& v) {
    scrollViews_.erase(std::remove(scrollViews_.begin(), scrollViews_.end(), &v), scrollViews_.end());
}

void InputService::Deliver(GameObject& target, PointerEventKind kind, const PointerEventData& data) {
    // Checked at delivery, since the object may have been hidden after the event was queued.
    if (!target.activeInHierarchy()) return;
    PointerEventData d = data;
    // Callers may leave pointerPress null, as QueueWorldTap does; handlers then see the receiving
    // object there.
    if (!d.pointerPress) d.pointerPress = &target;
    // A handler may add components or hide the object: walk a copy and re-check each one.
    auto comps = target.components();
    for (auto& c : comps) {
        if (!c->isActiveAndEnabled()) continue;
        switch (kind) {
            case PointerEventKind::Click:
                CallContained("OnPointerClick", c.get(), [&] { c->OnPointerClick(d); });
                break;
            case PointerEventKind::Down:
                CallContained("OnPointerDown", c.get(), [&] { c->OnPointerDown(d); });
                break;
            case PointerEventKind::Up:
                CallContained("OnPointerUp", c.get(), [&] { c->OnPointerUp(d); });
                break;
            case PointerEventKind::Drag:
                CallContained("OnDrag", c.get(), [&] { c->OnDrag(d); });
                break;
            case PointerEventKind::EndDrag:
                CallContained("OnEndDrag", c.get(), [&] { c->OnEndDrag(d); });
                break;
            case PointerEventKind::Scroll:
                CallContained("OnScroll", c.get(), [&] { c->OnScroll(d); });
                break;
        }
    }
}

// Only the topmost graphic counts. If it leads to no pointer target the result is null, and
// graphics beneath it are not tried.
GameObject* InputService::TargetAt(Vector2 point) const {
    Graphic* hit = Ui::RaycastTopmost(point);
    return hit ? Ui::PointerTargetFor(hit->gameObject()) : nullptr;
}

namespace {
// A press on a control selects it; a press anywhere else clears the selection.
void SelectOnPress(InputService& s, GameObject* target) {
    Selectable* control = nullptr;
    if (target)
        for (auto* c : target->GetComponents<Selectable>())
            if (c->isActiveAndEnabled()) {
                // The first active Selectable decides alone: if it is not interactable the
                // selection is cleared, even when the object has another one further on.
                control = c;
                break;
            }
    s.selected = control && control->IsInteractable() ? Ref<GameObject>(target) : Ref<GameObject>();
}

// A press inside a scroll view drags the view, unless it is on a control that follows drags itself.
GameObject* DragReceiver(GameObject* pressed) {
    if (!pressed) return nullptr;
    for (auto* c : pressed->GetComponents<Component>()) {
        // A disabled Slider or Joystick does not hold on to the drag, so a scroll view above it
        // can still take it.
        bool dragsItself = dynamic_cast<Slider*>(c) || dynamic_cast<Joystick*>(c);
        if (dragsItself && c->isActiveAndEnabled()) return pressed;
    }
    GameObject* view = Ui::ScrollViewAbove(*pressed);
    return view ? view : pressed;
}
}  // namespace

void InputService::DispatchScreenClick(const PendingPointer& e) {
    // Held as a Ref because the handlers for Down and Up may destroy the object; the loop below
    // checks it again before each step. A whole click leaves the press and drag members alone, so
    // it does not disturb a press in progress.
    Ref<GameObject> target(TargetAt(e.data.position));
    if (!target) {
        selected.reset();
        return;
    }
    PointerEventData d = e.data;
    d.pointerPress = target.get();
    SelectOnPress(*this, target.get());
    for (auto kind : {PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Click}) {
        if (!target) return;
        d.pointerPress = target.get();
        Deliver(*target, kind, d);
    }
}

void InputService::DispatchScreenDown(const PendingPointer& e) {
    // A press that never saw its release ends here first.
    if (pressing_) {
        PendingPointer up = e;
        // The made-up release happens where the pointer was last seen, not where the new press
        // lands. DispatchScreenUp then sees no movement and does not turn the jump to the new
        // point into a drag.
        up.data.position = lastPosition_;
        DispatchScreenUp(up);
    }
    // Looked up only after the old press has ended, because its handlers may have changed what is
    // on screen.
    GameObject* target = TargetAt(e.data.position);
    pressing_ = true;
    dragging_ = false;
    dragged_.reset();
    pressButton_ = e.data.button;
    // The press is recorded before any handler runs, and also when nothing was hit. Later moves
    // are then still tracked, but have no object to go to.
    pressed_ = Ref<GameObject>(target);
    pressPosition_ = lastPosition_ = e.data.position;
    SelectOnPress(*this, target);
    if (!target) return;
    PointerEventData d = e.data;
    d.pointerPress = target;
    Deliver(*target, PointerEventKind::Down, d);
}

void InputService::DispatchScreenMove(const PendingPointer& e) {
    if (!pressing_) return;
    Vector2 pos = e.data.position;
    Vector2 delta = pos - lastPosition_;
    lastPosition_ = pos;
    if (!dragging_ && (pos - pressPosition_).magnitude() >= kDragThreshold) {
        dragging_ = true;
        dragged_ = Ref<GameObject>(DragReceiver(pressed_.get()));
        // The first step is the whole way from the press: a drag moves what it drags as far as
        // the pointer went, in however many frames' moves that way came.
        delta = pos - pressPosition_;
    }
    if (!dragging_ || delta == Vector2::zero()) return;
    if (GameObject* target = dragged_.get()) {
        PointerEventData d;
        d.position = pos;
        d.delta = delta;
        d.button = pressButton_;
        d.pointerPress = target;
        Deliver(*target, PointerEventKind::Drag, d);
    }
}

void InputService::DispatchScreenUp(const PendingPointer& e) {
    if (!pressing_) return;
    // A release at a new point counts as a move first. The receiver gets the last stretch of the
    // drag, and a release far from the press becomes a drag instead of a click.
    if (e.data.position != lastPosition_) {
        PendingPointer move = e;
        move.source = Source::ScreenMove;
        DispatchScreenMove(move);
    }
    // The press is closed before the handlers run; the object is kept in a local Ref for the
    // events that follow.
    pressing_ = false;
    Ref<GameObject> target = pressed_;
    pressed_.reset();
    // dragging_ may stay set on this way out. Moves are ignored until the next press, and that
    // press resets it.
    if (!target) return;
    PointerEventData d;
    d.position = e.data.position;
    // The release's own button is not compared with the press: any release ends the press and is
    // reported with the button that began it.
    d.button = pressButton_;
    d.pointerPress = target.get();
    Deliver(*target, PointerEventKind::Up, d);
    // Up goes to the pressed object, EndDrag to whatever took the drag, which may be the scroll
    // view above it. Without a drag, Click follows only if the object survived its Up handler and
    // is still the target under the pointer.
    if (dragging_) {
        if (GameObject* dragged = dragged_.get()) Deliver(*dragged, PointerEventKind::EndDrag, d);
    } else if (target && TargetAt(e.data.position) == target.get()) {
        Deliver(*target, PointerEventKind::Click, d);
    }
    dragging_ = false;
    dragged_.reset();
}

void InputService::DispatchScreenScroll(const PendingPointer& e) {
    GameObject* hit = TargetAt(e.data.position);
    // The nearest target decides: the view above it takes the wheel, and the polled scroll value
    // stays unchanged.
    if (GameObject* view = hit ? Ui::ScrollViewAbove(*hit) : nullptr) {
        Deliver(*view, PointerEventKind::Scroll, e.data);
        return;
    }
    // Not over a scroll view: the game's own scroll (the zoom) for the rest of this frame.
    if (scrollFrame == Now()) {
        // Several wheel events in one frame add up: 1 step and then 2 steps read as 3. The frame
        // stamp makes an old value expire without anyone having to clear it.
        scroll += e.data.delta;
    } else {
        scroll = e.data.delta;
        scrollFrame = Now();
    }
}

void InputService::DispatchWorldTap(const PendingPointer& e) {
    GameObject* target = e.target.get();
    if (!target) return;
    // A tap lands on a collider: an object whose colliders are all switched off can't be tapped
    // (a scanned product turns its collider off so a second tap does nothing).
    auto colliders = target->GetComponents<Collider>();
    // An object with no colliders at all can still be tapped; only one that has colliders, all of
    // them inactive, is refused.
    if (!colliders.empty() &&
        std::none_of(colliders.begin(), colliders.end(), [](Collider* c) { return c->isActiveAndEnabled(); }))
        return;
    Deliver(*target, PointerEventKind::Click, e.data);
}

void InputService::DispatchInput() {
    if (pending_.empty()) return;
    // Events queued by the handlers below wait for the next frame.
    auto events = std::move(pending_);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly
    // before handlers can queue into it.
    pending_.clear();
    for (auto& e : events) {
        switch (e.source) {
            case Source::Object:
                // The Ref is empty if the object was destroyed while the event waited; the event
                // is then dropped.
                if (GameObject* target = e.target.get()) Deliver(*target, e.kind, e.data);
                break;
            case Source::ScreenClick:
                DispatchScreenClick(e);
                break;
            case Source::ScreenDown:
                DispatchScreenDown(e);
                break;
            case Source::ScreenMove:
                DispatchScreenMove(e);
                break;
            case Source::ScreenUp:
                DispatchScreenUp(e);
                break;
            case Source::ScreenScroll:
                DispatchScreenScroll(e);
                break;
            case Source::WorldTap:
                DispatchWorldTap(e);
                break;
        }
    }
}

// ---- Input ----

float Input::GetAxis(std::string_view name) {
    InputService* s = InputService::Current();
    if (!s) return 0.0f;
    auto it = s->axes.find(name);
    float value = it == s->axes.end() ? 0.0f : it->second;
    bool horizontal = name == kHorizontal;
    // Axes other than the two movement axes never look at the joysticks.
    if (!horizontal && name != kVertical) return value;
    const auto& sticks = s->joysticks();
    // With no joystick registered, the value from SetAxis is used alone. This differs from having
    // joysticks that are all hidden, which gives 0 below.
    if (sticks.empty()) return value;
    // The movement axes belong to the on-screen joystick: hidden, it gives nothing at all.
    bool anyLive = false;
    float deflection = 0.0f;
    for (Joystick* j : sticks) {
        if (!j->isActiveAndEnabled()) continue;
        anyLive = true;
        deflection += horizontal ? j->Horizontal() : j->Vertical();
    }
    // An axis set to 0.7 with a stick at 0.5 sums to 1.2 and is returned as 1. If every registered
    // stick is inactive, even the 0.7 is suppressed.
    return anyLive ? Mathf::Clamp(value + deflection, -1.0f, 1.0f) : 0.0f;
}

void Input::SetAxis(std::string_view name, float value) {
    if (InputService* s = Require("Input::SetAxis")) {
        // Rejected before it is stored, so the axis keeps its earlier value.
        if (!std::isfinite(value)) {
            Debug::LogError("Input::SetAxis: axis '" + std::string(name) + "' given a value that is not a number");
            return;
        }
        s->axes[std::string(name)] = Mathf::Clamp(value, -1.0f, 1.0f);
        {
            InputCall c;
            c.kind = InputCall::Kind::Axis;
            c.name = name;
            // The observer gets the value as it was passed, before clamping: setting 2 stores 1
            // but reports 2. Passing the reported value to SetAxis again stores the same result.
            c.value = value;
            Observe(c);
        }
    }
}

Vector2 Input::mouseScrollDelta() {
    InputService* s = InputService::Current();
    // The value counts only in the frame it is stamped for; in other frames the answer is zero,
    // although scroll still holds the old number.
    return s && s->scrollFrame == Now() ? s->scroll : Vector2::zero();
}

void Input::SetMouseScrollDelta(Vector2 delta) {
    InputService* s = Require("Input::SetMouseScrollDelta");
    if (!s) return;
    {
        InputCall c;
        c.kind = InputCall::Kind::ScrollDelta;
        c.delta = delta;
        Observe(c);
    }
    const uint64_t next = Now() + 1;
    // Set while the frame count is 10, the scroll is read in frame 11. More calls during frame 10
    // add to it, while a value stamped for another frame is replaced.
    if (s->scrollFrame == next) {
        s->scroll += delta;
    } else {
        s->scroll = delta;
        s->scrollFrame = next;
    }
}

bool Input::GetButton(std::string_view name) {
    InputService* s = InputService::Current();
    if (!s) return false;
    // Uses find rather than indexing, so asking about an unknown button does not create an entry.
    auto it = s->buttons.find(name);
    return it != s->buttons.end() && it->second.Held(Now());
}
bool Input::GetButtonDown(std::string_view name) {
    InputService* s = InputService::Current();
    if (!s) return false;
    auto it = s->buttons.find(name);
    return it != s->buttons.end() && it->second.Down(Now());
}
bool Input::GetButtonUp(std::string_view name) {
    InputService* s = InputService::Current();
    if (!s) return false;
    auto it = s->buttons.find(name);
    return it != s->buttons.end() && it->second.Up(Now());
}
void Input::SetButton(std::string_view name, bool pressed) {
    if (InputService* s = Require("Input::SetButton")) {
        // Indexing creates the button on first use. The observer below is told of each call,
        // including one that repeats the current state and changes nothing.
        s->buttons[std::string(name)].Set(pressed, Now());
        {
            InputCall c;
            c.kind = InputCall::Kind::Button;
            c.name = name;
            c.pressed = pressed;
            Observe(c);
        }
    }
}

bool Input::GetMouseButton(int button) {
    InputService* s = InputService::Current();
    // The range check must come before the array is indexed; an invalid button simply reads as not
    // held.
    return s && ValidMouseButton(button) && s->mouseButtons[button].Held(Now());
}
bool Input::GetMouseButtonDown(int button) {
    InputService* s = InputService::Current();
    return s && ValidMouseButton(button) && s->mouseButtons[button].Down(Now());
}
bool Input::GetMouseButtonUp(int button) {
    InputService* s = InputService::Current();
    return s && ValidMouseButton(button) && s->mouseButtons[button].Up(Now());
}
void Input::SetMouseButton(int button, bool pressed) {
    InputService* s = Require("Input::SetMouseButton");
    if (!s) return;
    if (!ValidMouseButton(button)) {
        Debug::LogError("Input::SetMouseButton: there is no mouse button " + std::to_string(button));
        return;
    }
    s->mouseButtons[button].Set(pressed, Now());
    {
        InputCall c;
        c.kind = InputCall::Kind::MouseButton;
        c.pressed = pressed;
        c.button = button;
        Observe(c);
    }
}

Vector2 Input::mousePosition() {
    InputService* s = InputService::Current();
    return s ? s->mousePosition : Vector2::zero();
}
void Input::SetMousePosition(Vector2 screenPoint) {
    if (InputService* s = Require("Input::SetMousePosition")) {
        // Takes effect at once, unlike buttons and scroll set through Input, which wait for the
        // next frame.
        s->mousePosition = screenPoint;
        {
            InputCall c;
            c.kind = InputCall::Kind::MousePosition;
            c.point = screenPoint;
            Observe(c);
        }
    }
}

InputDevice Input::lastDevice() {
    InputService* s = InputService::Current();
    return s ? s->lastDevice : InputDevice::Touch;
}
void Input::SetLastDevice(InputDevice device) {
    if (InputService* s = Require("Input::SetLastDevice")) s->lastDevice = device;
}

int Input::touchCount() {
    InputService* s = InputService::Current();
    return s ? static_cast<int>(s->touches.size()) : 0;
}
Touch Input::GetTouch(int index) {
    InputService* s = InputService::Current();
    // Having no world is treated like an index out of range: it is logged with a touchCount of 0,
    // and the caller gets a default Touch.
    if (!s || index < 0 || index >= static_cast<int>(s->touches.size())) {
        Debug::LogError("Input::GetTouch: there is no touch " + std::to_string(index) + " (touchCount is " +
                        std::to_string(touchCount()) + ")");
        return {};
    }
    return s->touches[static_cast<size_t>(index)];
}
void Input::SetTouches(std::vector<Touch> touches) {
    // Replaces the whole list, so the caller must pass every touch that is still down, not just
    // the changed ones.
    if (InputService* s = Require("Input::SetTouches")) s->touches = std::move(touches);
}

void Input::QueuePointer(PointerEventKind kind, GameObject& target, PointerEventData data) {
    if (InputService* s = Require("Input::QueuePointer")) {
        s->Queue({InputService::Source::Object, kind, Ref<GameObject>(&target), data});
        {
            InputCall c;
            c.kind = InputCall::Kind::Pointer;
            c.pointer = kind;
            c.data = data;
            // A plain pointer, unlike the Ref in the queue: an observer that keeps the call for
            // later cannot tell from it whether the object still exists.
            c.target = &target;
            Observe(c);
        }
    }
}

namespace {
void QueueScreen(InputService::Source source, PointerEventKind kind, Vector2 point, int button, const char* what) {
    InputService* s = Require(what);
    if (!s) return;
    PointerEventData d;
    d.position = point;
    d.button = button;
    // No target is stored: the point is tested when the event is dispatched, so the hit depends on
    // what is on screen at that time.
    s->Queue({source, kind, {}, d});
    // Whatever is not a click, down or move is reported as ScreenUp, so another source sent
    // through here would need its own case.
    const InputCall::Kind call = source == InputService::Source::ScreenClick  ? InputCall::Kind::ScreenClick
                                 : source == InputService::Source::ScreenDown ? InputCall::Kind::ScreenDown
                                 : source == InputService::Source::ScreenMove ? InputCall::Kind::ScreenMove
                                                                              : InputCall::Kind::ScreenUp;
    {
        InputCall c;
        c.kind = call;
        c.button = button;
        c.point = point;
        Observe(c);
    }
}
}  // namespace

void Input::QueueScreenClick(Vector2 screenPoint, int button) {
    QueueScreen(InputService::Source::ScreenClick, PointerEventKind::Click, screenPoint, button,
                "Input::QueueScreenClick");
}
void Input::QueueScreenPointerDown(Vector2 screenPoint, int button) {
    QueueScreen(InputService::Source::ScreenDown, PointerEventKind::Down, screenPoint, button,
                "Input::QueueScreenPointerDown");
}
void Input::QueueScreenPointerMove(Vector2 screenPoint) {
    // The Drag kind and button 0 only fill the slots. Dispatch goes by the source, and
    // DispatchScreenMove sends a Drag only after a press has passed the threshold.
    QueueScreen(InputService::Source::ScreenMove, PointerEventKind::Drag, screenPoint, 0,
                "Input::QueueScreenPointerMove");
}
void Input::QueueScreenPointerUp(Vector2 screenPoint, int button) {
    QueueScreen(InputService::Source::ScreenUp, PointerEventKind::Up, screenPoint, button,
                "Input::QueueScreenPointerUp");
}

void Input::QueueScreenScroll(Vector2 screenPoint, Vector2 steps) {
    InputService* s = Require("Input::QueueScreenScroll");
    if (!s) return;
    // Checked before queueing, because the steps may be added to the polled scroll value, where
    // one NaN would spoil the frame's sum.
    if (!std::isfinite(steps.x) || !std::isfinite(steps.y)) {
        Debug::LogError("Input::QueueScreenScroll: the wheel steps are not numbers; they were dropped");
        return;
    }
    PointerEventData d;
    d.position = screenPoint;
    d.delta = steps;
    s->Queue({InputService::Source::ScreenScroll, PointerEventKind::Scroll, {}, d});
    {
        InputCall c;
        c.kind = InputCall::Kind::ScreenScroll;
        c.point = screenPoint;
        c.delta = steps;
        Observe(c);
    }
}

void Input::QueueWorldTap(GameObject& target) {
    InputService* s = Require("Input::QueueWorldTap");
    if (!s) return;
    PointerEventData d;
    d.pointerPress = nullptr;
    // Whether the object can be tapped is decided by DispatchWorldTap, so a collider switched off
    // after this call still blocks the tap.
    s->Queue({InputService::Source::WorldTap, PointerEventKind::Click, Ref<GameObject>(&target), d});
    {
        InputCall c;
        c.kind = InputCall::Kind::WorldTap;
        c.target = &target;
        Observe(c);
    }
}

// ---- Joystick ----

Joystick::Joystick() {
    // A joystick made while there is no service is not registered, and GetAxis does not count it.
    if (InputService* s = InputService::Current()) s->Register(*this);
}
Joystick::~Joystick() {
    // The service may already be gone, in which case there is no list to leave.
    if (InputService* s = InputService::Current()) s->Unregister(*this);
}

float Joystick::Horizontal() const {
    // The dead zone applies to the length of the whole deflection, not to each axis. With deadZone
    // 0.2, (0.1, 0.5) still gives 0.1 here, while (0.1, 0.1), about 0.14 long, gives 0. Values
    // past the zone are not rescaled.
    return input_.magnitude() < deadZone ? 0.0f : input_.x;
}
float Joystick::Vertical() const {
    return input_.magnitude() < deadZone ? 0.0f : input_.y;
}

void Joystick::SetInput(Vector2 deflection) {
    if (!std::isfinite(deflection.x) || !std::isfinite(deflection.y)) {
        Debug::LogError("Joystick::SetInput: the deflection is not a number; the joystick is centred");
        input_ = {};
        return;
    }
    float m = deflection.magnitude();
    // Too long a deflection is shortened to length 1 with its direction kept: (3, 4) has length 5
    // and becomes (0.6, 0.8). Shorter ones stay as they are, so a slight tilt remains slight.
    input_ = m > 1.0f ? deflection / m : deflection;
}

void Joystick::FollowPointer(Vector2 screenPoint) {
    RectTransform* rt = area();
    if (!rt) return;
    Rect r = rt->ScreenRect();
    // An area without size has no half width or height to divide by; the stick keeps its last
    // deflection.
    if (r.width <= 0 || r.height <= 0) return;
    Vector2 c = r.center();
    // The area's half size is full deflection. In an area 200 wide centred at x 300, a pointer at
    // 350 gives 50 / 100 = 0.5. Points outside go beyond 1, and SetInput brings them back.
    SetInput({(screenPoint.x - c.x) / (r.width * 0.5f), (screenPoint.y - c.y) / (r.height * 0.5f)});
}

void Joystick::OnDisable() {
    // Deliver skips disabled components, so a stick switched off during a press would miss its Up
    // and come back still deflected without this reset.
    input_ = {};
}
void Joystick::OnPointerDown(const PointerEventData& data) {
    FollowPointer(data.position);
}
void Joystick::OnDrag(const PointerEventData& data) {
    FollowPointer(data.position);
}
void Joystick::OnPointerUp(const PointerEventData&) {
    input_ = {};
}

}  // namespace engine
