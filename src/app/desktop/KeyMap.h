#pragma once
// The desktop's keys that a player can change: walking and the HUD's context buttons. Each action
// has a key of its own; a change is stored (under "desktop.key.<action>", the key's SDL name) as
// it is made and read once at the start. Giving an action a key another action has swaps them,
// so no key ever does two things. The digits, Esc, Tab, F11 and F12 are not rebound.

#include <string>
#include <vector>

namespace desktop {

struct KeyAction {
    const char* id;                    // stored name
    const char* title;                 // shown in the settings
    int defaultKey;                    // SDL key code
    std::vector<const char*> buttons;  // HUD buttons it presses, tried in order; empty for walking
};

// Every action that can be rebound, in the order the settings list them.
const std::vector<KeyAction>& KeyActions();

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
    // The action a key does, or -1.
    int ActionOfKey(int key) const;
    // Gives the action the key (swapping with the action that had it) and stores what changed.
    // False for an unknown action or a key that cannot be bound (a fixed key).
    bool Rebind(const std::string& id, int key);
    // Back to the default keys, stored.
    void Reset();
    const std::vector<int>& keys() const { return keys_; }

    // The action waiting for its new key in the settings window, or -1.
    int capturing = -1;

private:
    void Store(size_t action) const;
    std::vector<int> keys_;
};

// Keys that keep their own meaning and are never given to an action.
bool IsFixedKey(int key);

}  // namespace desktop
