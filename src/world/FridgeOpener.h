#pragma once
// A fridge or freezer door that swings open while the player or a customer is near and swings
// shut when they leave. Each swing is a routine of one second; a newer swing redirects the
// running ones, so the leaf always ends where the latest one heads.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

class FridgeOpener : public engine::Component {
public:
    engine::Ref<engine::GameObject> fridgeDoor;  // the leaf that swings
    float startRotation = 0;                     // closed angle, degrees
    float endRotation = 0;                       // open angle, degrees
    bool freezer = false;                        // swings about x (a chest lid) instead of y
    engine::Quaternion startRotationFinal, endRotationFinal;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Turns the leaf from one angle to the other over one second.
    engine::Routine RotateFromTo(float fromAngle, float toAngle);

private:
    engine::Quaternion Rotation(float angle) const;
};
