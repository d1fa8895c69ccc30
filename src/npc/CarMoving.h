#pragma once
// A car driving a loop of waypoints in the street. Data only for now: the driving comes with
// the street life.

#include <vector>

#include "platform/object.h"

class CarMoving : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> waypoints;  // the loop, in driving order
    float speed = 10;
    float rotationSpeed = 5;
    float waypointThreshold = 1;
    int currentWaypointIndex = 0;
};
