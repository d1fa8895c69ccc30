#pragma once
// The desktop's keys for the named actions (content/HudActions.h): walking, the hands' buttons,
// confirm and back, the card keys and the change panel's notes. The actions the table stores a
// name for each have a key of their own that a player can change; a change is stored (under
// "desktop.key.<stored name>", the key's SDL name) as it is made and read once at the start.
// Giving an action a key another action has swaps them, so no key ever does two of those things.
// The other actions keep their keys (the digits, Esc), and so do Tab, F11, F12 and Space.

#include <cstddef>
#include <string>
#include <vector>

#include "content/HudActions.h"

namespace desktop {

// Whether a player can give the action another key.
bool IsRebindable(const content::HudAction& action);
// The SDL key code of the action's default key.
int DefaultKey(const content::HudAction& action);

// The short name a hint shows for a key ("E", "Enter", "Del").
std::string KeyLabel(int key);

class KeyMap {
public:
    KeyMap();
    // Reads the stored keys (a stored name SDL does not know, or a key two actions claim, keeps
    // the default with a log line).
    void Load();
    // The action's key, or 0 for an unknown action.
    int KeyOf(const std::string& id) const;
    // The actions a key gives, as indices of content::HudActions() in its order: several for a
    // key that keeps its meaning (1 is a card key and a coin; Esc backs out, else pauses).
    std::vector<size_t> ActionsOfKey(int key) const;
    // The first action a key gives, or -1.
    int ActionOfKey(int key) const;
    // Gives the action the key (swapping with the action that had it) and stores what changed.
    // False for an unknown action, one that keeps its key, or a key that cannot be bound.
    bool Rebind(const std::string& id, int key);
    // Back to the default keys, stored.
    void Reset();
    // Each action's key, by its index in content::HudActions().
    const std::vector<int>& keys() const { return keys_; }

    // The action (its index) waiting for its new key in the settings window, or -1.
    int capturing = -1;

private:
    void Store(size_t action) const;
    std::vector<int> keys_;
};

// Keys that keep their own meaning and are never given to another action.
bool IsFixedKey(int key);

}  // namespace desktop
