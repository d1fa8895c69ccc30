#include "npc/CarMoving.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"
#include "platform/time.h"

using namespace engine;

namespace {
// Nearer than this the direction to a waypoint is taken as none.
constexpr float kNoDirection = 0.00001f;
// Rotations this alike (|dot| of the quaternions: a few hundredths of a degree apart) count as one.
constexpr float kFacing = 0.99999996f;
}  // namespace

void CarMoving::Update() {
    if (waypoints.empty()) return;
    const int n = static_cast<int>(waypoints.size());
    // An index set from outside (data, a test) is brought back onto the loop.
    if (currentWaypointIndex < 0 || currentWaypointIndex >= n)
        currentWaypointIndex = ((currentWaypointIndex % n) + n) % n;
    Transform* target = waypoints[static_cast<size_t>(currentWaypointIndex)].get();
    if (!target) {
        // A waypoint that is gone is passed over.
        currentWaypointIndex = (currentWaypointIndex + 1) % n;
        return;
    }
    Transform& self = transform();
    const Vector3 to = target->position() - self.position();
    const float d = to.magnitude();
    // A car standing on its waypoint has reached it whatever the threshold (even 0): it has no
    // direction to drive or face.
    if (d < waypointThreshold || d <= kNoDirection) {
        currentWaypointIndex = (currentWaypointIndex + 1) % n;
        return;
    }
    const Vector3 v = to / d;
    // Never past the waypoint: a long frame (double speed, a slow machine) would otherwise carry
    // the car over it and back again, frame after frame, without ever coming within the threshold.
    const float step = std::min(speed * Time::deltaTime, d);
    self.SetPosition(self.position() + v * step);
    const Quaternion facing = self.rotation(), wanted = Quaternion::LookRotation(v);
    // Along a straight the car already faces its way: it is not turned again for nothing.
    if (std::fabs(Quaternion::Dot(facing, wanted)) < kFacing)
        self.SetRotation(Quaternion::Slerp(facing, wanted, rotationSpeed * Time::deltaTime));
}
