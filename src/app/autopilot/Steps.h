#pragma once
// The steps the bot's jobs are made of: walks planned on the navigation mesh, turns of the view,
// presses of HUD buttons and waits. Each is run once a frame until it is done or has failed.

#include <functional>
#include <string>

#include "app/autopilot/Autopilot.h"
#include "platform/math.h"
#include "platform/object.h"

namespace app::autopilot {

using Status = Autopilot::Status;
using Step = Autopilot::Step;
using Target = Autopilot::Target;

// The eye stands this high above the floor.
inline constexpr float kEyeHeight = 1.6f;
// The view turns at most this much per frame while aiming.
inline constexpr float kAimTurn = 15.0f;
// Seconds between two presses of the same kind, so that each is seen by the game.
inline constexpr float kPressGap = 0.25f;

// Calls `fn` once.
Step Call(std::string what, std::function<void()> fn);
// Stands still for that long.
Step Wait(float seconds);
// Presses the button once it takes a click, waiting for it up to `within` seconds; a gap after the
// press lets the game see it before the next step.
Step Press(std::string name, float within = 3);
// Turns the view by look drags, at most `limit` degrees a frame.
void TurnBy(float yaw, float pitch, float limit);
// How far across the floor from an object's middle the bot stands to act on it.
float ReachFor(engine::GameObject& target);
// Walks until the object's middle is `reach` away across the floor (a `reach` of 0: the reach
// for the object), or steps back when nearer than `least`.
Step WalkTo(Target target, float reach, float least = 0);
Step WalkToPoint(engine::Vector3 point, float reach);
// Turns the view towards a point, until within a degree.
Step LookToward(engine::Vector3 point);
// Turns the view until its centre rests on the object (with `hit`: until the hands' ray finds it).
Step Face(Target target, bool hit);
// The active object of that name (a path as the scenarios name it), or the object itself while it lives.
Target Named(std::string name);
Target Object(engine::GameObject& go);

}  // namespace app::autopilot
