// The hired cashier's side of the controller: the candidates walking in, the hire, the shift's
// start, its end and its restore after a restart. The shift's countdown is in the frame loop
// (GameManager.cpp); the candidates' walking and the hiring panel are Cashier's.

#include <cmath>

#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "npc/Cashier.h"
#include "npc/CashierStanding.h"
#include "platform/json.h"

using namespace engine;

namespace {
constexpr float kAdShift = 180.0f;    // "for 1/4 of the day."
constexpr float kCashShift = 840.0f;  // "for whole day."
// The ad candidate is offered from this stored level on.
constexpr int kAdCashierLevel = 2;

void Show(const Ref<GameObject>& go, bool visible) {
    if (go && go->activeSelf() != visible) go->SetActive(visible);
}

Cashier* CandidateOf(const Ref<GameObject>& go) {
    return go ? go->GetComponent<Cashier>() : nullptr;
}

bool ServiceOwned() {
    return keys::Get(keys::_service(1)) == 1;
}

// A candidate sent for: one already in the store walks (back) to its spot, one that is not
// comes in from the street.
void CallIn(const Ref<GameObject>& go) {
    if (!go) return;
    if (!go->activeSelf()) {
        go->SetActive(true);
        return;
    }
    if (Cashier* c = CandidateOf(go)) {
        c->firstPos = true;
        c->reject = false;
    }
}
}  // namespace

bool GameManager::CashierShiftOn() const {
    if (cashierStanding && cashierStanding->activeSelf()) return true;
    for (const auto* go : {&cashier, &cashierOnAd})
        if (*go && (*go)->activeSelf())
            if (Cashier* c = CandidateOf(*go); c && c->Hired()) return true;
    return false;
}

// Offers walk in only between shifts: one asked for during a shift (the service bought while an
// ad cashier works) comes when the shift ends.
void GameManager::EnableCashier() {
    if (CashierShiftOn()) return;
    cashierArriving = true;
    CallIn(cashier);
}

void GameManager::EnableCashierOnAd() {
    if (CashierShiftOn()) return;
    cashierArriving = true;
    CallIn(cashierOnAd);
}

void GameManager::RestoreCashier() {
    const bool cash = keys::Get(keys::cashierOn) == 1;
    const bool ad = !cash && keys::Get(keys::cashierOnAD) == 1;
    if (cash) {
        // One shift at a time: a stray ad flag beside it would start a second one later.
        if (keys::Get(keys::cashierOnAD) == 1) keys::Set(keys::cashierOnAD, 0);
        Show(cashierStanding, true);
        totalTimeInMinutes = keys::Get(keys::totalTimeInMinutes);
        isCashier = true;
    } else if (ad) {
        ResumeAdCashier();
    } else if (ServiceOwned()) {
        EnableCashier();
        EnableCashierOnAd();
    }
}

void GameManager::ResumeAdCashier() {
    adCashier = true;
    adCashierTime = keys::Get(keys::adCashierTime);
    totalTimeCashier = kAdShift - adCashierTime;
    Show(cashierStanding, true);
    isCashier = true;
}

void GameManager::CashierHired(bool byAd) {
    cashierArriving = true;
    if (byAd) {
        keys::Set(keys::adCashierTime, 0.0f);
        keys::Set(keys::cashierOnAD, 1);
        keys::Set(keys::cashierOn, 0);
    } else {
        // Written now, not by the first second of the countdown: the last shift left 0 here.
        keys::Set(keys::totalTimeInMinutes, kCashShift);
        keys::Set(keys::cashierOn, 1);
        keys::Set(keys::cashierOnAD, 0);
    }
}

void GameManager::CashierArrived(bool byAd) {
    cashierArriving = false;
    if (byAd) {
        adCashier = true;
        adCashierTime = 0;
        totalTimeCashier = kAdShift;
        keys::Set(keys::cashierOnAD, 1);
    } else {
        adCashier = false;
        totalTimeInMinutes = kCashShift;
        keys::Set(keys::cashierOn, 1);
    }
}

// The shift is over: the standing cashier goes and the candidates the level and the service
// allow come back to be hired again (the ad candidate from level 2, the cash one with the
// service).
void GameManager::DisableCashier() {
    isCashier = false;
    cashierArriving = false;
    if (adCashier) {
        adCashierTime = 0;
        totalTimeCashier = kAdShift;
    } else {
        totalTimeInMinutes = kCashShift;
    }
    Show(cashierStanding, false);
    adCashier = false;
    keys::Set(keys::cashierOn, 0);
    keys::Set(keys::cashierOnAD, 0);
    const bool service = ServiceOwned();
    if (service) EnableCashier();
    if (service || keys::Get(keys::_level) >= kAdCashierLevel) EnableCashierOnAd();
}

void GameManager::DescribeCashier(nlohmann::ordered_json& o) const {
    std::string state = "none";
    nlohmann::ordered_json left = nullptr;
    nlohmann::ordered_json candidates = nlohmann::ordered_json::array();
    for (const auto* go : {&cashier, &cashierOnAd}) {
        if (!*go || !(*go)->activeInHierarchy()) continue;
        if (Cashier* c = CandidateOf(*go)) {
            candidates.push_back({{"name", (*go)->name}, {"state", c->StateName()}});
            if (c->Hired())
                state = "to counter";
            else if (state == "none")
                state = "offered";
        }
    }
    if (cashierStanding && cashierStanding->activeInHierarchy()) {
        state = isCashier ? "on duty" : "taking over";
        left = adCashier ? totalTimeCashier : totalTimeInMinutes;
    }
    o["state"] = state;
    o["shiftLeft"] = left;
    o["byAd"] = adCashier;
    o["candidates"] = std::move(candidates);
}
