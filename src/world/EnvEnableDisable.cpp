/*
 * Hides the linked object at start; the player's entry then applies `enable`, and leaving undoes
 * nothing.
 */
#include "world/EnvEnableDisable.h"

#include "game/Tags.h"
#include "platform/physics.h"

using namespace engine;

void EnvEnableDisable::Start() {
    if (envToAct) envToAct->SetActive(false);
}

void EnvEnableDisable::OnTriggerEnter(Collider& other) {
    if (envToAct && other.gameObject().CompareTag(tags::kPlayer)) envToAct->SetActive(enable);
}
