/*
 * Trigger events move a counter up and down, and each physics step recolours the material from it,
 * red above 0, green otherwise.
 */
#include "world/IntersectionChecker.h"

#include "platform/fields.h"

using namespace engine;

STORE_COMPONENT(IntersectionChecker)
STORE_COMPONENT(FurnitureMovement)

void IntersectionChecker::OnTriggerEnter(Collider& /*other*/) {
    ++numOfObjects;
}

void IntersectionChecker::OnTriggerExit(Collider& /*other*/) {
    --numOfObjects;
}

void IntersectionChecker::FixedUpdate() {
    objectMat.SetColor(numOfObjects > 0 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1});
}
