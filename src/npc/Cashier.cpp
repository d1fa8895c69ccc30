#include "npc/Cashier.h"

#include <cmath>

#include "ads/MyAdsFunctions.h"
#include "game/Format.h"
#include "game/GameManager.h"
#include "game/Pref.h"
#include "game/SoundManager.h"
#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "npc/CashierStanding.h"
#include "platform/animation.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/time.h"

using namespace engine;

namespace {
// Goes to the animator's "Speed" only; the agent's own speed is not set here.
constexpr float kWalkSpeed = 4.0f;
// Rotations this close face the same way: turning further would only count as a move.
constexpr float kFacing = 0.9999999f;
// A walk that stands still this long short of its goal has reached what the floor allows.
constexpr float kStuckFor = 2.0f;

GameManager* Game() {
    return GameManager::instance.get();
}

// Does nothing when the object is already in the wanted state, so Update can call it every frame.
void Show(const Ref<GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

// Height is left out: (0, 0, 0) and (3, 7, 4) are 5 apart, so a goal placed above the floor can
// still be reached.
float FlatDistance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The clip is a pointer to a SoundManager member, so callers name a sound without having to check
// that the manager exists.
void PlaySound(AudioClip SoundManager::*clip, const char* failure) {
    GameManager* gm = Game();
    if (!gm || !gm->soundManager || !gm->audioSource) {
        Debug::Log(failure);
        return;
    }
    gm->audioSource->PlayOneShot((*gm->soundManager).*clip);
}
}  // namespace

// ---- Lifecycle ----

void Cashier::OnEnable() {
    agent = GetComponent<NavMeshAgent>();
    anim = GetComponent<Animator>();
    // The hiring panel is the HUD's; a candidate made before it finds it when it walks in.
    if (auto* ui = UIManager::instance.get()) ui->GiveHiringPanelTo(*this);
    if (startPos) {
        transform().SetPosition(startPos->position());
        // The agent is moved along with the transform, so that it does not carry on from its
        // former place.
        if (agent && agent->isActiveAndEnabled()) agent->Warp(startPos->position());
    }
    // The object is switched off at the end of its walk, so each enabling starts the stages over.
    // Marker and zone stay off until Update finds it waiting at its spot.
    firstPos = true;
    reject = false;
    playerNear_ = false;
    declined_ = false;
    stuck_ = 0;
    ShowMarker(false);
    SetZone(false);
    animState = enums::AnimState::Look;
}

void Cashier::OnDisable() {
    CancelInvoke("panelEnabler");
    if (playerNear_) ClosePanel();
    playerNear_ = false;
}

void Cashier::Update() {
    const float dt = Time::deltaTime;
    // Uses the animState set in the previous frame, so the pose follows a change one frame later.
    ApplyAnim();

    // Where it heads: away, to its spot, or (hired) to the counter.
    Transform* goal = reject ? startPos.get() : firstPos ? target.get() : targetTable.get();
    if (Hired()) {
        ShowMarker(false);
        SetZone(false);
    }
    if (goal && agent && agent->isActiveAndEnabled()) {
        // A destination can only be set for an agent that stands on the mesh, so it is put there
        // first.
        if (!agent->isOnNavMesh()) agent->Warp(transform().position());
        agent->SetDestination(goal->position());
    }

    // Walking while the agent has a way still to go.
    isMoving = agent && agent->isActiveAndEnabled() && agent->hasPath() && agent->remainingDistance() > 0.0f;
    if (agent) {
        const Vector3 v = agent->velocity();
        const Vector3 flat{v.x, 0, v.z};
        // The squared length is compared, so speeds up to 0.0001 units per second count as
        // standing and no direction is made from almost nothing.
        if (flat.sqrMagnitude() > 1e-8f) {
            const Quaternion now = transform().rotation();
            const Quaternion look = Quaternion::LookRotation(flat.normalized());
            // The absolute value is used because a quaternion and its negative are the same
            // rotation. With dt as the factor, a frame of 0.02 s turns it 2% of the remaining way.
            if (std::fabs(Quaternion::Dot(now, look)) < kFacing)
                transform().SetRotation(Quaternion::Slerp(now, look, dt));
        }
    }

    if (isMoving) {
        animState = enums::AnimState::Walk;
        stuck_ = 0;
    } else {
        animState = enums::AnimState::Look;
        // Waiting reads isMoving, so it can only be asked once that is set for this frame.
        if (Waiting()) {
            // At its spot: it turns to the spot's pose and can be hired.
            if (target) {
                const Quaternion now = transform().rotation();
                if (std::fabs(Quaternion::Dot(now, target->rotation())) < kFacing)
                    transform().SetRotation(Quaternion::Slerp(now, target->rotation(), 3.0f * dt));
            }
            // The hidden marker shows that this is still to be done: marker and zone come on
            // together once, and a zone closed later is not reopened every frame.
            if (hireImage && !hireImage->activeSelf()) {
                ShowMarker(true);
                SetZone(true);
            }
        } else {
            // Adds up only while it stands still away from its spot, and one walking frame sets it
            // back to 0. At 0.02 s a frame, kStuckFor is passed after about 100 such frames.
            stuck_ += dt;
        }
    }

    const Vector3 here = transform().position();
    if (Hired() && targetTable) {
        // The floor may end short of the table: standing still on the nearest place it allows
        // counts as there.
        if (FlatDistance(here, targetTable->position()) < kAtTable || stuck_ > kStuckFor) TakeThePlaceAtTheCounter();
    } else if (reject && startPos) {
        // The way out accepts the same standstill, so a candidate held up short of startPos still
        // disappears.
        if (FlatDistance(here, startPos->position()) < kAtStart || stuck_ > kStuckFor) {
            reject = false;
            gameObject().SetActive(false);
        }
    }
}

// The gate for opening the panel, paying the fee and accepting the ad's reward: still on its first
// stage, standing, and within 1 unit of target, height aside.
bool Cashier::Waiting() const {
    return firstPos && !reject && !isMoving && target &&
           FlatDistance(transform().position(), target->position()) < 1.0f;
}

void Cashier::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    playerNear_ = true;
    // Walking up again lifts an earlier refusal.
    declined_ = false;
    // The panel's buttons are bound when it opens, to the candidate it opens for.
    Invoke("panelEnabler", kPanelDelay, [this] { panelEnabler(); });
}

