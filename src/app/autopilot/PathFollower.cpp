/*
 * Turns a list of corners into one walking direction per frame and watches whether the body makes
 * headway. Plan or Follow loads the corners and clears the old state; Steer then moves through
 * them and keeps the flag that stuck() reports.
 */
#include "app/autopilot/PathFollower.h"

#include <cmath>
#include <utility>

#include "platform/navigation.h"

namespace app::autopilot {

using engine::Vector3;

float FlatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool PathFollower::Plan(Vector3 from, Vector3 to) {
    engine::NavMeshPath path;
    corners_.clear();
    next_ = 0;
    watching_ = false;
    stuck_ = false;
    if (!engine::NavMesh::CalculatePath(from, to, engine::NavMesh::AllAreas, path) ||
        path.status == engine::NavMeshPathStatus::PathInvalid || path.corners.empty())
        return false;
    Follow(std::move(path.corners));
    return true;
}

void PathFollower::Follow(std::vector<Vector3> corners) {
    corners_ = std::move(corners);
    next_ = 0;
    watching_ = false;
    stuck_ = false;
}

Vector3 PathFollower::Steer(Vector3 position, float seconds) {
    while (next_ < corners_.size() && FlatDistance(position, corners_[next_]) <= kCornerReach) ++next_;
    if (arrived()) {
        // Time spent standing at the goal must not count towards being stuck.
        watching_ = false;
        return Vector3::zero();
    }
    if (!watching_) {
        watching_ = true;
        watched_ = 0;
        watchFrom_ = position;
    } else {
        watched_ += seconds;
        if (watched_ >= kStuckSeconds) {
            // Judged once per window by net distance, so the flag holds until the next window
            // ends: 0.05 covered sets it, 0.5 clears it.
            stuck_ = FlatDistance(position, watchFrom_) < kStuckDistance;
            watched_ = 0;
            watchFrom_ = position;
        }
    }
    Vector3 to = corners_[next_];
    Vector3 flat{to.x - position.x, 0, to.z - position.z};
    float length = flat.magnitude();
    return length > 1e-5f ? flat / length : Vector3::zero();
}

}  // namespace app::autopilot
