#pragma once
// Walking a planned way over the navigation mesh: the bot asks the mesh for the corners from where
// the player stands to where it wants to go, then heads for one corner after the other. It notices
// when the body stops moving (a customer or a corner in the way) so that the walk can be planned
// again.

#include <vector>

#include "platform/math.h"

namespace app::autopilot {

class PathFollower {
public:
    // A corner this close (across the floor) counts as reached.
    static constexpr float kCornerReach = 0.15f;
    // Walking and moving less than kStuckDistance in kStuckSeconds is being stuck.
    static constexpr float kStuckSeconds = 0.8f;
    static constexpr float kStuckDistance = 0.12f;

    // Plans the walk from `from` to `to` on the mesh; false (and nothing to follow) when either
    // has no mesh point near it or the mesh finds no way at all.
    bool Plan(engine::Vector3 from, engine::Vector3 to);
    // Follows a given list of corners (the last one is the goal).
    void Follow(std::vector<engine::Vector3> corners);
    // The flat unit direction to walk this frame from `position`, or zero once the last corner is
    // reached. `seconds` is the frame's game time, for noticing a body that does not move.
    engine::Vector3 Steer(engine::Vector3 position, float seconds);

    bool arrived() const { return next_ >= corners_.size(); }
    bool stuck() const { return stuck_; }
    const std::vector<engine::Vector3>& corners() const { return corners_; }
    // The last corner: where the mesh lets the walk end.
    engine::Vector3 end() const { return corners_.empty() ? engine::Vector3() : corners_.back(); }

private:
    std::vector<engine::Vector3> corners_;
    size_t next_ = 0;
    float watched_ = 0;  // seconds since watchFrom_
    engine::Vector3 watchFrom_;
    bool watching_ = false;
    bool stuck_ = false;
};

// The distance between two points across the floor (y left out).
float FlatDistance(engine::Vector3 a, engine::Vector3 b);

}  // namespace app::autopilot
