#include "content/AdNotices.h"

#include <string>

#include "game/Tags.h"
#include "platform/ui.h"

namespace content {

using namespace engine;

namespace {

// Above the HUD and its panels, below nothing the player must reach.
constexpr int kNoticeSortingOrder = 50;

// Where a notice stands: below the HUD's top row, or low in the middle, clear of the top row's
// own notices and buttons and of the joystick.
enum class Place { Top, Bottom };

void BuildNotice(GameObject& root, const std::string& message, Place place) {
    root.layer = layers::kUI;
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kNoticeSortingOrder;
    canvas.screenMatch = Canvas::ScreenMatch::Expand;  // laid out as the HUD it stands on

    GameObject& panel = GameObject::Create("Panel", &root.transform());
    panel.layer = layers::kUI;
    auto& rect = panel.AddComponent<RectTransform>();
    if (place == Place::Top) {
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 1.0f};
        rect.sizeDelta = {760, 110};
        rect.SetAnchoredPosition({0, -190});
    } else {
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.0f};
        rect.sizeDelta = {640, 90};
        rect.SetAnchoredPosition({0, 60});
    }
    auto& back = panel.AddComponent<Image>();
    back.color = Color(0.12f, 0.13f, 0.16f, 0.92f);
    back.raycastTarget = false;

    GameObject& label = GameObject::Create("Text", &panel.transform());
    label.layer = layers::kUI;
    label.AddComponent<RectTransform>().StretchToParent();
    auto& text = label.AddComponent<Text>();
    text.text = message;
    text.fontSize = 34;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = Color(1, 0.86f, 0.4f, 1);
    text.raycastTarget = false;
}

Prefab Notice(const char* name, const char* message, Place place = Place::Top) {
    if (Prefab p = Templates::Find(name)) return p;
    return Templates::Register(name, [message, place](GameObject& root) { BuildNotice(root, message, place); });
}

}  // namespace

Prefab RewardedAdNotAvailableNotice() {
    return Notice(kRewardedAdNotAvailableNotice, "No ad to watch right now. Try again in a moment.");
}

Prefab InternetNotAvailableNotice() {
    return Notice(kInternetNotAvailableNotice, "No internet connection: an ad needs one.");
}

Prefab SavingFailedNotice() {
    return Notice(kSavingFailedNotice, "Progress cannot be saved: is the disk full?", Place::Bottom);
}

}  // namespace content
