#include "npc/KillNPC.h"

#include "game/GameManager.h"
#include "game/Tags.h"
#include "npc/NpcCustomer.h"
#include "platform/physics.h"

using namespace engine;

void KillNPC::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.tag != tags::kNpc) return;
    // The hired cashier is tagged alike but is no customer.
    auto* customer = body.GetComponent<NpcCustomer>();
    if (!customer) return;
    customer->inGame = false;
    if (auto* gm = GameManager::instance.get()) gm->CustomersPush(&body);
}
