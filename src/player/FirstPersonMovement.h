#pragma once
// Walks the player body with the movement axes, at one speed, in every physics step.

#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Rigidbody;
}

class FirstPersonMovement : public engine::Component {
public:
    float speed = 5;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Vector3 moveDirection;

    void Awake() override;
    void FixedUpdate() override { HandleMovement(); }
    void HandleMovement();

    // The vector with its vertical part removed, normalised; zero when nothing is left.
    static engine::Vector3 Flatten(engine::Vector3 v);
};
