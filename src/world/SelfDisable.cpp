#include "world/SelfDisable.h"

#include "game/GameManager.h"

using namespace engine;

namespace {
constexpr float kShown = 2.0f;  // seconds
}

void SelfDisable::OnEnable() {
    if (GameManager* gm = GameManager::instance.get()) gm->ButtonClickSound();
    // Each activation gets its whole time, whatever an earlier one had left.
    CancelInvoke("Hide");
    Invoke("Hide", kShown, [this] { gameObject().SetActive(false); });
}
