/*
 * Sorts what crosses the trigger by tag: a customer is marked as entered once per visit, and the
 * player's crossing sets the inside flag and turns the snow off.
 */
#include "npc/NPCEntering.h"

#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "npc/NpcCustomer.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "player/PlayerInteract.h"

using namespace engine;

void NPCEntering::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    auto* gm = GameManager::instance.get();
    if (body.tag == tags::kNpc) {
        auto* customer = body.GetComponent<NpcCustomer>();
        // An NPC-tagged body without NpcCustomer is ignored, and `enter` keeps a second crossing
        // silent until NpcCustomer::OnEnable clears it for the next visit.
        if (!customer || customer->enter) return;
        if (gm && gm->soundManager && gm->audioSource)
            gm->audioSource->PlayOneShot(gm->soundManager->customerInSound);
        else
            Debug::Log("Sound Manager is not found");
        customer->enter = true;
        if (gm && gm->isTutorial) {
            if (auto* ui = UIManager::instance.get()) ui->HideInformation();
            if (auto* hands = PlayerInteract::instance.get()) hands->customerEntered = true;
        }
    } else if (body.tag == tags::kPlayer) {
        // Set on each crossing, whichever way the player is heading; this handler never clears it.
        if (auto* hands = PlayerInteract::instance.get()) hands->enter = true;
        if (gm && gm->snowParticles) gm->snowParticles->SetActive(false);
    }
}
