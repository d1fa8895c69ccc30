#pragma once
// The fingers on a touch screen beyond the first (which comes as the mouse): each presses,
// drags and releases the HUD element it went down on by itself, so one thumb walks with the
// joystick while the other looks around on the look surface, or presses a button.

#include <cstdint>
#include <functional>
#include <map>

#include "platform/math.h"
#include "platform/object.h"

namespace desktop {

class Fingers {
public:
    // A finger that went down and came up without moving off its place, over no HUD element.
    std::function<void(engine::Vector2)> tapWorld;

    // Screen points are model pixels (origin bottom-left).
    void Down(int64_t finger, engine::Vector2 at);
    void Move(int64_t finger, engine::Vector2 at);
    void Up(int64_t finger, engine::Vector2 at);
    // Lifts every finger (the window lost them).
    void Cancel();
    int down() const { return static_cast<int>(fingers_.size()); }

private:
    struct Finger {
        engine::Ref<engine::GameObject> target;  // empty over no HUD element
        engine::Vector2 start, last;
        bool dragging = false;
    };
    std::map<int64_t, Finger> fingers_;
};

}  // namespace desktop
