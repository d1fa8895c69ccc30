// Serving at the counter: docking the camera behind it and leaving it.
//
// Docked, the camera hangs on the counter's docking pose, the joystick, the walking and the look
// surface are off, and the leave button brings the player back. The targeting ray rests while
// docked (PlayerInteract::Update), so the counter does not offer itself again.

#include <cmath>
#include <exception>

#include "ads/MyAdsFunctions.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/tween.h"
#include "player/FirstPersonLook.h"
#include "player/FirstPersonMovement.h"
#include "player/HandsShared.h"
#include "player/PlayerInteract.h"
#include "player/UI_Drag_New.h"
#include "world/InteractableObjects.h"

using namespace engine;

using hands::Gm;
using hands::Hud;
using hands::Show;
using hands::Tutorial;

namespace {
// The camera's flight to the docking pose and back, and the wait before the controls return.
constexpr float kCameraFlight = 0.7f;
constexpr float kControlsBack = 0.8f;
// The counter's tutorial marker (child 4).
constexpr int kDeskTutorialMarker = 4;

void Information(const std::string& text) {
    if (auto* ui = Hud()) {
        ui->ShowInformation();
        ui->InformationDetail(text);
    }
}
float Wrap360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    return a < 0 ? a + 360.0f : a;
}
}  // namespace

void PlayerInteract::InteractDesk() {
    auto* gm = Gm();
    auto* desk = Target();
    const bool cashierServes = gm && gm->isCashier && !(desk && desk->shouldInteract);
    if (cashierServes || deskOccupied) return;
    FocusCam();
    // A carried box is dropped at the counter.
    if (deskOccupied) ThrowPickedObject();
}

void PlayerInteract::FocusCam() {
    auto* io = Target();
    Transform* dock = io ? io->GetTransform() : nullptr;
    if (!dock || !cam) return;
    // A docking during the undocking's wait ends that undocking here.
    if (undocking_) {
        StopRoutine(undocking_);
        undocking_ = {};
    }
    Transform& eye = cam->transform();
    Tween::Kill(eye);
    deskOccupied = true;
    eye.SetParent(dock, true);
    if (uidrag)
        if (auto* look = uidrag->GetComponent<UI_Drag_New>()) look->SetEnabled(false);
    if (auto* walk = GetComponent<FirstPersonMovement>()) walk->SetEnabled(false);
    Tween::Move(eye, dock->position(), kCameraFlight, Ease::InQuad);
    const Vector3 e = dock->eulerAngles();
    Tween::Rotate(eye, {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)}, kCameraFlight, Ease::InQuad);
    auto* gm = Gm();
    auto* ui = Hud();
    if (gm) gm->DisableControl();
    if (ui) ui->DisableController();
    // The counter stops showing that it is targeted.
    io->UnInteract();
    if (ui) Show(ui->_interractButton, false);
    if (io->type == enums::Type::desk || io->type == enums::Type::PC)
        if (auto* outline = newtarget->GetComponentInChildren<Outline>(true)) outline->SetEnabled(false);
    if (Tutorial()) {
        Transform& t = newtarget->transform();
        if (t.childCount() > kDeskTutorialMarker) t.GetChild(kDeskTutorialMarker)->gameObject().SetActive(false);
        if (!customerEntered) Information("wait for customers");
    }
    if (ui) ui->ShowButtonLeaveDesk();
}

void PlayerInteract::UnFocusCam() {
    // A second press while the camera flies back changes nothing.
    if (undocking_) return;
    undocking_ = StartRoutine(Unfocus());
}

Routine PlayerInteract::Unfocus() {
    deskOccupied = false;
    auto* ui = Hud();
    if (ui) ui->HideButtonLeaveDesk();
    Ref<Transform> eye = cam ? &cam->transform() : nullptr;
    if (eye && camHolder) {
        Tween::Kill(*eye);
        eye->SetParent(camHolder.get(), true);
        Tween::Move(*eye, camHolder->position(), kCameraFlight, Ease::InQuad);
        Tween::Rotate(*eye, {0, Wrap360(transform().eulerAngles().y), 0}, kCameraFlight);
    }
    co_await Wait{kControlsBack};

    // Back exactly in its holder, looking straight ahead as the look starts again.
    if (eye && camHolder && eye->parent() == camHolder.get()) {
        eye->SetLocalPosition(Vector3::zero());
        eye->SetLocalRotation(Quaternion::identity());
        if (auto* look = eye->gameObject().GetComponent<FirstPersonLook>()) look->verticalRotation = 0;
    }
    ui = Hud();
    if (ui) ui->EnableController();
    if (uidrag)
        if (auto* look = uidrag->GetComponent<UI_Drag_New>()) look->SetEnabled(true);
    if (auto* walk = GetComponent<FirstPersonMovement>()) walk->SetEnabled(true);
    auto* ads = MyAdsFunctions::instance.get();
    if (ads) ads->ShowInterstitialAd();
    auto* gm = Gm();
    if (!Tutorial()) {
        if (gm) gm->EnableControl();
    } else if (gm && gm->allPurchased) {
        Show(gm->PCArrow, true);
        gm->productTaken = 0;
        for (auto& c : gm->desk)
            if (c) c->SetEnabled(false);
        for (auto& c : gm->pc)
            if (c) c->SetEnabled(true);
        Information("go to computer for shop");
        if (ads) {
            try {
                ads->PulseEvent("Tutorial_Counter_Leave");
            } catch (const std::exception& e) {
                Debug::Log(std::string("Exception is: ") + e.what());
            }
        }
    } else {
        Information("deal customers");
    }
    undocking_ = {};
}
