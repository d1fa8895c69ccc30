#include "world/EnablerDisabler.h"

#include <exception>
#include <string>

#include "ads/MyAdsFunctions.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "player/PlayerInteract.h"
#include "world/DoorBehaviour.h"
#include "world/InteractableObjects.h"
#include "world/TrashBin.h"

using namespace engine;

void EnablerDisabler::Fire(const Actions& actions) {
    // An action may change the list's owner; the copy keeps the loop safe.
    const Actions copy = actions;
    for (const auto& act : copy)
        if (act) act();
}

void EnablerDisabler::Start() {
    Fire(StartEvent);
}
void EnablerDisabler::OnEnable() {
    Fire(EnableEvent);
}
void EnablerDisabler::OnDisable() {
    Fire(DisableEvent);
}
void EnablerDisabler::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag(tags::kPlayer)) Fire(TriggerEnterEvent);
}
void EnablerDisabler::OnTriggerStay(Collider& other) {
    if (other.gameObject().CompareTag(tags::kPlayer)) Fire(TriggerStayEvent);
}

namespace {
constexpr int kRackMarker = 5;  // the shelf unit's child that points at it

void Notice(const char* text) {
    if (auto* ui = UIManager::instance.get()) {
        // The step's notice stays even when the last one is still sliding away.
        ui->CancelInvoke("Disabler");
        ui->ShowInformation();
        ui->InformationDetail(text);
    }
}
}  // namespace

void EnablerDisabler::ShowAfterSecondImage() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->isTutorial) return;
    Notice("pick the box");
    // The main door stays open for the player; the store itself stays closed.
    if (gm->board)
        if (auto* sign = gm->board->GetComponent<InteractableObjects>(); sign && sign->animatorDoor) {
            sign->animatorDoor->Play("MainDoorOpen");
            if (auto* door = sign->animatorDoor->GetComponent<DoorBehaviour>()) door->open = true;
        }
}

void EnablerDisabler::ShowAfterDestruction() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->isTutorial) return;
    if (TrashBin* bin = TrashBin::instance.get(); bin && bin->tutorailArrow) bin->tutorailArrow->SetActive(false);
    if (auto* hands = PlayerInteract::instance.get()) hands->RemovingObjects();
    if (auto* ui = UIManager::instance.get(); ui && ui->_throwButton) ui->_throwButton->SetActive(false);
    gm->tutorialPricing = true;
    // Back to the rack: its marker (and the floor arrows with it) and the price button's hint.
    if (!gm->shelfes.empty() && gm->shelfes[0])
        if (Transform* marker = gm->shelfes[0]->transform().GetChild(kRackMarker)) marker->gameObject().SetActive(true);
    if (auto* ui = UIManager::instance.get(); ui && ui->priceButton && ui->priceButton->transform().childCount() > 0)
        ui->priceButton->transform().GetChild(0)->gameObject().SetActive(true);
    Notice("go back to rack and set price");
    if (auto* ads = MyAdsFunctions::instance.get()) {
        try {
            ads->PulseEvent("Tutorial_Box_Throw");
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Exception is: ") + e.what());
        }
    }
}
