#pragma once
// A cashier candidate offered for hire: one for a cash fee (a whole day's shift), one after a
// rewarded ad (a quarter of a day). A candidate walks in from the street to its waiting spot and
// waits there with a marker over its head; the player walking up to it opens the hiring panel
// after half a second. The hired candidate walks to the counter and is replaced there by the
// standing cashier; the other walks back out and goes.

#include <string>

#include "game/Enums.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/rendering.h"
#include "platform/ui.h"

namespace engine {
class Animator;
class NavMeshAgent;
class Collider;
}  // namespace engine

class Cashier : public engine::Component {
public:
    template <class T>
    using Ref = engine::Ref<T>;
    using GameObjectRef = Ref<engine::GameObject>;

    // A hired candidate this close to the counter's table takes its place behind it.
    static constexpr float kAtTable = 0.75f;
    // One sent away this close to where it came from is gone.
    static constexpr float kAtStart = 0.7f;
    // The panel opens this long after the player walked up.
    static constexpr float kPanelDelay = 0.5f;
    static constexpr const char* kAdTerms = "for 1/4 of the day.";
    static constexpr const char* kCashTerms = "for whole day.";

    // ---- Fields, in declaration order ----
    Ref<engine::Animator> anim;
    Ref<engine::Transform> startPos;     // where it comes from and goes back to
    Ref<engine::Transform> target;       // its waiting spot; the rotation is the pose it waits in
    Ref<engine::Transform> targetTable;  // the counter's table the hired candidate walks to
    GameObjectRef cashierStanding;       // the standing cashier (CashierStanding)
    GameObjectRef hireImage;             // the marker over a candidate that can be hired
    GameObjectRef hiringPanel;
    float cost = 0;  // the cash fee
    Ref<engine::Button> hire, rejectButton, closeButton;
    GameObjectRef notEnoughMoney;
    GameObjectRef secondCashier;  // the other candidate
    Ref<engine::Text> objectiveText;
    Ref<engine::Text> costText;             // the fee, or that an ad pays it
    engine::Color materialTex{1, 1, 1, 1};  // its look, handed to the standing cashier
    Ref<engine::NavMeshAgent> agent;
    bool onAd = false;
    bool firstPos = false;  // heading for (or waiting at) its spot; false once hired
    bool reject = false;    // walking back to startPos after being sent away
    bool isMoving = false;
    enums::AnimState animState = enums::AnimState::Look;

    // ---- Lifecycle ----
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // ---- Hiring ----
    void panelEnabler();
    void HireOnAd();
    // The rewarded ad was watched: this candidate is hired for an ad shift.
    void HireOnAdHelper();
    void HireOnCash();
    // The other candidate was hired (or the offer ended): walk back out.
    void Reject();
    // The panel's reject and close buttons: the other candidate can be approached again.
    void OnClose();

    // Hired and on its way to the counter.
    bool Hired() const { return !firstPos && !reject; }
    // Waiting at its spot, approachable.
    bool Waiting() const;
    // "walking in", "waiting", "to counter" or "leaving".
    std::string StateName() const;
    // "cashier": its state.
    void DescribeState(nlohmann::ordered_json& out) const override;

private:
    Cashier* Other() const;
    void SetZone(bool on);
    void ShowMarker(bool on);
    void ClosePanel();
    void ApplyAnim();
    void TakeThePlaceAtTheCounter();
    // The hire itself, paid or watched: both hiring zones off, this one to the counter, the
    // other away. The shift is stored from here on, so a restart on the way keeps it.
    void TakeTheJob(bool byAd);
    bool playerNear_ = false;
    bool declined_ = false;  // the panel was turned down while the player stayed near
    float stuck_ = 0;        // seconds stood still short of where it heads
};
