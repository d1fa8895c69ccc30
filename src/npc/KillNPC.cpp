#include "npc/KillNPC.h"

// Customers go back to the pool with the customer behaviour.
void KillNPC::OnTriggerEnter(engine::Collider&) {}
