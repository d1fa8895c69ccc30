#pragma once
// The world's input: axes, buttons, scroll, mouse, touches, the joysticks and canvases that
// exist, the UI selection, and the queue of pointer events delivered in step 2 of a frame.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace engine {

// One call a front end or a scenario made to give the input between frames (platform/input.h),
// as a recording of the session sees it (app/Record.cpp). Calls game code makes during a frame
// are not seen: a replay gives the same input and the game makes them again.
struct InputCall {
    enum class Kind {
        Axis,           // name, value
        Button,         // name, pressed
        MouseButton,    // button, pressed
        MousePosition,  // point
        ScrollDelta,    // delta
        Pointer,        // pointer, target, data
        ScreenClick,    // point, button
        ScreenDown,     // point, button
        ScreenMove,     // point
        ScreenUp,       // point, button
        ScreenScroll,   // point, delta
        WorldTap,       // target
    };
    Kind kind = Kind::Axis;
    std::string_view name;
    float value = 0;
    bool pressed = false;
    int button = 0;
    Vector2 point, delta;
    PointerEventKind pointer = PointerEventKind::Click;
    PointerEventData data;
    GameObject* target = nullptr;
};
// Sees every such call until it is replaced or cleared (an empty function).
void SetInputObserver(std::function<void(const InputCall&)> observer);

class InputService final : public EngineService {
public:
    // A button's state, stamped with the frame each change takes effect in, so that a change
    // made during frame N (or between N and N + 1) is seen from frame N + 1 on.
    struct ButtonState {
        bool value = false;     // the latest state asked for
        bool previous = false;  // what is seen before effectiveFrame
        uint64_t effectiveFrame = 0;
        uint64_t downFrame = 0;
        uint64_t upFrame = 0;

        void Set(bool pressed, uint64_t now);
        bool Held(uint64_t now) const { return effectiveFrame <= now ? value : previous; }
        bool Down(uint64_t now) const { return downFrame != 0 && downFrame == now; }
        bool Up(uint64_t now) const { return upFrame != 0 && upFrame == now; }
    };

    static constexpr int kMouseButtons = 3;
    // Pixels a press must travel before it becomes a drag (and stops being a click).
    static constexpr float kDragThreshold = 10.0f;

    ~InputService() override;

    // The current world's service, or null without a world.
    static InputService* Current();

    void DispatchInput() override;

    // State read and written by the Input calls.
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, ButtonState, std::less<>> buttons;
    ButtonState mouseButtons[kMouseButtons];
    Vector2 mousePosition;
    std::vector<Touch> touches;
    InputDevice lastDevice = InputDevice::Touch;
    Vector2 scroll;
    uint64_t scrollFrame = 0;  // the frame `scroll` belongs to

    // The selected UI element.
    Ref<GameObject> selected;

    // Canvases and joysticks that exist (active or not), in creation order.
    void Register(Canvas& c) { canvases_.push_back(&c); }
    void Unregister(Canvas& c);
    void Register(Joystick& j) { joysticks_.push_back(&j); }
    void Unregister(Joystick& j);
    void Register(ScrollRect& v) { scrollViews_.push_back(&v); }
    void Unregister(ScrollRect& v);
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    const std::vector<Joystick*>& joysticks() const { return joysticks_; }
    const std::vector<ScrollRect*>& scrollViews() const { return scrollViews_; }

    // Pointer events waiting for the next dispatch.
    enum class Source { Object, ScreenClick, ScreenDown, ScreenMove, ScreenUp, ScreenScroll, WorldTap };
    struct PendingPointer {
        Source source;
        PointerEventKind kind;
        Ref<GameObject> target;
        PointerEventData data;
    };
    void Queue(PendingPointer event) { pending_.push_back(std::move(event)); }

    // Sends one event to every active, enabled component of the object.
    static void Deliver(GameObject& target, PointerEventKind kind, const PointerEventData& data);

private:
    void DispatchScreenClick(const PendingPointer& e);
    void DispatchScreenDown(const PendingPointer& e);
    void DispatchScreenMove(const PendingPointer& e);
    void DispatchScreenUp(const PendingPointer& e);
    void DispatchScreenScroll(const PendingPointer& e);
    void DispatchWorldTap(const PendingPointer& e);
    // The object a screen point's event goes to, or null over no UI.
    GameObject* TargetAt(Vector2 point) const;

    std::vector<Canvas*> canvases_;
    std::vector<Joystick*> joysticks_;
    std::vector<ScrollRect*> scrollViews_;
    std::vector<PendingPointer> pending_;

    // The screen pointer's press in progress.
    bool pressing_ = false;
    bool dragging_ = false;
    int pressButton_ = 0;
    Ref<GameObject> pressed_;
    Ref<GameObject> dragged_;  // what takes the press's drag: the pressed object or its scroll view
    Vector2 pressPosition_;
    Vector2 lastPosition_;
};

}  // namespace engine
