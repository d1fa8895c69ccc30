#pragma once
// A plain overlap indicator: it counts every collider in its trigger and colours its material red
// while the count is above 0, green otherwise. Moving pieces use Overlappingchanger instead, which
// leaves the floor and the player out; this one suits a marker that any contact should light.

#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"

class IntersectionChecker : public engine::Component {
public:
    engine::Material objectMat;
    int numOfObjects = 0;

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// A second way of moving a piece that nothing in the game switches on: while `assigned` stays
// false (as the game leaves it) it does nothing.
class FurnitureMovement : public engine::Component {
public:
    bool assigned = false;
};
