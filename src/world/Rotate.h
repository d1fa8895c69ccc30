#pragma once
// Spins its object about the vertical axis at 100 degrees per second of game time.

#include "platform/math.h"
#include "platform/object.h"

class Rotate : public engine::Component {
public:
    engine::Vector3 angle;  // Euler angles in degrees, taken from the object when it starts

    void Start() override;
    void Update() override;
};
