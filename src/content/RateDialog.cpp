#include "content/RateDialog.h"

#include <string>

#include "ads/InappReviewManager.h"
#include "content/HudActions.h"
#include "game/Tags.h"
#include "platform/ui.h"

namespace content {

using namespace engine;

namespace {

// Above the HUD and the ad notices.
constexpr int kDialogSortingOrder = 60;
constexpr Color kPanelColour{0.12f, 0.13f, 0.16f, 0.96f};
constexpr Color kStarOff{0.35f, 0.35f, 0.38f, 1.0f};
constexpr Color kStarOn{1.0f, 0.8f, 0.15f, 1.0f};

// Sets no anchor, so positions are offsets from where a new RectTransform sits in its parent. The
// layout below treats that as the centre.
GameObject& UiChild(Transform& parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject& go = GameObject::Create(name, &parent);
    go.layer = layers::kUI;
    auto& rect = go.AddComponent<RectTransform>();
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(pos);
    return go;
}

// Takes no raycasts, so a press on a button's label reaches the button beneath it.
Text& AddText(GameObject& go, const std::string& text, int fontSize) {
    auto& t = go.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = TextAnchor::MiddleCenter;
    t.color = Color::white();
    t.raycastTarget = false;
    return t;
}

// The caption gets a child object of the button's full size, because the button's own object
// already carries the image.
Button& DialogButton(Transform& parent, const std::string& name, const std::string& label, Color colour, Vector2 pos) {
    GameObject& go = UiChild(parent, name, pos, {300, 90});
    go.AddComponent<Image>().color = colour;
    auto& b = go.AddComponent<Button>();
    GameObject& l = UiChild(go.transform(), "Label", {0, 0}, {300, 90});
    AddText(l, label, 34).bold = true;
    return b;
}

void BuildRateDialog(GameObject& root) {
    root.layer = layers::kUI;
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kDialogSortingOrder;
    canvas.screenMatch = Canvas::ScreenMatch::Expand;  // laid out as the HUD it stands on
    // The backdrop takes every press aimed past the dialog.
    GameObject& backdrop = GameObject::Create("Backdrop", &root.transform());
    backdrop.layer = layers::kUI;
    backdrop.AddComponent<RectTransform>().StretchToParent();
    auto& shade = backdrop.AddComponent<Image>();
    shade.color = Color(0, 0, 0, 0.6f);
    shade.modal = true;

    GameObject& panel = UiChild(root.transform(), "Panel", {0, 0}, {900, 560});
    panel.AddComponent<Image>().color = kPanelColour;
    Transform& p = panel.transform();
    auto& dialog = root.AddComponent<NativeAndroidRateDialogListener>();
    dialog.passiveStar = Sprite::Solid("Star Off", kStarOff);
    dialog.activeStar = Sprite::Solid("Star On", kStarOn);
    dialog.title = &AddText(UiChild(p, "Title", {0, 200}, {860, 90}), "", 44);
    dialog.title->bold = true;
    for (int i = 0; i < kRateDialogStars; ++i) {
        GameObject& star = UiChild(p, std::to_string(i), {(i - 2) * 130.0f, 60}, {110, 110});
        auto& image = star.AddComponent<Image>();
        image.sprite = dialog.passiveStar;
        dialog.stars.push_back(&image);
        star.AddComponent<Button>().onClick.AddListener(dialog, [&dialog, &star] { dialog.starsClicked(star); });
    }
    GameObject& invite = UiChild(p, "Final Panel", {0, -60}, {860, 80});
    AddText(invite, "Thank you! Would you rate us in the store?", 32);
    invite.SetActive(false);
    dialog.finalPanel = &invite;
    Button& rate = DialogButton(p, "RateInStoreButton", "RATE", Color(0.95f, 0.55f, 0.12f, 1), {-170, -190});
    Button& later = DialogButton(p, "LaterButton", "LATER", Color(0.4f, 0.42f, 0.46f, 1), {170, -190});
    rate.onClick.AddListener(dialog, [&dialog] { dialog.rateInStoreClicked(); });
    later.onClick.AddListener(dialog, [&dialog] { dialog.laterBtnClicked(); });
    dialog.rateButton = &rate;
    dialog.exitButton = &later;
    AnswerAction(later, "back");  // the dialog is answered before anything else: Esc and B say later
}

}  // namespace

Prefab RateDialogTemplate() {
    // Looking first keeps the builder from being registered twice under one name, so this may be
    // called whenever the dialog is needed.
    if (Prefab p = Templates::Find(kRateDialogTemplate)) return p;
    return Templates::Register(kRateDialogTemplate, BuildRateDialog);
}

}  // namespace content
