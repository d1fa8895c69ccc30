#include "menu/menuuimanager.h"

#include <string>

#include "ads/MyAdsFunctions.h"
#include "game/SoundManager.h"
#include "menu/MenuKeys.h"
#include "menu/SaveSlots.h"
#include "menu/SceneNames.h"
#include "platform/application.h"
#include "platform/scenes.h"
#include "platform/slots.h"
#include "platform/ui.h"

using namespace engine;

void menuuimanager::Awake() {
    // The first menu keeps the place; a second one does not replace it.
    if (!instance) instance = this;
}

void menuuimanager::OnDestroy() {
    // Only the registered menu clears the reference, so destroying another leaves it intact.
    if (instance.get() == this) instance = nullptr;
}

void menuuimanager::OnEnable() {
    // A choice already made survives the menu being switched off and on again.
    if (selectedSlot == 0) selectedSlot = Slots::Current();
    RefreshSlots();
    // Without the facade the menu has no ads, and play works all the same.
    if (MyAdsFunctions* ads = MyAdsFunctions::instance.get()) {
        ads->ShowBannerAd();
        ads->HideNativeBannerAd();
        ads->ShowAppOpenAd();
    }
}

void menuuimanager::onplayclicked() {
    // Comes before the click and the overlay, so a slot that cannot be opened leaves the player in
    // the menu with the notice.
    if (!OpenSelectedSlot()) return;
    if (audioSource && soundManager) {
        audioSource->clip = soundManager->addButtonClickSound;
        audioSource->Play();
    }
    if (loading) loading->SetActive(true);
    StartRoutine(PlayAfterLoading());
}

Routine menuuimanager::PlayAfterLoading() {
    co_await Wait(kPlayDelay);
    goafterads();
}

void menuuimanager::goafterads() {
    SceneManager::LoadScene(menu::kGamePlayScene);
}

std::string menuuimanager::StorePage() {
    return "market://details?id=" + Application::identifier();
}

void menuuimanager::onrateclicked() {
    Application::OpenURL(StorePage());
}

namespace {
const Color kChosen{0.95f, 0.55f, 0.12f, 1.0f};
const Color kOther{0.22f, 0.45f, 0.75f, 1.0f};
const Color kDamaged{0.70f, 0.20f, 0.18f, 1.0f};
const Color kEmpty{0.35f, 0.42f, 0.45f, 1.0f};
}  // namespace

void menuuimanager::RefreshSlots() {
    const std::vector<menu::SlotSummary> slots = menu::ListSlots();
    if (slotsPanel) slotsPanel->SetActive(!slots.empty());
    for (const menu::SlotSummary& s : slots) {
        // Slots count from 1 and buttons from 0, so slot 2 uses slotButtons[1]; a slot without a
        // button is skipped.
        if (s.slot < 1 || s.slot > static_cast<int>(slotButtons.size())) continue;
        Button* b = slotButtons[static_cast<size_t>(s.slot - 1)].get();
        if (!b) continue;
        if (auto* label = b->GetComponentInChildren<Text>()) label->text = menu::SlotLine(s);
        if (auto* image = b->GetComponent<Image>()) {
            // The choice outranks the state: a chosen damaged slot gets kChosen, and only its
            // label tells of the damage.
            image->color = s.slot == selectedSlot                         ? kChosen
                           : s.state == menu::SlotSummary::State::Damaged ? kDamaged
                           : s.state == menu::SlotSummary::State::Empty   ? kEmpty
                                                                          : kOther;
        }
    }
}

void menuuimanager::Notice(const std::string& text) {
    if (notice) notice->text = text;
}

void menuuimanager::onslotclicked(int slot) {
    // Empty and damaged slots can be chosen too; play and delete decide later what is possible
    // with them.
    if (slot < 1 || slot > Slots::kCount || !Slots::Available()) return;
    selectedSlot = slot;
    // The last notice may concern the slot chosen before.
    Notice("");
    RefreshSlots();
}

bool menuuimanager::OpenSelectedSlot() {
    if (!Slots::Available() || selectedSlot == 0) return true;  // a run without slots plays its folder
    std::string why;
    // The stored flag below is read after this because each slot has settings of its own.
    if (Slots::Open(selectedSlot, why)) {
        // Chosen in the menu: the next launch comes back to the menu, as after any first launch.
        if (keys::Get(keys::firstactive) == 0) keys::Set(keys::firstactive, 1);
        return true;
    }
    Notice("Store " + std::to_string(selectedSlot) + " cannot be opened: " + why);
    return false;
}

void menuuimanager::onnewstoreclicked() {
    if (!Slots::Available()) return;
    const int slot = menu::FirstEmptySlot();
    if (slot == 0) {
        Notice("Every slot holds a store: delete one to start a new store");
        return;
    }
    selectedSlot = slot;
    RefreshSlots();
    // Goes the way of the play button, so opening, click, overlay and delay are the same for a new
    // store.
    onplayclicked();
}

void menuuimanager::ondeleteclicked() {
    if (!Slots::Available() || selectedSlot == 0) return;
    // Looked up anew, so the question describes the slot as it is now. Only an empty slot is
    // turned away; a damaged one can be deleted.
    const menu::SlotSummary s = menu::Summarise(selectedSlot);
    if (s.state == menu::SlotSummary::State::Empty) {
        Notice("Slot " + std::to_string(selectedSlot) + " is empty");
        return;
    }
    if (deleteQuestion) {
        deleteQuestion->text = "Delete store " + std::to_string(selectedSlot) +
                               (s.state == menu::SlotSummary::State::Store
                                    ? " (day " + std::to_string(s.day) + ", level " + std::to_string(s.level) + ")"
                                    : std::string(" (damaged)")) +
                               "?\nIt cannot be brought back.";
    }
    if (deleteConfirm) deleteConfirm->SetActive(true);
}

void menuuimanager::onconfirmdelete() {
    if (deleteConfirm) deleteConfirm->SetActive(false);
    // Tested again because the confirmation arrives in a later call than the question.
    if (!Slots::Available() || selectedSlot == 0) return;
    std::string why;
    if (Slots::Delete(selectedSlot, why))
        Notice("Store " + std::to_string(selectedSlot) + " deleted");
    else
        Notice(why);
    // Runs after a failure as well. selectedSlot stays where it was, so after a deletion the
    // emptied slot is still the chosen one.
    RefreshSlots();
}

void menuuimanager::oncanceldelete() {
    if (deleteConfirm) deleteConfirm->SetActive(false);
}
