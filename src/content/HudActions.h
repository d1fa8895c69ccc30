#pragma once
// The named actions a player gives with keys or a pad rather than a click: confirm, back, pause,
// the hands' buttons, the change panel's notes and coins, the card terminal's keys. A HUD
// element answers an action by saying so (`"action": "confirm"` in hud.json; AnswerAction for
// the menus built in code), and a key or pad button presses the topmost element answering its
// action that a press can reach now. This one table gives each action its default key, its pad
// buttons and its title; the desktop's keys, its pad and the hints on the HUD all read it.
//
// Building the HUD (Hud.cpp) reports an element that names an action not in the table, and an
// action of the HUD's that no element of hud.json answers.

#include <string_view>
#include <vector>

namespace engine {
class Button;
}

namespace content {

enum class ActionKind {
    Walk,  // a held key on the walking axes; no element answers it
    Hud,   // answered by elements of hud.json, which must have one for each
    Menu,  // answered by the menus built in code (the pause menu)
};

struct HudAction {
    const char* id;                // the name elements answer it by
    const char* stored;            // the player's key for it is stored as "desktop.key.<stored>"; null: not rebound
    const char* title;             // what the settings call it
    const char* key;               // its default key, by the key's name ("E", "Return", "Escape", "1")
    std::vector<const char*> pad;  // the pad buttons that give it, by their hints' names ("A", "LB")
    ActionKind kind;
};

// Every action. A key or pad button that gives several tries them in this order and presses the
// first that reaches an element (so X opens a box before it closes one).
const std::vector<HudAction>& HudActions();
// The action of that id, or null.
const HudAction* FindHudAction(std::string_view id);

// Makes a button built in code answer the action; an id the table does not have is logged.
void AnswerAction(engine::Button& button, const char* action);

}  // namespace content
