#include "app/desktop/HudPress.h"

#include "platform/input.h"
#include "player/UI_Drag_New.h"

namespace desktop {

using namespace engine;

const GameObject* HudTargetAt(Vector2 p) {
    Graphic* hit = Ui::RaycastTopmost(p);
    if (!hit) return nullptr;
    GameObject* target = Ui::PointerTargetFor(hit->gameObject());
    return target && target->name == UI_Drag_New::kObjectName ? nullptr : target;
}

Button* FindPressable(const std::vector<Graphic*>& order, const char* name) {
    // The last graphic drawn lies on top, hence the reverse walk. A match that cannot be pressed
    // does not end the search.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject& go = (*it)->gameObject();
        if (go.name != name) continue;
        if (auto* b = go.GetComponent<Button>(); b && b->IsInteractable()) return b;
    }
    return nullptr;
}

// Under the topmost open panel nothing is reached: the pause menu over the welcome pictures
// keeps Enter from starting the tutorial behind it.
Button* FindPressable(const char* name) {
    return FindPressable(Ui::ReachableOrder(), name);
}

namespace {
// A click where the button shows, as the mouse would give; one under something else directly.
void Press(Button& b) {
    RectTransform* rt = b.GetComponent<RectTransform>();
    Vector2 centre = rt ? rt->ScreenRect().center() : Vector2{};
    if (rt && HudTargetAt(centre) == &b.gameObject())
        Input::QueueScreenClick(centre);
    else
        Input::QueuePointer(PointerEventKind::Click, b.gameObject());
}
}  // namespace

bool PressNamed(const char* name) {
    Button* b = FindPressable(name);
    if (!b) return false;
    Press(*b);
    return true;
}

Button* FindAnswering(const std::vector<Graphic*>& order, std::string_view action) {
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (auto* b = (*it)->gameObject().GetComponent<Button>(); b && b->IsInteractable() && b->Answers(action))
            return b;
    return nullptr;
}

bool PressAction(std::string_view action) {
    Button* b = FindAnswering(Ui::ReachableOrder(), action);
    if (!b) return false;
    Press(*b);
    return true;
}

bool PressFirstAction(const std::vector<const char*>& actions) {
    for (const char* action : actions)
        if (PressAction(action)) return true;
    return false;
}

bool AnyAnswers(std::string_view action) {
    for (Graphic* g : Ui::DrawOrder())
        if (auto* b = g->gameObject().GetComponent<Button>(); b && b->Answers(action)) return true;
    return false;
}

}  // namespace desktop
