#pragma once
// What the bot can do is what a player can do: hold the walking axes, drag the look surface, click
// a HUD button and tap something in the store. These are those controls, sent through the same
// input the scenario steps and the front ends feed, plus the looking-up of what is on screen that a
// player does with their eyes. Nothing here writes the game's state.

#include <string>

#include "platform/math.h"
#include "platform/object.h"

namespace app::autopilot::hands {

// The first active object of that name; a path "Panel/CloseButton" names it by the end of its
// path (its name, its parent's, ...). With `tappable`, only one a tap can land on.
engine::GameObject* FindActive(const std::string& path, bool tappable = false);
// The same for the HUD's dialogs and buttons the bot looks at every frame: the objects of that
// path are looked up once and kept (the HUD is made with its scene), and looked up again only
// when none was found or one of them is gone; the first of them that is active is returned.
engine::GameObject* KeptActive(const std::string& path);
// The kept button of that path when it takes a click now (clicked by `PressKept`).
engine::GameObject* PressableKept(const std::string& path);
bool PressKept(const std::string& path);
// The active HUD button of that name that takes a click now, or null.
engine::GameObject* PressableButton(const std::string& path);
// Clicks the button when it takes a click now; false otherwise.
bool Press(const std::string& path);
// Taps a scene object (a product on the counter, a customer's cash).
void Tap(engine::GameObject& target);
// Holds the walking axes so that the body walks in this direction across the floor (zero stands
// still); the axes are the camera's, so the view need not face the way.
void Walk(engine::Vector3 direction);
// One short drag of the look surface, in screen pixels; false without a look surface.
bool Drag(float dx, float dy);

engine::GameObject* Player();
// The point the view aims at on an object: the middle of its collider's face turned to the player.
engine::Vector3 AimPoint(engine::GameObject& target);
// The degrees the view must still turn (right, down) to look at the point; false without a camera.
bool ViewError(engine::Vector3 point, float& yaw, float& pitch);
// Pixels of drag per degree of turn.
float DragPixelsPerDegree();
// Whether the centre of the view rests on the object (or a part of it, or the object it is part of).
bool LookingAt(const engine::GameObject& target);

}  // namespace app::autopilot::hands
