#pragma once
// The store's main door: while the store is closed it opens itself for the player walking up to
// it; a customer walking in rings the door's sound.

#include "platform/object.h"

class DoorBehaviour : public engine::Component {
public:
    // The store is open (set by the sign); while false the door opens itself for the player.
    bool open = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void DescribeState(nlohmann::ordered_json& out) const override;
};
