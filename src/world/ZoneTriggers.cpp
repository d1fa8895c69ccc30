/*
 * Each handler acts in one direction: an AutoDisabler hides its object, and the two triggers react
 * to the player's entry with no exit handler to undo it.
 */
#include "world/ZoneTriggers.h"

#include "game/GameManager.h"
#include "game/Tags.h"
#include "platform/physics.h"
#include "player/PlayerInteract.h"

using namespace engine;

void AutoDisabler::OnEnable() {
    GameManager* gm = GameManager::instance.get();
    // A missing GameManager counts as normal play, so the hint is hidden then too.
    if (!(gm && gm->isTutorial)) gameObject().SetActive(false);
}

void TriggerBeahvior::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    if (objectToDisable) objectToDisable->SetActive(true);
}

void collisionCheck::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    if (auto* hands = PlayerInteract::instance.get()) hands->enter = false;
    if (GameManager* gm = GameManager::instance.get(); gm && gm->snowParticles) gm->snowParticles->SetActive(true);
}
