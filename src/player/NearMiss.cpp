#include "player/NearMiss.h"

#include <cmath>

using namespace engine;

namespace aim {

namespace {
constexpr int kRaysPerRing = 8;
// The inner ring takes what sits between the outer ring's rays close to the line.
constexpr float kRings[] = {kNearMiss * 0.5f, kNearMiss};
}  // namespace

std::vector<Vector3> NearMissOrigins(Vector3 origin, Vector3 direction) {
    const Vector3 d = direction.normalized();
    if (d == Vector3::zero()) return {};
    // Two directions across the line: from the world's up, or its right for a line straight up.
    Vector3 across = Vector3::Cross(std::fabs(d.y) < 0.99f ? Vector3::up() : Vector3::right(), d).normalized();
    const Vector3 other = Vector3::Cross(d, across).normalized();
    std::vector<Vector3> out;
    out.reserve(std::size(kRings) * kRaysPerRing);
    for (float radius : kRings)
        for (int i = 0; i < kRaysPerRing; ++i) {
            // The inner ring turned by half a step, between the outer ring's rays.
            const float angle = (static_cast<float>(i) + (radius < kNearMiss ? 0.5f : 0.0f)) * 2.0f * Mathf::PI /
                                static_cast<float>(kRaysPerRing);
            out.push_back(origin + (across * std::cos(angle) + other * std::sin(angle)) * radius);
        }
    return out;
}

}  // namespace aim
