#include "content/HudActions.h"

#include <string>

#include "platform/log.h"
#include "platform/ui.h"

namespace content {

const std::vector<HudAction>& HudActions() {
    using K = ActionKind;
    static const std::vector<HudAction> kActions = {
        // Walking, and the hands' buttons: each a key of its own that the player may change.
        {"forward", "forward", "Walk forward", "W", {}, K::Walk},
        {"backward", "back", "Walk back", "S", {}, K::Walk},
        {"left", "left", "Walk left", "A", {}, K::Walk},
        {"right", "right", "Walk right", "D", {}, K::Walk},
        {"interact", "interact", "Use / pick up", "E", {"A"}, K::Hud},
        {"throw", "throw", "Throw", "Q", {"RT"}, K::Hud},
        {"openBox", "openBox", "Open the box", "O", {"X"}, K::Hud},
        {"closeBox", "closeBox", "Close the box", "C", {"X"}, K::Hud},
        {"furniture", "furniture", "Move furniture", "F", {"Y"}, K::Hud},
        {"rotateLeft", "rotateLeft", "Turn furniture left", "Z", {"LB"}, K::Hud},
        {"rotateRight", "rotateRight", "Turn furniture right", "X", {"RB"}, K::Hud},
        {"release", "release", "Put furniture down", "R", {"Y"}, K::Hud},
        {"takeBack", "takeBack", "Take back", "T", {"LB", "LT"}, K::Hud},
        {"price", "price", "Price", "P", {"RB"}, K::Hud},
        {"confirm", "confirm", "Confirm", "Return", {"Back"}, K::Hud},
        {"delete", "delete", "Delete a digit", "Backspace", {}, K::Hud},
        // Keys that keep their meaning: out of what is open (the counter, a panel, the intro
        // pictures, a page of the pause menu), else into the pause menu.
        {"back", nullptr, "Back", "Escape", {"B"}, K::Hud},
        {"pause", nullptr, "Pause", "Escape", {"Start"}, K::Menu},
        // The card terminal's keys by their characters; while the change panel is open instead,
        // 1 to 9, 0 and - give the eleven denominations from the smallest up.
        {"key1", nullptr, "Card key 1", "1", {}, K::Hud},
        {"key2", nullptr, "Card key 2", "2", {}, K::Hud},
        {"key3", nullptr, "Card key 3", "3", {}, K::Hud},
        {"key4", nullptr, "Card key 4", "4", {}, K::Hud},
        {"key5", nullptr, "Card key 5", "5", {}, K::Hud},
        {"key6", nullptr, "Card key 6", "6", {}, K::Hud},
        {"key7", nullptr, "Card key 7", "7", {}, K::Hud},
        {"key8", nullptr, "Card key 8", "8", {}, K::Hud},
        {"key9", nullptr, "Card key 9", "9", {}, K::Hud},
        {"key0", nullptr, "Card key 0", "0", {}, K::Hud},
        {"keyPoint", nullptr, "Card key .", ".", {}, K::Hud},
        {"give1c", nullptr, "Give 1c", "1", {}, K::Hud},
        {"give5c", nullptr, "Give 5c", "2", {}, K::Hud},
        {"give10c", nullptr, "Give 10c", "3", {}, K::Hud},
        {"give25c", nullptr, "Give 25c", "4", {}, K::Hud},
        {"give50c", nullptr, "Give 50c", "5", {}, K::Hud},
        {"give1", nullptr, "Give 1", "6", {}, K::Hud},
        {"give2", nullptr, "Give 2", "7", {}, K::Hud},
        {"give5", nullptr, "Give 5", "8", {}, K::Hud},
        {"give10", nullptr, "Give 10", "9", {}, K::Hud},
        {"give20", nullptr, "Give 20", "0", {}, K::Hud},
        {"give50", nullptr, "Give 50", "-", {}, K::Hud},
    };
    return kActions;
}

const HudAction* FindHudAction(std::string_view id) {
    for (const HudAction& a : HudActions())
        if (id == a.id) return &a;
    return nullptr;
}

void AnswerAction(engine::Button& button, const char* action) {
    const HudAction* a = FindHudAction(action);
    if (!a || a->kind == ActionKind::Walk) {
        engine::Debug::LogError(std::string("Content: \"") + button.gameObject().name +
                                "\" answers an unknown action \"" + action + "\"");
        return;
    }
    if (!button.Answers(action)) button.actions.emplace_back(action);
}

}  // namespace content
