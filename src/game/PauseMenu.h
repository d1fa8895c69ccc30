#pragma once
// The pause menu of the store: the pause button (or Esc, or Start on a pad) opens it and the
// game's time stops (time scale 0) until it is resumed, then runs at the scale it had (the
// double-speed boost goes on). Its pages: the main one (resume, settings, saves, quit), the
// settings (the game's music, sound and vibration toggles, music and sound volumes, and a front
// end's own settings where it has them) and the saves ("Save now", the stores kept in the data
// folder, and the way to the main menu to pick another). Quitting goes through the game's quit handler, so
// everything is written as when the window closes.

#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

class PauseMenu : public engine::Component {
public:
    enum class Page { Main, Settings, Saves };

    static inline engine::Ref<PauseMenu> instance;
    // A front end with settings of its own (the desktop: mouse, view, keys) sets this; the
    // settings page then shows the button that opens them.
    static inline std::function<void()> openFrontEndSettings;
    // The saves page lists these lines (one per store kept in the data folder); unset: only the
    // "Save now" button.
    static inline std::function<std::vector<std::string>()> saveSlotLines;

    // Filled by the content that builds the menu.
    engine::Ref<engine::GameObject> pauseButton;  // the HUD's button, hidden while the menu is open
    engine::Ref<engine::GameObject> panel;        // the backdrop and the pages
    engine::Ref<engine::GameObject> mainPage, settingsPage, savesPage;
    engine::Ref<engine::GameObject> frontEndSettingsButton;
    engine::Ref<engine::Text> musicLabel, soundLabel, vibrationLabel, savedNote, slotsText;
    engine::Ref<engine::Slider> musicVolume, soundVolume;

    bool isOpen() const { return open_; }
    Page page() const { return page_; }
    void Open();
    void Resume();
    void ShowPage(Page page);
    // Writes the store's save files and plays on.
    void SaveNow();
    // Asks the front end to stop; the quit handler saves the store before it does.
    void Quit();
    // Saves the store as a quit would and goes to the main menu, where the stores kept in the
    // data folder are listed to continue, start or delete.
    void ToMainMenu();
    void ToggleMusic();
    void ToggleSound();
    void ToggleVibration();
    void SetMusicVolume(float v);
    void SetSoundVolume(float v);

    // The stored volumes (0 ... 1) the front end's mixer plays music and sounds at.
    static float MusicVolume() { return musicVolume_; }
    static float SoundVolume() { return soundVolume_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void DescribeState(nlohmann::ordered_json& out) const override;

private:
    void RefreshLabels();
    static inline float musicVolume_ = 1.0f;
    static inline float soundVolume_ = 1.0f;
    bool open_ = false;
    Page page_ = Page::Main;
    float heldScale_ = 1.0f;  // the time scale to go back to on resume
};
