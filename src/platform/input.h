#pragma once
// Player input of the current world: the named axes and buttons, the scroll value, the mouse,
// touches, the on-screen joystick, and the pointer events sent to UI and scene objects.
//
// Front ends and tests write the input with the Set and Queue calls; game code reads it. A
// change made between frames (or during frame N) is seen from the next frame (N + 1) on, so a
// button goes down, and a scroll step counts, for exactly one frame. Queued pointer events are
// delivered in step 2 of the next frame. Screen positions are in pixels, origin bottom-left,
// y up (see platform/ui.h).

#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// What the player plays with, as the front end last saw it: the touch screen (a phone, and every
// world until a front end says otherwise), keys and a mouse, or a game pad. The HUD's hints name
// its controls, and off the touch screen the keys walk from the first step.
enum class InputDevice { Touch, KeysAndMouse, Pad };

namespace Input {
InputDevice lastDevice();
void SetLastDevice(InputDevice device);

// The axes "Horizontal" and "Vertical", each within -1 ... 1: the value set with SetAxis plus
// the deflection of the active on-screen joysticks. While the world has a joystick and every
// joystick is hidden or disabled, both read 0. Unknown axes read their set value, or 0.
float GetAxis(std::string_view name);
void SetAxis(std::string_view name, float value);  // clamped to -1 ... 1

// The scroll of this frame (positive y zooms in); 0 in frames without scrolling.
Vector2 mouseScrollDelta();
// Adds to the scroll seen in the next frame.
void SetMouseScrollDelta(Vector2 delta);

// Named buttons ("Jump", "Interact" ...). Down and Up are true only in the frame of the change;
// a press and release between two frames gives both Down and Up in the next one.
bool GetButton(std::string_view name);
bool GetButtonDown(std::string_view name);
bool GetButtonUp(std::string_view name);
void SetButton(std::string_view name, bool pressed);

// Mouse buttons: 0 left, 1 right, 2 middle; same frame rules as the named buttons.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
void SetMouseButton(int button, bool pressed);
Vector2 mousePosition();
void SetMousePosition(Vector2 screenPoint);

// The touches of this frame, as the front end last set them.
int touchCount();
// An index out of range is logged and gives a default touch.
Touch GetTouch(int index);
void SetTouches(std::vector<Touch> touches);

// Sends one pointer event to every active, enabled component of target (OnPointerClick,
// OnPointerDown, OnPointerUp, OnDrag, OnEndDrag); a click on a button presses it. An object
// destroyed or hidden before delivery gets nothing.
void QueuePointer(PointerEventKind kind, GameObject& target, PointerEventData data = {});
// A click at a screen point: the topmost UI element there that takes pointer events gets
// Down, Up and Click (see Ui::PointerTargetFor); elements behind it and hidden ones get none.
void QueueScreenClick(Vector2 screenPoint, int button = 0);
// A press, movement and release of the pointer at screen points, as the desktop front end
// sends them: the element under the press gets Down; movement beyond a small threshold turns the
// press into a drag (Drag for each movement, EndDrag at the release); the release sends Up, and
// Click too when it was no drag and ends over the pressed element.
void QueueScreenPointerDown(Vector2 screenPoint, int button = 0);
void QueueScreenPointerMove(Vector2 screenPoint);
void QueueScreenPointerUp(Vector2 screenPoint, int button = 0);
// The mouse wheel at a screen point (steps, y up): the scroll view under the topmost element there
// scrolls (OnScroll); anywhere else the steps are the next frame's mouseScrollDelta, as with
// SetMouseScrollDelta, seen from its input step on.
void QueueScreenScroll(Vector2 screenPoint, Vector2 steps);
// A tap on a scene object (found by the front end's ray cast): OnPointerClick to its active,
// enabled components. An object that has colliders but none of them enabled is not tapped.
void QueueWorldTap(GameObject& target);
}  // namespace Input

// The on-screen movement joystick. Its deflection comes from pointer presses and drags on its
// rectangle, or from SetInput (front ends, tests, the bot); it reads zero while hidden.
class Joystick final : public Component {
public:
    Joystick();
    ~Joystick() override;

    // Deflections below this magnitude read as zero.
    float deadZone = 0.0f;

    float Horizontal() const;
    float Vertical() const;
    Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    // Sets the deflection; it is held within the unit circle.
    void SetInput(Vector2 deflection);
    // The joystick's screen area (its own rectangle), or null without one.
    RectTransform* area() const { return GetComponent<RectTransform>(); }

    void OnDisable() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

private:
    void FollowPointer(Vector2 screenPoint);
    Vector2 input_;
};

}  // namespace engine
