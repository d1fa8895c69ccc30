#include "npc/NPCEntering.h"

// Who passes the entrance comes with the customer behaviour.
void NPCEntering::OnTriggerEnter(engine::Collider&) {}
