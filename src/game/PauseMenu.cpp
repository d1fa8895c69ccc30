#include "game/PauseMenu.h"

#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "platform/application.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/scenes.h"
#include "platform/time.h"

using namespace engine;

namespace {
constexpr const char* kMainMenuScene = "MainMenu";

void Show(const Ref<GameObject>& go, bool visible) {
    if (GameObject* g = go.get()) g->SetActive(visible);
}

void SetText(const Ref<Text>& t, const std::string& text) {
    if (Text* x = t.get()) x->text = text;
}

const char* OnOff(const keys::Key<int>& flag) {
    return keys::Get(flag) == 1 ? "On" : "Off";
}

const char* PageName(PauseMenu::Page p) {
    switch (p) {
        case PauseMenu::Page::Main:
            return "main";
        case PauseMenu::Page::Settings:
            return "settings";
        case PauseMenu::Page::Saves:
            return "saves";
    }
    return "main";
}
}  // namespace

void PauseMenu::Awake() {
    instance = this;
    musicVolume_ = Mathf::Clamp01(keys::Get(keys::musicVolume));
    soundVolume_ = Mathf::Clamp01(keys::Get(keys::soundVolume));
    Show(panel, false);
}

void PauseMenu::OnDestroy() {
    // A scene left while paused does not leave the next one standing still.
    if (open_) Time::timeScale = heldScale_;
    open_ = false;
    if (instance.get() == this) instance.reset();
}

void PauseMenu::Open() {
    if (open_) return;
    open_ = true;
    heldScale_ = Time::timeScale;
    Time::timeScale = 0.0f;
    Show(pauseButton, false);
    Show(panel, true);
    ShowPage(Page::Main);
    Debug::Log("Pause menu: opened, the game's time stands still");
}

void PauseMenu::Resume() {
    if (!open_) return;
    open_ = false;
    Time::timeScale = heldScale_;
    Show(panel, false);
    Show(pauseButton, true);
    Debug::Log("Pause menu: resumed");
}

void PauseMenu::LateUpdate() {
    // Something that sets the time scale while the menu is open (the boost's end, a dialog's
    // close) sets the scale the game resumes at; the time stays still until then.
    if (open_ && Time::timeScale != 0.0f) {
        heldScale_ = Time::timeScale;
        Time::timeScale = 0.0f;
    }
    // The intro videos fill the screen and take Esc for their skip: the pause button waits for
    // the store's view (its crosshair) to come up.
    if (!open_) {
        const GameManager* gm = GameManager::instance.get();
        const GameObject* crosshair = gm ? gm->characterCrosshair.get() : nullptr;
        const bool inView = !crosshair || crosshair->activeSelf();
        if (GameObject* b = pauseButton.get(); b && b->activeSelf() != inView) b->SetActive(inView);
    }
}

void PauseMenu::ShowPage(Page p) {
    page_ = p;
    Show(mainPage, p == Page::Main);
    Show(settingsPage, p == Page::Settings);
    Show(savesPage, p == Page::Saves);
    Show(frontEndSettingsButton, p == Page::Settings && static_cast<bool>(openFrontEndSettings));
    if (p == Page::Saves) {
        SetText(savedNote, "");
        std::string lines;
        if (saveSlotLines)
            for (const std::string& line : saveSlotLines()) lines += (lines.empty() ? "" : "\n") + line;
        SetText(slotsText, lines);
    }
    RefreshLabels();
}

void PauseMenu::RefreshLabels() {
    SetText(musicLabel, std::string("Music: ") + OnOff(keys::music));
    SetText(soundLabel, std::string("Sound: ") + OnOff(keys::sound));
    SetText(vibrationLabel, std::string("Vibration: ") + OnOff(keys::vibration));
    if (Slider* s = musicVolume.get()) s->SetValueWithoutNotify(musicVolume_);
    if (Slider* s = soundVolume.get()) s->SetValueWithoutNotify(soundVolume_);
}

void PauseMenu::SaveNow() {
    // The quit handler without the quit: every part of the store writes what it keeps.
    Application::SendQuit();
    SetText(savedNote, "Saved.");
    Debug::Log("Pause menu: saved");
}

void PauseMenu::ToMainMenu() {
    Application::SendQuit();
    // The menu comes up at normal speed: the boost of this store does not follow into it.
    open_ = false;
    Time::timeScale = 1.0f;
    Debug::Log("Pause menu: to the main menu");
    SceneManager::LoadScene(kMainMenuScene);
}

void PauseMenu::Quit() {
    Debug::Log("Pause menu: quit");
    Application::Quit();
}

// The HUD's own toggles do the switching, so their icons and the sources follow.
void PauseMenu::ToggleMusic() {
    if (UIManager* ui = UIManager::instance.get()) ui->Music();
    RefreshLabels();
}

void PauseMenu::ToggleSound() {
    if (UIManager* ui = UIManager::instance.get()) ui->Sound();
    RefreshLabels();
}

void PauseMenu::ToggleVibration() {
    if (UIManager* ui = UIManager::instance.get()) ui->Vibrations();
    RefreshLabels();
}

// A slider moves every frame of a drag: the value is on disk once a second at most.
void PauseMenu::SetMusicVolume(float v) {
    musicVolume_ = Mathf::Clamp01(v);
    keys::SetEverySecond(keys::musicVolume, musicVolume_);
}

void PauseMenu::SetSoundVolume(float v) {
    soundVolume_ = Mathf::Clamp01(v);
    keys::SetEverySecond(keys::soundVolume, soundVolume_);
}

void PauseMenu::DescribeState(nlohmann::ordered_json& out) const {
    nlohmann::ordered_json j;
    j["open"] = open_;
    j["page"] = PageName(page_);
    j["timeScale"] = Time::timeScale;
    j["musicVolume"] = musicVolume_;
    j["soundVolume"] = soundVolume_;
    out["pauseMenu"] = j;
}
