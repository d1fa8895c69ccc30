#pragma once
// Aiming forgives a near miss: a ray that passes just beside a box (or, at the counter, a product)
// still takes it. The aim is widened by parallel rays on two rings around it, which together take
// anything within kNearMiss of the aim's line.

#include <vector>

#include "platform/math.h"

namespace aim {

// How far beside its line the aim still takes a box or a product, in metres.
inline constexpr float kNearMiss = 0.05f;

// The starts of the rays that widen an aim from `origin` along `direction` (unit length or not):
// the same direction, from points on two rings around the origin, the outer one kNearMiss wide.
// Empty for a zero direction.
std::vector<engine::Vector3> NearMissOrigins(engine::Vector3 origin, engine::Vector3 direction);

}  // namespace aim
