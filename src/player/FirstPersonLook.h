#pragma once
// Turns the body left and right and tilts the camera up and down, within 60 degrees, as the
// look surface is dragged.

#include "platform/math.h"
#include "platform/object.h"

class FirstPersonLook : public engine::Component {
public:
    engine::Ref<engine::Transform> character;
    float X = 0, Y = 0;
    float verticalRotation = 0;

    static constexpr float kPitchLimit = 60.0f;

    void Start() override;
    void RotateWithTouch(engine::Vector2 myInput);
};
