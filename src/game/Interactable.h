#pragma once
// The operations every object the player can act on offers, in this order.

#include "game/Enums.h"

namespace engine {
class Transform;
}

class Interactable {
public:
    virtual ~Interactable() = default;
    virtual void Interact() = 0;
    virtual void UnInteract() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual engine::Transform* GetTransform() = 0;
    virtual enums::Type GetInteractableType() = 0;
};
