#pragma once
// The descriptor of a whole shelf unit (a rack or a fridge with several levels).

#include <vector>

#include "platform/object.h"

class InteractableObjects;

class ShelfManager : public engine::Component {
public:
    // The unit's shelf levels, each of kind Shelf.
    std::vector<engine::Ref<InteractableObjects>> shelfList;
    // Spots in front of the unit where customers stand while choosing.
    std::vector<engine::Ref<engine::Transform>> shelfPositions;
    // Set in the scene; not used by the game's logic.
    engine::Ref<engine::GameObject> customersSub;
};
