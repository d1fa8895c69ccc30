#pragma once
// The main menu's controller: shows the banner and an app-open ad when the menu comes up, and
// its play button leads into the store after the loading overlay has shown for a moment.
//
// The save slots: the menu lists the data folder's stores with their day, cash and level; a slot
// button chooses one (the one played last at first), play continues it (an empty slot starts a
// new store there), "new store" starts one in the first empty slot, and delete asks for a
// confirmation before the chosen store is gone.

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

class SoundManager;

class menuuimanager : public engine::Component {
public:
    static constexpr float kPlayDelay = 2.5f;  // game time between the play button and the store
    static inline engine::Ref<menuuimanager> instance;

    engine::Ref<engine::GameObject> loading;  // shown once play is pressed
    engine::Ref<SoundManager> soundManager;   // its addButtonClickSound is the click
    engine::Ref<engine::AudioSource> audioSource;

    // The slot list; none in a run without slots (the buttons then stay hidden).
    std::vector<engine::Ref<engine::Button>> slotButtons;  // slot 1 first
    engine::Ref<engine::GameObject> slotsPanel;            // the slot buttons, new store and delete
    engine::Ref<engine::GameObject> deleteConfirm;         // "delete store N?" with confirm and cancel
    engine::Ref<engine::Text> deleteQuestion;
    engine::Ref<engine::Text> notice;  // a line under the buttons: why a choice could not be made
    int selectedSlot = 0;              // the chosen slot, 0 while slots are off

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void onplayclicked();
    void goafterads();
    // Opens this game's page in the app store.
    void onrateclicked();

    void onslotclicked(int slot);
    void onnewstoreclicked();
    void ondeleteclicked();
    void onconfirmdelete();
    void oncanceldelete();
    // Shows every slot's line and which one is chosen.
    void RefreshSlots();
    // The store page the rate button opens.
    static std::string StorePage();

private:
    engine::Routine PlayAfterLoading();
    // Opens the chosen slot for play; false (with a notice) when it cannot be.
    bool OpenSelectedSlot();
    void Notice(const std::string& text);
};