void Cashier::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    playerNear_ = false;
    declined_ = false;
    // A player who leaves before kPanelDelay is over must not have the panel open behind them.
    CancelInvoke("panelEnabler");
    ClosePanel();
}

// ---- Hiring ----

void Cashier::panelEnabler() {
    if (!playerNear_ || declined_ || !Waiting()) return;
    // The panel is this candidate's now: its buttons answer for it.
    if (auto* ui = UIManager::instance.get()) ui->hiringFor = this;
    if (closeButton) {
        closeButton->onClick.RemoveAllListeners();
        closeButton->onClick.AddListener(*this, [this] { OnClose(); });
    }
    Show(hiringPanel, true);
    Show(notEnoughMoney, false);
    if (hire) {
        hire->onClick.RemoveAllListeners();
        if (onAd)
            hire->onClick.AddListener(*this, [this] { HireOnAd(); });
        else
            hire->onClick.AddListener(*this, [this] { HireOnCash(); });
    }
    if (rejectButton) {
        rejectButton->onClick.RemoveAllListeners();
        rejectButton->onClick.AddListener(*this, [this] { OnClose(); });
    }
    // The ad candidate's hire plays a rewarded ad, and says so.
    if (hire)
        if (Transform* mark = hire->transform().Find("AdMark")) mark->gameObject().SetActive(onAd);
    if (objectiveText) objectiveText->text = onAd ? kAdTerms : kCashTerms;
    if (costText) costText->text = onAd ? std::string("watch an ad") : FormatMoney(cost);
}

void Cashier::HireOnAd() {
    GameManager* gm = Game();
    auto* ads = MyAdsFunctions::instance.get();
    if (!gm || !ads) {
        Debug::Log("No ads to hire the cashier with");
        return;
    }
    // The answer comes back through GameManager::GiveRewardAfterAd, to the ad candidate.
    gm->_cashier = this;
    gm->hireCashierReward = true;
    // Follows the two assignments above, so a reward that arrives at once finds its candidate and
    // the flag.
    ads->ShowRewardedAd();
    PlaySound(&SoundManager::addButtonClickSound, "Sound Manager is inaccessible on cashier");
}

void Cashier::HireOnAdHelper() {
    // Time passes while the ad runs; a candidate that has since gone or been rejected does not
    // take the job.
    if (!gameObject().activeInHierarchy() || !Waiting()) return;
    TakeTheJob(true);
}

