#pragma once
// The store's main door. Data only for now: the opening for the player comes with the store
// sign, doors and fridges.

#include "platform/object.h"

class DoorBehaviour : public engine::Component {
public:
    // The store is open (set by the sign); while false the door opens itself for the player.
    bool open = false;
};
