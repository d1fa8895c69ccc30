#include "content/MenuScene.h"

#include <optional>
#include <string>
#include <vector>

#include "content/Binding.h"
#include "content/ContentData.h"
#include "content/HudActions.h"
#include "content/UiParts.h"
#include "game/SoundManager.h"
#include "game/Tags.h"
#include "menu/InAppLoadingMenu.h"
#include "menu/SplashScene.h"
#include "menu/menuuimanager.h"
#include "platform/audio.h"
#include "platform/json.h"
#include "platform/object.h"
#include "platform/slots.h"
#include "platform/ui.h"

using namespace engine;

namespace content {

namespace {

constexpr Color kBackground{0.13f, 0.36f, 0.29f, 1.0f};
constexpr Color kPlayColour{0.95f, 0.55f, 0.12f, 1.0f};
constexpr Color kRateColour{0.22f, 0.45f, 0.75f, 1.0f};
// Partly see-through, and shared by the two covers that dim the menu: the deletion's confirmation
// and the loading overlay.
constexpr Color kOverlay{0.0f, 0.0f, 0.0f, 0.75f};
constexpr Color kSlotColour{0.22f, 0.45f, 0.75f, 1.0f};
constexpr Color kNewColour{0.20f, 0.60f, 0.35f, 1.0f};
constexpr Color kDeleteColour{0.70f, 0.20f, 0.18f, 1.0f};
constexpr Color kPanel{0.10f, 0.14f, 0.16f, 0.96f};
constexpr Vector2 kCentre{0.5f, 0.5f};

// The texts of one scene of menu.json; a missing file or member leaves the built-in text.
struct MenuFile {
    std::optional<Json::Value> root;
    // The result points into root, so the MenuFile must stay alive while it is used; both scene
    // builders keep it in a local for that reason. A section that is not an object counts as
    // missing.
    const Json::Value* Section(const char* name) const {
        if (!root || !root->is_object()) return nullptr;
        auto it = root->find(name);
        return it != root->end() && it->is_object() ? &*it : nullptr;
    }
};

MenuFile ReadMenuFile() {
    return MenuFile{ReadDataFile(DataPath(kMenuFile))};
}

// The background is the first child, so whatever a caller adds to the returned root appears in
// front of it.
GameObject& MenuCanvas(const std::string& name, Color colour) {
    GameObject& root = GameObject::Create(name);
    root.layer = layers::kUI;
    root.AddComponent<Canvas>();
    root.AddComponent<RectTransform>();
    GameObject& bg = GameObject::Create("Background", &root.transform());
    bg.layer = layers::kUI;
    bg.AddComponent<RectTransform>().StretchToParent();
    bg.AddComponent<Image>().color = colour;
    return root;
}

// Positions are offsets from the parent's centre, with y going up. The text is returned for
// callers that must keep a pointer to it, such as the question and the notice.
Text& Label(Transform& parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
            int fontSize) {
    Text& t = UiText(parent, name, text, kCentre, pos, size, fontSize);
    t.color = Color::white();
    t.bold = true;
    return t;
}

Button& MenuButton(Transform& parent, const std::string& name, const std::string& label, Color colour, Vector2 pos) {
    return UiButton(parent, name, label, colour, kCentre, pos, {420.0f, 120.0f}, 44);
}

// The save slots: a column of a button per slot on the left, "new store" and "delete" on the
// right, the notice under the buttons and the deletion's confirmation over everything.
struct SlotPieces {
    GameObject* panel = nullptr;
    std::vector<Button*> slotButtons;
    Button* newStore = nullptr;
    Button* remove = nullptr;
    GameObject* confirm = nullptr;
    Text* question = nullptr;
    Button* confirmButton = nullptr;
    Button* cancelButton = nullptr;
    Text* notice = nullptr;
};

SlotPieces BuildSlotPieces(Transform& t, Fields& f) {
    SlotPieces p;
    GameObject& panel = GameObject::Create("Slots", &t);
    panel.layer = layers::kUI;
    panel.AddComponent<RectTransform>().StretchToParent();
    p.panel = &panel;
    for (int slot = 1; slot <= Slots::kCount; ++slot) {
        const std::string n = std::to_string(slot);
        p.slotButtons.push_back(&UiButton(panel.transform(), "Slot" + n + "Button", "Slot " + n, kSlotColour, kCentre,
                                          {-700.0f, 200.0f - static_cast<float>(slot - 1) * 170.0f}, {420.0f, 150.0f},
                                          34));
    }
    p.newStore = &UiButton(panel.transform(), "NewStoreButton", f.String("newStore", "NEW STORE"), kNewColour, kCentre,
                           {700.0f, 110.0f}, {420.0f, 120.0f}, 40);
    p.remove = &UiButton(panel.transform(), "DeleteSlotButton", f.String("delete", "DELETE"), kDeleteColour, kCentre,
                         {700.0f, -50.0f}, {420.0f, 120.0f}, 40);
    p.notice = &Label(panel.transform(), "SlotNotice", "", {0.0f, -330.0f}, {1800.0f, 70.0f}, 34);

    GameObject& confirm = GameObject::Create("DeleteConfirm", &t);
    confirm.layer = layers::kUI;
    confirm.AddComponent<RectTransform>().StretchToParent();
    auto& confirmShade = confirm.AddComponent<Image>();
    confirmShade.color = kOverlay;
    confirmShade.modal = true;  // the question is answered before anything else
    GameObject& box = GameObject::Create("Box", &confirm.transform());
    UiObject(box, kCentre, {0.0f, 0.0f}, {1100.0f, 460.0f});
    box.AddComponent<Image>().color = kPanel;
    p.question = &Label(box.transform(), "Question", "", {0.0f, 90.0f}, {1000.0f, 200.0f}, 44);
    p.confirmButton = &UiButton(box.transform(), "ConfirmDeleteButton", f.String("confirmDelete", "DELETE"),
                                kDeleteColour, kCentre, {-240.0f, -120.0f}, {400.0f, 110.0f}, 40);
    p.cancelButton = &UiButton(box.transform(), "CancelDeleteButton", f.String("cancelDelete", "KEEP IT"), kRateColour,
                               kCentre, {240.0f, -120.0f}, {400.0f, 110.0f}, 40);
    // Esc keeps the store; deleting it takes a click on its button.
    AnswerAction(*p.cancelButton, "back");
    confirm.SetActive(false);
    p.confirm = &confirm;
    return p;
}

// The handlers keep the controller by reference, so it must be the scene's own component and not a
// local copy. It is also passed to AddListener as the object the handler belongs to.
void BindSlotPieces(menuuimanager& controller, const SlotPieces& p) {
    controller.slotsPanel = p.panel;
    controller.deleteConfirm = p.confirm;
    controller.deleteQuestion = p.question;
    controller.notice = p.notice;
    for (size_t i = 0; i < p.slotButtons.size(); ++i) {
        // Appends without clearing, so this expects a freshly added controller. Calling it twice
        // would double the list and the handlers.
        controller.slotButtons.push_back(p.slotButtons[i]);
        // Copied into the handler, so each button keeps its own number: the button at index 0
        // reports slot 1.
        const int slot = static_cast<int>(i) + 1;
        p.slotButtons[i]->onClick.AddListener(controller, [&controller, slot] { controller.onslotclicked(slot); });
    }
    p.newStore->onClick.AddListener(controller, [&controller] { controller.onnewstoreclicked(); });
    p.remove->onClick.AddListener(controller, [&controller] { controller.ondeleteclicked(); });
    p.confirmButton->onClick.AddListener(controller, [&controller] { controller.onconfirmdelete(); });
    p.cancelButton->onClick.AddListener(controller, [&controller] { controller.oncanceldelete(); });
}

}  // namespace

void BuildSplashScene() {
    MenuFile file = ReadMenuFile();
    // An empty object stands in for a missing section, so the reads below need no special case and
    // return their built-in texts. It is a named local so that it lives as long as f.
    Json::Value none = Json::Value::object();
    const Json::Value* j = file.Section("splash");
    Fields f(j ? *j : none, std::string(kMenuFile) + " splash");
    GameObject& root = MenuCanvas("Splash Screen", kBackground);
    Label(root.transform(), "Title", f.String("title", "Corner Shop"), {0.0f, 60.0f}, {1400.0f, 200.0f}, 110);
    // This text has no built-in wording, unlike the title.
    Label(root.transform(), "Caption", f.String("caption"), {0.0f, -90.0f}, {1400.0f, 80.0f}, 40);
    root.AddComponent<SplashScene>();
}

void BuildMainMenuScene() {
    MenuFile file = ReadMenuFile();
    Json::Value none = Json::Value::object();
    const Json::Value* j = file.Section("menu");
    Fields f(j ? *j : none, std::string(kMenuFile) + " menu");

    GameObject& soundObject = GameObject::Create("SoundManager");
    auto& sounds = soundObject.AddComponent<SoundManager>();
    if (const Json::Value* s = f.Object("sounds")) Binder().BindValues(*s, f.where() + " sounds", sounds);

    GameObject& root = MenuCanvas("Main Menu", kBackground);
    Transform& t = root.transform();
    Label(t, "Title", f.String("title", "Corner Shop"), {0.0f, 260.0f}, {1400.0f, 200.0f}, 110);
    Button& play = MenuButton(t, "PlayButton", f.String("play", "PLAY"), kPlayColour, {0.0f, 20.0f});
    Button& rate = MenuButton(t, "RateButton", f.String("rate", "RATE US"), kRateColour, {0.0f, -140.0f});
    AnswerAction(play, "confirm");
    SlotPieces slots = BuildSlotPieces(t, f);

    // The overlay covers the menu, so no button can be pressed twice while it shows.
    GameObject& loading = GameObject::Create("Loading", &t);
    loading.layer = layers::kUI;
    loading.AddComponent<RectTransform>().StretchToParent();
    auto& loadingShade = loading.AddComponent<Image>();
    loadingShade.color = kOverlay;
    loadingShade.modal = true;
    loading.AddComponent<InAppLoadingMenu>();
    Label(loading.transform(), "Text", f.String("loading", "loading..."), {0.0f, 0.0f}, {900.0f, 120.0f}, 60);
    loading.SetActive(false);

    auto& click = root.AddComponent<AudioSource>();
    click.playOnAwake = false;
    auto& controller = root.AddComponent<menuuimanager>();
    controller.loading = &loading;
    controller.soundManager = &sounds;
    controller.audioSource = &click;
    BindSlotPieces(controller, slots);
    play.onClick.AddListener(controller, [&controller] { controller.onplayclicked(); });
    rate.onClick.AddListener(controller, [&controller] { controller.onrateclicked(); });
}

}  // namespace content