void Cashier::HireOnCash() {
    if (!Waiting()) return;
    const float cash = Prefs::Pref::GetPrefsFloat(keys::PREF_MONEY_COUNT);
    // A fee equal to the cash is accepted.
    if (cost > cash) {
        Show(notEnoughMoney, true);
        return;
    }
    Prefs::Pref::DecreaseFloatPref(keys::PREF_MONEY_COUNT, cost);
    Prefs::Pref::IncreaseFloatPref(keys::amountused, cost);
    if (auto* ui = UIManager::instance.get()) ui->CashOut(FormatAmount(cost));
    TakeTheJob(false);
    PlaySound(&SoundManager::buyClickSound, "Sound Manager is not found");
}

void Cashier::TakeTheJob(bool byAd) {
    SetZone(false);
    if (Cashier* other = Other()) other->SetZone(false);
    ShowMarker(false);
    ClosePanel();
    // From here on Waiting is false and Update heads for targetTable.
    firstPos = false;
    reject = false;
    // Gives the walk to the counter the full kStuckFor to get going, whatever was counted before.
    stuck_ = 0;
    if (GameManager* gm = Game()) gm->CashierHired(byAd);
    if (Cashier* other = Other(); other && other->gameObject().activeInHierarchy()) other->Reject();
}

// firstPos is left as it is: reject comes first when Update picks the goal.
void Cashier::Reject() {
    reject = true;
    stuck_ = 0;
    ShowMarker(false);
    SetZone(false);
    if (playerNear_) ClosePanel();
    playerNear_ = false;
    CancelInvoke("panelEnabler");
}

void Cashier::OnClose() {
    // Turned down or closed: the panel goes and opens again only when the player walks up once
    // more; the other candidate can be approached.
    CancelInvoke("panelEnabler");
    // Keeps panelEnabler from opening the panel until the player enters or leaves the zone.
    declined_ = true;
    ClosePanel();
    if (Cashier* other = Other(); other && other->Waiting()) other->SetZone(true);
}

// ---- Pieces ----

Cashier* Cashier::Other() const {
    // Null without a second candidate or when that object has no Cashier, so callers test the
    // result.
    return secondCashier ? secondCashier->GetComponent<Cashier>() : nullptr;
}

// Solid colliders are left alone; only the zone that notices the player is switched.
void Cashier::SetZone(bool on) {
    for (Collider* c : gameObject().GetComponents<Collider>())
        if (c->isTrigger) c->SetEnabled(on);
}

void Cashier::ShowMarker(bool on) {
    Show(hireImage, on);
}

void Cashier::ClosePanel() {
    auto* ui = UIManager::instance.get();
    // With a UIManager, only the candidate named by hiringFor may close the panel; otherwise a
    // rejected one could shut it while it answers for the other.
    if (!hiringPanel || !hiringPanel->activeSelf() || (ui && ui->hiringFor.get() != this)) return;
    Show(hiringPanel, false);
    Show(notEnoughMoney, false);
    if (ui) ui->hiringFor = nullptr;
}

void Cashier::ApplyAnim() {
    if (!anim) return;
    switch (animState) {
        case enums::AnimState::Walk:
            anim->SetFloat("Speed", kWalkSpeed);
            break;
        case enums::AnimState::HandMoney:
            anim->SetFloat("Speed", 0.0f);
            anim->SetBool("HandMoney", true);
            break;
        // Look ends up here, the one case that clears "HandMoney".
        default:
            anim->SetFloat("Speed", 0.0f);
            anim->SetBool("HandMoney", false);
            break;
    }
}

// Swaps the walking figure for cashierStanding, which gets its colour before it is shown.
// Switching this object off comes last, after the GameManager has been told.
void Cashier::TakeThePlaceAtTheCounter() {
    if (cashierStanding) {
        if (auto* standing = cashierStanding->GetComponent<CashierStanding>()) standing->material.SetColor(materialTex);
        Show(cashierStanding, true);
    }
    if (GameManager* gm = Game()) gm->CashierArrived(onAd);
    ShowMarker(false);
    gameObject().SetActive(false);
}

std::string Cashier::StateName() const {
    // Asked first because a rejected candidate may still have firstPos set and would otherwise
    // read as "walking in".
    if (reject) return "leaving";
    if (!firstPos) return "to counter";
    return Waiting() ? "waiting" : "walking in";
}

void Cashier::DescribeState(nlohmann::ordered_json& o) const {
    o["cashier"] = StateName();
}
