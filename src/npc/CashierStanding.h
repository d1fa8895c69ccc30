#pragma once
// The cashier standing behind the counter while one is hired. Five seconds after it takes its
// place the counter scans and settles by itself (GameManager::isCashier); it shows the shift's
// time left over its head and on the HUD, and hands the money over at each payment.

#include "game/Enums.h"
#include "platform/object.h"
#include "platform/rendering.h"
#include "platform/ui.h"

namespace engine {
class Animator;
}

class CashierStanding : public engine::Component {
public:
    // The counter works by itself this long after the cashier took its place.
    static constexpr float kSettlesIn = 5.0f;
    // The hand-money gesture lasts this long.
    static constexpr float kHandMoneyFor = 2.0f;

    engine::Ref<engine::Animator> anim;
    // Shows the shift's remaining time (written by the game controller).
    engine::Ref<engine::Text> timeText;
    // Its look: takes the hired candidate's.
    engine::Material material;
    enums::AnimState animState = enums::AnimState::Look;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void SetCashier();
    void TakeMoney();
    void Back();

    // "cashier": "on duty" or "taking over"; "shiftLeft": seconds.
    void DescribeState(nlohmann::ordered_json& out) const override;
};
