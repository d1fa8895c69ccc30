#include "world/TrashBin.h"

#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "player/PlayerInteract.h"
#include "world/InteractableObjects.h"

using namespace engine;

namespace {
constexpr float kLidSwing = 1.0f;  // seconds
const Vector3 kLidOpen{-75, 180, 0};
const Vector3 kLidShut{0, 180, 0};
}  // namespace

void TrashBin::Awake() {
    if (!instance) instance = this;
}

void TrashBin::OnCollisionEnter(const Collision& collision) {
    GameObject* box = collision.gameObject();
    if (!box || !box->CompareTag(tags::kBox)) return;
    collided = box;
    if (auto* hands = PlayerInteract::instance.get()) hands->RemovingObjects();
    GameManager* gm = GameManager::instance.get();
    // The box's own record goes with it, whatever it holds: a box rebuilt over the bin falls in
    // before its products are in it.
    if (gm) gm->RemoveSavedBox(*box);
    if (gm && gm->soundManager && gm->audioSource)
        gm->audioSource->PlayOneShot(gm->soundManager->deleteSound);
    else
        Debug::Log("Sound Manager is not found");
    Destroy(box);
}

void TrasahBinInteraction::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    SwingLid(kLidOpen);
    // The tutorial's box goes in once it is emptied; a box still holding its products is kept
    // for the rack, so the throw is not offered for it.
    GameManager* gm = GameManager::instance.get();
    auto* hands = PlayerInteract::instance.get();
    if (!gm || !gm->isTutorial || !hands || !hands->pickedObject) return;
    if (auto* box = hands->pickedObject->GetComponent<InteractableObjects>())
        for (auto& product : box->productPlacedBox)
            if (product) return;
    if (auto* ui = UIManager::instance.get()) {
        if (ui->_throwButton) ui->_throwButton->SetActive(true);
        ui->ShowInformation();
        ui->InformationDetail("throw box");
    }
}

void TrasahBinInteraction::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag(tags::kPlayer)) SwingLid(kLidShut);
}

void TrasahBinInteraction::SwingLid(Vector3 euler) {
    swing_.Kill();
    if (binCap) swing_ = Tween::LocalRotate(binCap->transform(), euler, kLidSwing);
}
