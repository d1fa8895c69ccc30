#pragma once
// A car driving a loop of waypoints in the street, forever. Scenery: it has no collision
// handling of its own and never touches the store.

#include <vector>

#include "platform/object.h"

class CarMoving : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> waypoints;  // the loop, in driving order
    float speed = 10;                                       // units per second
    float rotationSpeed = 5;                                // turning (slerp factor per second)
    float waypointThreshold = 1;                            // a waypoint this near counts as reached
    int currentWaypointIndex = 0;                           // the waypoint driven to

    // Each frame: a reached waypoint hands over to the next one of the loop (and the car rests
    // that frame); otherwise the car drives towards it and turns to face it.
    void Update() override;
};
