/*
 * Turns the two movement axes into a horizontal step of the rigidbody, relative to where the main
 * camera faces, or the body itself when there is no camera. Awake caches the Rigidbody; without
 * one the direction is still computed but nothing moves.
 */
#include "player/FirstPersonMovement.h"

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/time.h"

using namespace engine;

namespace {
Vector3 NormalisedOrZero(Vector3 v) {
    float m = v.magnitude();
    // Lengths near zero give the zero vector, which avoids dividing by almost nothing.
    return m > 0.00001f ? v / m : Vector3::zero();
}
}  // namespace

Vector3 FirstPersonMovement::Flatten(Vector3 v) {
    return NormalisedOrZero({v.x, 0, v.z});
}

void FirstPersonMovement::Awake() {
    rigidbody = GetComponent<Rigidbody>();
}

void FirstPersonMovement::HandleMovement() {
    float h = Input::GetAxis("Horizontal");
    float v = Input::GetAxis("Vertical");
    Camera* cam = Camera::main();
    Vector3 forward = cam ? Flatten(cam->transform().forward()) : Flatten(transform().forward());
    Vector3 right = cam ? Flatten(cam->transform().right()) : Flatten(transform().right());
    moveDirection = NormalisedOrZero(forward * v + right * h);
    // Any deflection walks at full speed; it only sets the direction.
    if (moveDirection.magnitude() < 0.1f) return;
    if (!rigidbody) return;
    rigidbody->MovePosition(rigidbody->position() + moveDirection * speed * Time::fixedDeltaTime);
}
