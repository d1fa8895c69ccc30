/*
 * Swings a door leaf between two angles as the player or a customer enters or leaves the trigger.
 * Both events start the same routine with the angles swapped, and it turns the leaf a little each
 * frame.
 */
#include "world/FridgeOpener.h"

#include "game/Tags.h"
#include "platform/physics.h"
#include "platform/time.h"

using namespace engine;

namespace {
bool OpensTheDoor(const Collider& other) {
    const GameObject& who = other.gameObject();
    return who.CompareTag(tags::kNpc) || who.CompareTag(tags::kPlayer);
}
}  // namespace

void FridgeOpener::OnTriggerEnter(Collider& other) {
    if (OpensTheDoor(other)) StartRoutine(RotateFromTo(startRotation, endRotation));
}

void FridgeOpener::OnTriggerExit(Collider& other) {
    if (OpensTheDoor(other)) StartRoutine(RotateFromTo(endRotation, startRotation));
}

Quaternion FridgeOpener::Rotation(float angle) const {
    return freezer ? Quaternion::Euler(angle, 0, 0) : Quaternion::Euler(0, angle, 0);
}

Routine FridgeOpener::RotateFromTo(float fromAngle, float toAngle) {
    startRotationFinal = Rotation(fromAngle);
    endRotationFinal = Rotation(toAngle);
    float progress = 0;
    while (progress < 1.0f) {
        if (fridgeDoor)
            fridgeDoor->transform().SetLocalRotation(Quaternion::Slerp(startRotationFinal, endRotationFinal, progress));
        co_await NextFrame();
        progress += Time::deltaTime;
    }
    // The loop exits once progress reaches 1 without drawing that step, so after a last turn at,
    // say, 0.98 this sets the exact end angle.
    if (fridgeDoor) fridgeDoor->transform().SetLocalRotation(endRotationFinal);
}
