#include "npc/CashierStanding.h"

#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/animation.h"
#include "platform/json.h"
#include "player/PlayerInteract.h"
#include "world/InteractableObjects.h"

using namespace engine;

void CashierStanding::OnEnable() {
    if (!anim) anim = GetComponent<Animator>();
    animState = enums::AnimState::Look;
    Invoke("SetCashier", kSettlesIn, [this] { SetCashier(); });
    if (auto* ui = UIManager::instance.get()) ui->ShowCashierShift(true);
}

void CashierStanding::OnDisable() {
    CancelInvoke();
    if (auto* gm = GameManager::instance.get()) gm->isCashier = false;
    if (auto* ui = UIManager::instance.get()) ui->ShowCashierShift(false);
}

void CashierStanding::SetCashier() {
    if (auto* gm = GameManager::instance.get()) gm->isCashier = true;
}

void CashierStanding::Update() {
    if (anim) {
        const bool hand = animState == enums::AnimState::HandMoney;
        anim->SetFloat("Speed", animState == enums::AnimState::Walk ? 4.0f : 0.0f);
        anim->SetBool("HandMoney", hand);
    }
    // The cashier has the counter: a player docked there (from before the hire, or in the
    // first seconds) is sent back to the floor, unless the counter lets the player dock anyway.
    if (auto* hands = PlayerInteract::instance.get(); hands && hands->deskOccupied) {
        const GameManager* gm = GameManager::instance.get();
        const bool shared = gm && gm->cashierInteractableScript && gm->cashierInteractableScript->shouldInteract;
        if (!shared) hands->UnFocusCam();
    }
    // The HUD shows the time over its head.
    if (auto* ui = UIManager::instance.get(); ui && timeText) ui->SetCashierShiftText(timeText->text);
}

void CashierStanding::TakeMoney() {
    animState = enums::AnimState::HandMoney;
    Invoke("Back", kHandMoneyFor, [this] { Back(); });
}

void CashierStanding::Back() {
    animState = enums::AnimState::Look;
}

void CashierStanding::DescribeState(nlohmann::ordered_json& o) const {
    const GameManager* gm = GameManager::instance.get();
    o["cashier"] = gm && gm->isCashier ? "on duty" : "taking over";
    if (gm) o["shiftLeft"] = gm->adCashier ? gm->totalTimeCashier : gm->totalTimeInMinutes;
}
