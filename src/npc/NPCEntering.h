#pragma once
// The store entrance's trigger: a customer passing it is in the store (its bell rings once), and
// the player passing it is inside.

#include "platform/object.h"

class NPCEntering : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
