#include "player/FirstPersonLook.h"

#include "player/FirstPersonMovement.h"

using namespace engine;

void FirstPersonLook::Start() {
    if (auto* body = GetComponentInParent<FirstPersonMovement>()) character = &body->transform();
}

void FirstPersonLook::RotateWithTouch(Vector2 myInput) {
    X = myInput.x;
    Y = myInput.y;
    if (character) character->Rotate(Vector3::up(), X, true);
    // The clamp applies to the stored pitch, so the first step back leaves the limit at once.
    verticalRotation = Mathf::Clamp(verticalRotation - Y, -kPitchLimit, kPitchLimit);
    transform().SetLocalEulerAngles({verticalRotation, 0, 0});
}
