#include "app/autopilot/Hands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Script.h"
#include "game/Tags.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/FirstPersonLook.h"
#include "player/PlayerInteract.h"
#include "player/UI_Drag_New.h"

namespace app::autopilot::hands {

using namespace engine;

namespace {
bool IsWithin(const Transform* t, const GameObject& root) {
    for (; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}
// Whether the object's name and its parents' end the path "A/B/C".
bool MatchesPath(const GameObject& go, const std::string& path) {
    const Transform* t = &go.transform();
    size_t end = path.size();
    for (;;) {
        const size_t slash = end == 0 ? std::string::npos : path.rfind('/', end - 1);
        const size_t from = slash == std::string::npos ? 0 : slash + 1;
        if (!t || t->gameObject().name.compare(0, std::string::npos, path, from, end - from) != 0) return false;
        if (slash == std::string::npos) return true;
        end = slash;
        t = t->parent();
    }
}

bool Pressable(GameObject* go) {
    auto* button = go ? go->GetComponent<Button>() : nullptr;
    return button && button->IsInteractable();
}
}  // namespace

GameObject* KeptActive(const std::string& path) {
    static std::unordered_map<std::string, std::vector<Ref<GameObject>>> kept;
    std::vector<Ref<GameObject>>& found = kept[path];
    const bool whole = !found.empty() && std::all_of(found.begin(), found.end(), [](const Ref<GameObject>& r) {
        return static_cast<bool>(r);
    });
    if (!whole) {
        found.clear();
        for (GameObject* go : AllGameObjects())
            if (MatchesPath(*go, path)) found.emplace_back(go);
    }
    for (const Ref<GameObject>& r : found)
        if (r->activeInHierarchy()) return r.get();
    return nullptr;
}

GameObject* PressableKept(const std::string& path) {
    GameObject* go = KeptActive(path);
    return Pressable(go) ? go : nullptr;
}

bool PressKept(const std::string& path) {
    GameObject* go = PressableKept(path);
    if (!go) return false;
    Input::QueuePointer(PointerEventKind::Click, *go);
    return true;
}

GameObject* FindActive(const std::string& name, bool tappable) {
    return app::FindActive(name, tappable);
}

GameObject* PressableButton(const std::string& path) {
    GameObject* go = FindActive(path);
    if (!go) return nullptr;
    auto* button = go->GetComponent<Button>();
    return button && button->IsInteractable() ? go : nullptr;
}

bool Press(const std::string& path) {
    GameObject* go = PressableButton(path);
    if (!go) return false;
    Input::QueuePointer(PointerEventKind::Click, *go);
    return true;
}

void Tap(GameObject& target) {
    Input::QueueWorldTap(target);
}

void Walk(Vector3 direction) {
    Camera* cam = Camera::main();
    if (!cam || direction.sqrMagnitude() < 1e-6f) {
        Input::SetAxis("Horizontal", 0);
        Input::SetAxis("Vertical", 0);
        return;
    }
    // The camera's axes are laid flat and brought back to unit length, otherwise looking down
    // would shorten forward and slow the walk. The fixed fallbacks serve a view straight up or
    // down, where nothing flat is left.
    Vector3 f = cam->transform().forward(), r = cam->transform().right();
    Vector3 forward{f.x, 0, f.z}, right{r.x, 0, r.z};
    forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3{0, 0, 1};
    right = right.sqrMagnitude() > 1e-6f ? right.normalized() : Vector3{1, 0, 0};
    Input::SetAxis("Horizontal", Vector3::Dot(direction, right));
    Input::SetAxis("Vertical", Vector3::Dot(direction, forward));
}

bool Drag(float dx, float dy) {
    GameObject* surface = FindActive(UI_Drag_New::kObjectName);
    if (!surface) return false;
    PointerEventData data;
    data.delta = {dx, dy};
    data.position = {Screen::width / 2.0f, Screen::height / 2.0f};
    Input::QueuePointer(PointerEventKind::Drag, *surface, data);
    // The end follows at once, so each call is a whole drag and leaves none open.
    Input::QueuePointer(PointerEventKind::EndDrag, *surface, data);
    return true;
}

GameObject* Player() {
    return FindWithTag(tags::kPlayer);
}

Vector3 AimPoint(GameObject& target) {
    Collider* c = target.GetComponent<Collider>();
    if (!c) c = target.GetComponentInChildren<Collider>();
    if (!c) return target.transform().position();
    // The middle of the face turned to the player, a little inside it, so that the ray meets this
    // object and not one stacked above or below it (a shelf's level under the next one).
    Bounds b = c->bounds();
    GameObject* player = Player();
    if (!player) return b.center;
    Vector3 from = player->transform().position();
    Vector3 lo = b.min(), hi = b.center + b.extents;
    const float inset = 0.05f;
    // From 0 to 1, a player at 3 gives 0.95. A side of 0.1 or less has no room for both insets and
    // gives its middle.
    auto clampIn = [inset](float v, float l, float h) {
        return l + inset < h - inset ? std::clamp(v, l + inset, h - inset) : (l + h) / 2;
    };
    return {clampIn(from.x, lo.x, hi.x), b.center.y, clampIn(from.z, lo.z, hi.z)};
}

bool ViewError(Vector3 point, float& yaw, float& pitch) {
    GameObject* player = Player();
    Camera* cam = player ? player->GetComponentInChildren<Camera>() : nullptr;
    if (!cam) return false;
    Vector3 eye = cam->transform().position();
    Vector3 d = point - eye;
    float flat = std::hypot(d.x, d.z);
    Vector3 f = cam->transform().forward();
    float nowYaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    float wantYaw = flat > 1e-4f ? std::atan2(d.x, d.z) * Mathf::Rad2Deg : nowYaw;
    // Takes the short way round: from 170 to -170 the plain difference is -340, the remainder 20.
    yaw = std::remainder(wantYaw - nowYaw, 360.0f);
    // Positive pitch looks down.
    float nowPitch = std::atan2(-f.y, std::hypot(f.x, f.z)) * Mathf::Rad2Deg;
    float wantPitch = std::atan2(-d.y, std::max(flat, 1e-4f)) * Mathf::Rad2Deg;
    // Stops one degree short of the look limit, so that the error for a point overhead or
    // underfoot can still reach zero.
    wantPitch = std::clamp(wantPitch, -FirstPersonLook::kPitchLimit + 1, FirstPersonLook::kPitchLimit - 1);
    pitch = wantPitch - nowPitch;
    return true;
}

float DragPixelsPerDegree() {
    GameObject* surface = FindActive(UI_Drag_New::kObjectName);
    auto* drag = surface ? surface->GetComponent<UI_Drag_New>() : nullptr;
    return drag && drag->dragValueDivider > 0 ? drag->dragValueDivider : 1.0f;
}

bool LookingAt(const GameObject& target) {
    PlayerInteract* hands = PlayerInteract::instance.get();
    GameObject* seen = hands ? hands->newtarget.get() : nullptr;
    if (!seen) return false;
    // Nesting counts both ways, since the object seen may be a child of the target or a parent
    // that holds it.
    return seen == &target || IsWithin(&seen->transform(), target) || IsWithin(&target.transform(), *seen);
}

}  // namespace app::autopilot::hands
