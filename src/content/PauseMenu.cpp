#include "content/PauseMenu.h"

#include <string>
#include <vector>

#include "content/HudActions.h"
#include "content/UiParts.h"
#include "game/PauseMenu.h"
#include "game/Tags.h"
#include "menu/SaveSlots.h"
#include "platform/ui.h"

namespace content {

using namespace engine;

namespace {

// Above the HUD and the ad notices, below the rating dialog.
constexpr int kMenuSortingOrder = 55;
constexpr Color kPanelColour{0.12f, 0.13f, 0.16f, 0.96f};
constexpr Color kButtonColour{0.25f, 0.45f, 0.75f, 1.0f};
constexpr Color kQuitColour{0.75f, 0.3f, 0.25f, 1.0f};
constexpr Color kBackColour{0.4f, 0.42f, 0.46f, 1.0f};
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kWide{560, 100};

// A page fills its parent, so the pages share the same area and are meant to be shown one at a
// time. They are created active; BuildPauseMenu hides the panel around them and picks no page.
GameObject& Page(Transform& parent, const std::string& name) {
    GameObject& go = GameObject::Create(name, &parent);
    go.layer = layers::kUI;
    go.AddComponent<RectTransform>().StretchToParent();
    return go;
}

void Title(Transform& page, const std::string& text) {
    Text& t = UiText(page, "Title", text, kTop, {0, -30}, {600, 90}, 52);
    t.bold = true;
    t.color = Color::white();
}

// The page's buttons one under the other, from the top.
Button& Row(Transform& page, const std::string& name, const std::string& label, int row, Color colour = kButtonColour) {
    // Rows are 125 apart and 100 high, leaving 25 between buttons. Row 0 starts 150 below the top,
    // row 3 at -150 - 375 = -525.
    return UiButton(page, name, label, colour, kTop, {0, -150.0f - row * 125.0f}, kWide, 38);
}

Slider& VolumeSlider(Transform& page, const std::string& name, const std::string& label, int row) {
    // The same row grid as Row, so sliders can follow buttons on one page by taking the next row
    // number.
    const float y = -150.0f - row * 125.0f;
    UiText(page, name + " Label", label, kTop, {-150, y}, {300, 100}, 32, TextAnchor::MiddleLeft).color =
        Color::white();
    GameObject& go = GameObject::Create(name, &page);
    // The label is 100 high and the slider 40, so starting 30 lower centres them on each other: in
    // row 3 the label runs from -525 to -625 and the slider from -555 to -595, both centred at
    // -575.
    UiObject(go, kTop, {150, y - 30}, {300, 40});
    go.AddComponent<Image>().color = Color(0.3f, 0.32f, 0.36f, 1);
    auto& s = go.AddComponent<Slider>();
    // Volumes run from 0 to 1. The slider's starting value is not set here.
    s.minValue = 0;
    s.maxValue = 1;
    return s;
}

}  // namespace

PauseMenu& BuildPauseMenu(GameObject& root) {
    root.layer = layers::kUI;
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kMenuSortingOrder;
    canvas.screenMatch = Canvas::ScreenMatch::Expand;  // laid out as the HUD it stands on
    auto& menu = root.AddComponent<PauseMenu>();
    Ref<PauseMenu> ref = &menu;
    auto on = [ref](void (PauseMenu::*fn)()) {
        return [ref, fn] {
            if (PauseMenu* m = ref.get()) (m->*fn)();
        };
    };
    auto page = [ref](PauseMenu::Page p) {
        return [ref, p] {
            if (PauseMenu* m = ref.get()) m->ShowPage(p);
        };
    };

    // In the top left corner, at the head of the HUD's top row: every panel opens below that row.
    Button& pause = UiButton(root.transform(), "PauseButton", "II", kBackColour, {0, 1}, {30, -30}, {90, 80}, 40);
    pause.onClick.AddListener(on(&PauseMenu::Open));
    AnswerAction(pause, "pause");
    menu.pauseButton = &pause.gameObject();

    GameObject& panel = GameObject::Create("PauseMenu", &root.transform());
    panel.layer = layers::kUI;
    panel.AddComponent<RectTransform>().StretchToParent();
    auto& backdrop = panel.AddComponent<Image>();
    backdrop.color = Color(0, 0, 0, 0.6f);
    backdrop.modal = true;  // takes every press, key and pad button aimed past the menu
    menu.panel = &panel;
    GameObject& box = GameObject::Create("Panel", &panel.transform());
    UiObject(box, kCentre, {0, 0}, {760, 860});
    box.AddComponent<Image>().color = kPanelColour;
    Transform& b = box.transform();

    GameObject& main = Page(b, "MainPage");
    Title(main.transform(), "Paused");
    // Esc, Start and B out of the menu from its main page; out of another page, its BACK.
    Button& resume = Row(main.transform(), "ResumeButton", "RESUME", 0);
    resume.onClick.AddListener(on(&PauseMenu::Resume));
    AnswerAction(resume, "pause");
    AnswerAction(resume, "back");
    Row(main.transform(), "SettingsButton", "SETTINGS", 1).onClick.AddListener(page(PauseMenu::Page::Settings));
    Row(main.transform(), "SavesButton", "SAVES", 2).onClick.AddListener(page(PauseMenu::Page::Saves));
    Row(main.transform(), "QuitButton", "QUIT", 3, kQuitColour).onClick.AddListener(on(&PauseMenu::Quit));
    menu.mainPage = &main;

    GameObject& settings = Page(b, "SettingsPage");
    Transform& s = settings.transform();
    Title(s, "Settings");
    Button& music = Row(s, "MusicToggleButton", "", 0);
    music.onClick.AddListener(on(&PauseMenu::ToggleMusic));
    menu.musicLabel = music.GetComponentInChildren<Text>();
    Button& sound = Row(s, "SoundToggleButton", "", 1);
    sound.onClick.AddListener(on(&PauseMenu::ToggleSound));
    menu.soundLabel = sound.GetComponentInChildren<Text>();
    Button& vibration = Row(s, "VibrationToggleButton", "", 2);
    vibration.onClick.AddListener(on(&PauseMenu::ToggleVibration));
    menu.vibrationLabel = vibration.GetComponentInChildren<Text>();
    Slider& musicVolume = VolumeSlider(s, "MusicVolumeSlider", "Music volume", 3);
    musicVolume.onValueChanged.AddListener([ref](float v) {
        if (PauseMenu* m = ref.get()) m->SetMusicVolume(v);
    });
    menu.musicVolume = &musicVolume;
    Slider& soundVolume = VolumeSlider(s, "SoundVolumeSlider", "Sound volume", 4);
    soundVolume.onValueChanged.AddListener([ref](float v) {
        if (PauseMenu* m = ref.get()) m->SetSoundVolume(v);
    });
    menu.soundVolume = &soundVolume;
    Button& more =
        UiButton(s, "MoreSettingsButton", "MOUSE, VIEW, KEYS", kButtonColour, {0, 0}, {40, 40}, {400, 90}, 30);
    more.onClick.AddListener([] {
        if (PauseMenu::openFrontEndSettings) PauseMenu::openFrontEndSettings();
    });
    menu.frontEndSettingsButton = &more.gameObject();
    Button& backS = UiButton(s, "BackButton", "BACK", kBackColour, {1, 0}, {-40, 40}, {240, 90}, 34);
    backS.onClick.AddListener(page(PauseMenu::Page::Main));
    AnswerAction(backS, "back");
    menu.settingsPage = &settings;

    GameObject& saves = Page(b, "SavesPage");
    Transform& v = saves.transform();
    Title(v, "Saves");
    Row(v, "SaveNowButton", "SAVE NOW", 0).onClick.AddListener(on(&PauseMenu::SaveNow));
    menu.savedNote = &UiText(v, "SavedNote", "", kTop, {0, -270}, {600, 60}, 30);
    menu.savedNote->color = Color::white();
    menu.slotsText = &UiText(v, "SlotList", "", kTop, {0, -350}, {660, 300}, 30, TextAnchor::UpperCenter);
    menu.slotsText->color = Color::white();
    UiButton(v, "MainMenuButton", "MAIN MENU", kButtonColour, {0, 0}, {40, 40}, {400, 90}, 34)
        .onClick.AddListener(on(&PauseMenu::ToMainMenu));
    Button& backV = UiButton(v, "BackButton", "BACK", kBackColour, {1, 0}, {-40, 40}, {240, 90}, 34);
    backV.onClick.AddListener(page(PauseMenu::Page::Main));
    AnswerAction(backV, "back");
    menu.savesPage = &saves;
    // The saves page lists the stores of the data folder as the main menu does.
    PauseMenu::saveSlotLines = [] {
        std::vector<std::string> lines;
        for (const menu::SlotSummary& s : menu::ListSlots()) lines.push_back(menu::SlotLine(s));
        return lines;
    };

    panel.SetActive(false);
    return menu;
}

}  // namespace content
