#include "app/desktop/KeyMap.h"

#include <SDL.h>

#include <algorithm>

#include "app/desktop/DesktopKeys.h"
#include "platform/log.h"

namespace desktop {

const std::vector<KeyAction>& KeyActions() {
    static const std::vector<KeyAction> kActions = {
        {"forward", "Walk forward", SDLK_w, {}},
        {"back", "Walk back", SDLK_s, {}},
        {"left", "Walk left", SDLK_a, {}},
        {"right", "Walk right", SDLK_d, {}},
        {"interact", "Use / pick up", SDLK_e, {"InteractButton"}},
        {"throw", "Throw", SDLK_q, {"ThrowButton"}},
        {"openBox", "Open the box", SDLK_o, {"OpenBoxButton"}},
        {"closeBox", "Close the box", SDLK_c, {"CloseBoxButton"}},
        {"takeBack", "Take back", SDLK_t, {"TakeBackButton"}},
        {"price", "Price", SDLK_p, {"PriceButton"}},
        {"furniture", "Move furniture", SDLK_f, {"FurnitureButton"}},
        {"rotateLeft", "Turn furniture left", SDLK_z, {"RotateLeft"}},
        {"rotateRight", "Turn furniture right", SDLK_x, {"RotateRight"}},
        {"release", "Put furniture down", SDLK_r, {"Release"}},
        {"confirm", "Confirm", SDLK_RETURN, {"OKButton", "ConfirmButton", "ContinueButton", "StartButton"}},
        {"delete", "Delete a digit", SDLK_BACKSPACE, {"DeleteButton"}},
    };
    return kActions;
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
    const char* name = SDL_GetKeyName(key);
    return name && *name ? name : "?";
}

bool IsFixedKey(int key) {
    if (key >= SDLK_0 && key <= SDLK_9) return true;  // the card keys and the notes
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_TAB:
        case SDLK_F11:
        case SDLK_F12:
        case SDLK_MINUS:
        case SDLK_PERIOD:
        case SDLK_SPACE:
        case SDLK_UNKNOWN:
            return true;
        default:
            return false;
    }
}

KeyMap::KeyMap() {
    for (const KeyAction& a : KeyActions()) keys_.push_back(a.defaultKey);
}

void KeyMap::Load() {
    const auto& actions = KeyActions();
    for (size_t i = 0; i < actions.size(); ++i) {
        const auto key = keys::desktopKey(actions[i].id);
        if (!keys::Has(key)) continue;
        const std::string name = keys::Get(key);
        const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
        if (k == SDLK_UNKNOWN || IsFixedKey(k)) {
            engine::Debug::LogWarning("Desktop keys: \"" + name + "\" for \"" + actions[i].id +
                                      "\" is not a key that can be bound; the default stays");
            continue;
        }
        keys_[i] = k;
    }
    // Two actions read as the same key (a hand-edited database): the later keeps its default.
    for (size_t i = 0; i < keys_.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (keys_[i] == keys_[j]) {
                engine::Debug::LogWarning(std::string("Desktop keys: \"") + actions[i].id + "\" and \"" +
                                          actions[j].id + "\" have the same key; \"" + actions[i].id +
                                          "\" keeps its default");
                keys_[i] = actions[i].defaultKey;
            }
}

int KeyMap::KeyOf(const std::string& id) const {
    const auto& actions = KeyActions();
    for (size_t i = 0; i < actions.size(); ++i)
        if (id == actions[i].id) return keys_[i];
    return 0;
}

int KeyMap::ActionOfKey(int key) const {
    auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin());
}

bool KeyMap::Rebind(const std::string& id, int key) {
    if (IsFixedKey(key)) return false;
    const auto& actions = KeyActions();
    auto it = std::find_if(actions.begin(), actions.end(), [&](const KeyAction& a) { return id == a.id; });
    if (it == actions.end()) return false;
    const size_t action = static_cast<size_t>(it - actions.begin());
    if (keys_[action] == key) return true;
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
    const auto& actions = KeyActions();
    for (size_t i = 0; i < actions.size(); ++i)
        if (keys_[i] != actions[i].defaultKey) {
            keys_[i] = actions[i].defaultKey;
            Store(i);
        }
}

void KeyMap::Store(size_t action) const {
    const KeyAction& a = KeyActions()[action];
    const auto key = keys::desktopKey(a.id);
    if (keys_[action] == a.defaultKey)
        keys::Delete(key);
    else
        keys::Set(key, std::string(SDL_GetKeyName(keys_[action])));
}

}  // namespace desktop
