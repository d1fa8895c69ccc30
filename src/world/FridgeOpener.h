#pragma once
// A fridge or freezer door that swings open while the player or a customer is near. Data only
// for now: the swing comes with the store sign, doors and fridges.

#include "platform/math.h"
#include "platform/object.h"

class FridgeOpener : public engine::Component {
public:
    engine::Ref<engine::GameObject> fridgeDoor;  // the leaf that swings
    float startRotation = 0;                     // closed angle, degrees
    float endRotation = 0;                       // open angle, degrees
    bool freezer = false;                        // swings about x (a chest lid) instead of y
    engine::Quaternion startRotationFinal, endRotationFinal;
};
