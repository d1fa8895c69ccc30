#pragma once
// A zone that shows or hides a part of the environment once the player walks into it.

#include "platform/object.h"

class EnvEnableDisable : public engine::Component {
public:
    engine::Ref<engine::GameObject> envToAct;  // the part switched
    bool enable = false;                       // its state after the player enters

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Marks a door; it has no behaviour of its own.
class Door : public engine::Component {};
