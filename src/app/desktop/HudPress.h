#pragma once
// Pressing the HUD's buttons by name and finding what a press at a screen point reaches: what the
// keys, the mouse and the pad share.

#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace desktop {

// The control a press at a screen point (model pixels) would reach, or null over no HUD (or over
// the look surface).
const engine::GameObject* HudTargetAt(engine::Vector2 p);
// The topmost active button of that name that can be pressed now, or null: only the topmost open
// panel, what is in it and what is drawn over it can be (Ui::ReachableOrder).
engine::Button* FindPressable(const std::vector<engine::Graphic*>& order, const char* name);
engine::Button* FindPressable(const char* name);
// Presses the button of that name: a click where it shows, as the mouse would give (a button
// under something else directly, as a scenario's press step does). False when none can be pressed.
bool PressNamed(const char* name);

// The topmost active button answering the action (content/HudActions.h) that can be pressed now,
// or null; as FindPressable, only what Ui::ReachableOrder leaves.
engine::Button* FindAnswering(const std::vector<engine::Graphic*>& order, std::string_view action);
// Presses the button answering the action as PressNamed does. False when none can be pressed.
bool PressAction(std::string_view action);
// The first of the actions that can press something does (a key or pad button that gives several).
bool PressFirstAction(const std::vector<const char*>& actions);
// Whether a button on screen answers the action, reachable or not (a pause button under a dialog).
bool AnyAnswers(std::string_view action);

}  // namespace desktop
