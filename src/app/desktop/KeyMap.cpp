#include "app/desktop/KeyMap.h"

#include <SDL.h>

#include <algorithm>

#include "app/desktop/DesktopKeys.h"
#include "platform/log.h"

namespace desktop {

using content::HudAction;
using content::HudActions;

bool IsRebindable(const HudAction& action) {
    return action.stored != nullptr;
}

int DefaultKey(const HudAction& action) {
    // Read once: the table names its keys as SDL does.
    static const std::vector<int> kDefaults = [] {
        std::vector<int> out;
        for (const HudAction& a : HudActions()) out.push_back(SDL_GetKeyFromName(a.key));
        return out;
    }();
    const size_t i = static_cast<size_t>(&action - HudActions().data());
    return i < kDefaults.size() ? kDefaults[i] : SDL_GetKeyFromName(action.key);
}

std::string KeyLabel(int key) {
    switch (key) {
        case SDLK_RETURN:
            return "Enter";
        case SDLK_BACKSPACE:
            return "Del";
        case SDLK_ESCAPE:
            return "Esc";
        case SDLK_SPACE:
            return "Space";
        default:
            break;
    }
    // SDL gives an empty string for a code it has no name for, and the hint then shows "?". The
    // name is copied into the result because SDL may reuse its buffer.
    const char* name = SDL_GetKeyName(key);
    return name && *name ? name : "?";
}

bool IsFixedKey(int key) {
    switch (key) {
        case SDLK_TAB:
        case SDLK_F11:
        case SDLK_F12:
        case SDLK_SPACE:
        case SDLK_UNKNOWN:
            return true;
        default:
            break;
    }
    // The keys of the actions that keep theirs: the card keys and the notes, Esc.
    for (const HudAction& a : HudActions())
        if (!IsRebindable(a) && DefaultKey(a) == key) return true;
    return false;
}

KeyMap::KeyMap() {
    for (const HudAction& a : HudActions()) keys_.push_back(DefaultKey(a));
}

void KeyMap::Load() {
    const auto& actions = HudActions();
    for (size_t i = 0; i < actions.size(); ++i) {
        if (!IsRebindable(actions[i])) continue;
        const auto key = keys::desktopKey(actions[i].stored);
        if (!keys::Has(key)) continue;
        const std::string name = keys::Get(key);
        const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
        if (k == SDLK_UNKNOWN || IsFixedKey(k)) {
            engine::Debug::LogWarning("Desktop keys: \"" + name + "\" for \"" + actions[i].stored +
                                      "\" is not a key that can be bound; the default stays");
            continue;
        }
        keys_[i] = k;
    }
    // Two actions read as the same key (a hand-edited database): the later keeps its default.
    for (size_t i = 0; i < keys_.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (IsRebindable(actions[i]) && IsRebindable(actions[j]) && keys_[i] == keys_[j]) {
                engine::Debug::LogWarning(std::string("Desktop keys: \"") + actions[i].stored + "\" and \"" +
                                          actions[j].stored + "\" have the same key; \"" + actions[i].stored +
                                          "\" keeps its default");
                keys_[i] = DefaultKey(actions[i]);
            }
}

int KeyMap::KeyOf(const std::string& id) const {
    const auto& actions = HudActions();
    for (size_t i = 0; i < actions.size(); ++i)
        if (id == actions[i].id) return keys_[i];
    return 0;
}

std::vector<size_t> KeyMap::ActionsOfKey(int key) const {
    std::vector<size_t> out;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) out.push_back(i);
    return out;
}

int KeyMap::ActionOfKey(int key) const {
    auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin());
}

bool KeyMap::Rebind(const std::string& id, int key) {
    if (IsFixedKey(key)) return false;
    const auto& actions = HudActions();
    auto it = std::find_if(actions.begin(), actions.end(), [&](const HudAction& a) { return id == a.id; });
    if (it == actions.end() || !IsRebindable(*it)) return false;
    const size_t action = static_cast<size_t>(it - actions.begin());
    if (keys_[action] == key) return true;
    // Only rebindable actions hold keys that are not fixed.
    const int other = ActionOfKey(key);
    if (other >= 0) {
        keys_[static_cast<size_t>(other)] = keys_[action];
        Store(static_cast<size_t>(other));
    }
    keys_[action] = key;
    Store(action);
    return true;
}

void KeyMap::Reset() {
    const auto& actions = HudActions();
    for (size_t i = 0; i < actions.size(); ++i)
        if (IsRebindable(actions[i]) && keys_[i] != DefaultKey(actions[i])) {
            keys_[i] = DefaultKey(actions[i]);
            Store(i);
        }
}

void KeyMap::Store(size_t action) const {
    const HudAction& a = HudActions()[action];
    const auto key = keys::desktopKey(a.stored);
    if (keys_[action] == DefaultKey(a))
        keys::Delete(key);
    else
        keys::Set(key, std::string(SDL_GetKeyName(keys_[action])));
}

}  // namespace desktop
