#pragma once
// The main menu's controller: shows the banner and an app-open ad when the menu comes up, and
// its play button leads into the store after the loading overlay has shown for a moment.

#include <string>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/routine.h"

class SoundManager;

class menuuimanager : public engine::Component {
public:
    static constexpr float kPlayDelay = 2.5f;  // game time between the play button and the store
    static inline engine::Ref<menuuimanager> instance;

    engine::Ref<engine::GameObject> loading;  // shown once play is pressed
    engine::Ref<SoundManager> soundManager;   // its addButtonClickSound is the click
    engine::Ref<engine::AudioSource> audioSource;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void onplayclicked();
    void goafterads();
    // Opens this game's page in the app store.
    void onrateclicked();
    // The store page the rate button opens.
    static std::string StorePage();

private:
    engine::Routine PlayAfterLoading();
};
