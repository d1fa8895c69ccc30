#pragma once
// The trigger at a customer exit point: a customer reaching it goes back to the pool.

#include "platform/object.h"

class KillNPC : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
