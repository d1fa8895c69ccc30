// The store sign and the plain doors: opening and closing the store, and a door turning on its
// hinge.

#include <cmath>
#include <exception>
#include <string>

#include "ads/MyAdsFunctions.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "world/DoorBehaviour.h"
#include "world/InteractableObjects.h"

using namespace engine;

namespace {
constexpr float kCloseAtStart = 1.0f;  // seconds after the sign starts
// These are positions among the children, so reordering the children of the sign or the counter
// breaks them.
constexpr int kTutorialMarkerChild = 4;
constexpr int kClosedReminderChild = 5;
constexpr float kDoorSwing = 120.0f;      // degrees a plain door turns
constexpr float kDoorOpenAngle = 240.0f;  // -120 degrees, as the angle reads back
constexpr float kAngleTolerance = 1.0f;   // degrees

constexpr const char* kGoToCounter = "go to counter";
constexpr const char* kOpenTheStore = "open the store to deal with customers";
constexpr const char* kShopOpenEvent = "Tutorial_Shop_Open";

void Show(const Ref<GameObject>& go, bool visible) {
    if (go) go->SetActive(visible);
}

// Does nothing when GetChild gives null for the index.
void ShowChild(GameObject& parent, int index, bool visible) {
    if (Transform* child = parent.transform().GetChild(index)) child->gameObject().SetActive(visible);
}

void PlayShopSound(GameManager* gm) {
    if (gm && gm->soundManager && gm->audioSource)
        gm->audioSource->PlayOneShot(gm->soundManager->shopOpenSound);
    else
        Debug::Log("Sound Manager is not found");
}

// An angle in 0 ... 360.
float Wrap(float degrees) {
    // fmod keeps the sign of its input, so -30 stays -30 and needs a full turn added to become
    // 330; 450 becomes 90.
    float a = std::fmod(degrees, 360.0f);
    return a < 0 ? a + 360.0f : a;
}
}  // namespace

void InteractableObjects::StartBoard() {
    // This is a full close, with its sound and, outside the tutorial, its reminder.
    Invoke("CloseTheStore", kCloseAtStart, [this] { CloseTheStore(); });
}

// The state lives in the GameManager, so without one there is nothing to toggle and the press is
// ignored.
void InteractableObjects::BoardInteract() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    if (gm->storeState == enums::StoreState::closed)
        OpenTheStore();
    else
        CloseTheStore();
}

void InteractableObjects::OpenTheStore() {
    GameManager* gm = GameManager::instance.get();
    UIManager* ui = UIManager::instance.get();
    if (gm) {
        gm->storeState = enums::StoreState::open;
        // The store state is already open when this runs.
        gm->CallPull();
    }
    if (animatorDoor) {
        animatorDoor->Play("MainDoorOpen");
        // Keeps the door's own flag in step with the clip; CloseTheStore clears it again.
        if (auto* door = animatorDoor->GetComponent<DoorBehaviour>()) door->open = true;
    }
    PlayShopSound(gm);
    Show(closeBoard, false);
    Show(openBoard, true);
    ShowChild(gameObject(), kClosedReminderChild, false);

    // Normal play ends here, and so does a scene without a manager. What follows runs only in the
    // tutorial and hands the player over from the sign to the counter.
    if (!gm || !gm->isTutorial) {
        if (ui) ui->HideInformation();
        return;
    }
    ShowChild(gameObject(), kTutorialMarkerChild, false);
    if (ui) {
        ui->ShowInformation();
        ui->InformationDetail(kGoToCounter);
    }
    // The sign is done with for the rest of the tutorial; the counter is next.
    if (gm->board)
        if (auto* c = gm->board->GetComponent<Collider>()) c->SetEnabled(false);
    for (auto& c : gm->desk)
        if (c) c->SetEnabled(true);
    if (gm->cashierInteractableScript)
        ShowChild(gm->cashierInteractableScript->gameObject(), kTutorialMarkerChild, true);
    // From now on shelves restore their stored products at start-up, since LoadAndGenerateProduct
    // checks for this 1.
    keys::Set(keys::tutsDone, 1);
    if (auto* ads = MyAdsFunctions::instance.get()) {
        // The store is already open and the progress stored, so a failed event is only logged and
        // cannot undo either.
        try {
            ads->PulseEvent(kShopOpenEvent);
        } catch (const std::exception& e) {
            Debug::Log(std::string("Exception is: ") + e.what());
        }
    }
}

void InteractableObjects::CloseTheStore() {
    GameManager* gm = GameManager::instance.get();
    if (animatorDoor) animatorDoor->Play("MainDoorClose");
    if (gm) {
        gm->storeState = enums::StoreState::closed;
        gm->OnStoreClosed();
    }
    Show(openBoard, false);
    Show(closeBoard, true);
    if (animatorDoor)
        if (auto* door = animatorDoor->GetComponent<DoorBehaviour>()) door->open = false;
    PlayShopSound(gm);
    // No reminder to open the store is shown during the tutorial.
    if (gm && !gm->isTutorial) {
        if (UIManager* ui = UIManager::instance.get()) {
            ui->ShowInformation();
            ui->InformationDetail(kOpenTheStore);
        }
        ShowChild(gameObject(), kClosedReminderChild, true);
    }
}

// Works as a toggle. The first use takes the current yaw as the shut angle, so the door must be
// shut at that moment. Say it stands at 90: turning by -120 gives -30, which wraps to 330. On the
// next use 330 - 90 = 240, which matches kDoorOpenAngle, so the door is closed.
void InteractableObjects::OpenDoor() {
    const float yaw = Wrap(transform().localEulerAngles().y);
    if (!doorClosedYawKnown) {
        doorClosedYaw = yaw;
        doorClosedYawKnown = true;
    }
    const float fromClosed = Wrap(yaw - doorClosedYaw);
    // The angle has been through rotation arithmetic and may not read back as exactly 240, hence
    // the tolerance.
    if (std::fabs(fromClosed - kDoorOpenAngle) <= kAngleTolerance)
        CloseDoor();
    else
        transform().Rotate(Vector3{0, -kDoorSwing, 0});
}

bool InteractableObjects::DoorIsOpen() const {
    if (!doorClosedYawKnown) return false;
    return std::fabs(Wrap(Wrap(transform().localEulerAngles().y) - doorClosedYaw) - kDoorOpenAngle) <= kAngleTolerance;
}

// Turns relative to the current angle without checking it, so it reaches the shut angle only when
// it follows an opening turn.
void InteractableObjects::CloseDoor() {
    transform().Rotate(Vector3{0, kDoorSwing, 0});
}
