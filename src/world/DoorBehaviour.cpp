/*
 * Reacts to whoever enters the door's trigger: the player gets the opening animation while `open`
 * is false, a customer only the entry sound.
 */
#include "world/DoorBehaviour.h"

#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/Tags.h"
#include "platform/animation.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/physics.h"

using namespace engine;

void DoorBehaviour::OnTriggerEnter(Collider& other) {
    GameObject& who = other.gameObject();
    if (who.CompareTag(tags::kPlayer)) {
        // Playing the animation leaves `open` unchanged, so each further entry plays it again
        // until other code sets the flag.
        if (!open)
            if (auto* animator = GetComponent<Animator>()) animator->Play("MainDoorOpen");
    } else if (who.CompareTag(tags::kNpc)) {
        GameManager* gm = GameManager::instance.get();
        if (gm && gm->soundManager && gm->audioSource)
            gm->audioSource->PlayOneShot(gm->soundManager->customerInSound);
        else
            Debug::Log("Sound Manager is not found");
    }
}

void DoorBehaviour::DescribeState(nlohmann::ordered_json& out) const {
    out["open"] = open;
    if (auto* animator = GetComponent<Animator>()) out["state"] = animator->currentState();
}
