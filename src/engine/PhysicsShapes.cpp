// Collider shapes in world space: bounds, ray tests and closest points, worked out from the
// component and its Transform, so they agree with the scene even between physics steps.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/PhysicsImpl.h"

namespace engine {

namespace {

float Axis(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
Vector3 UnitAxis(int i) {
    return i == 0 ? Vector3::right() : (i == 1 ? Vector3::up() : Vector3::forward());
}
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // Both ends coincide, as in a capsule no longer than it is wide; dividing by the zero length
    // would give NaN.
    if (len2 <= 0.0f) return a;
    // The clamp keeps the point between the ends. For a segment from (0,0,0) to (4,0,0) and p =
    // (6,3,0), 24 / 16 = 1.5 is clamped to 1, which gives the far end.
    float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Entry distance of a ray into a sphere the origin is outside of.
bool RaySphere(Vector3 center, float r, Vector3 origin, Vector3 dir, float& t) {
    // Solves the quadratic for a unit direction, so its leading factor is 1 and drops out. For a
    // sphere of radius 1 at (5,0,0) and a ray from the origin along +x, b = -5, c = 24 and disc =
    // 1, so t = 5 - 1 = 4.
    Vector3 oc = origin - center;
    float b = Vector3::Dot(oc, dir);
    float c = oc.sqrMagnitude() - r * r;
    // A start inside or on the sphere, or a ray heading away from its centre, has no entry point.
    if (c <= 0.0f || b > 0.0f) return false;
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

}  // namespace

WorldShape ComputeWorldShape(const Collider& c) {
    const Transform& t = c.transform();
    // Mirrored objects have negative scale; sizes need only its magnitude, while TransformPoint
    // still places the centre with the Transform's own scale.
    Vector3 scale = Abs(t.lossyScale());
    WorldShape s;
    s.type = c.type();
    s.rotation = t.rotation();
    switch (s.type) {
        case ColliderType::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            s.center = t.TransformPoint(box.center);
            s.halfExtents = Abs(Vector3::Scale(box.size, scale)) * 0.5f;
            break;
        }
        case ColliderType::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            s.center = t.TransformPoint(sphere.center);
            // A sphere stays round under uneven scale, so the largest axis decides: radius 0.5
            // with scale (1, 3, 2) gives 1.5.
            s.radius = std::fabs(sphere.radius) * std::max({scale.x, scale.y, scale.z});
            break;
        }
        case ColliderType::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            int axis = std::clamp(cap.direction.value(), 0, 2);
            // The radius follows the larger scale of the two axes across the capsule; the modulo
            // picks them, so for axis 1 they are 2 and 0.
            float across = std::max(Axis(scale, (axis + 1) % 3), Axis(scale, (axis + 2) % 3));
            s.center = t.TransformPoint(cap.center);
            s.radius = std::fabs(cap.radius) * across;
            float half = std::fabs(cap.height) * Axis(scale, axis) * 0.5f;
            // The height includes both caps, so the radius is taken off to leave the distance from
            // the centre to a cap centre. Height 2 and radius 0.5 leave 0.5; height 0.5 would give
            // -0.25, so it is held at 0 and the capsule becomes a sphere.
            s.halfSegment = std::max(half - s.radius, 0.0f);
            s.axis = (s.rotation * UnitAxis(axis)).normalized();
            break;
        }
    }
    return s;
}

Bounds ShapeBounds(const WorldShape& s) {
    Bounds b;
    b.center = s.center;
    switch (s.type) {
        case ColliderType::Box: {
            // Each rotated edge adds its reach along every world axis, and the sum is the tightest
            // axis-aligned box. Half extents of 1 turned 45 degrees about z reach about 1.414 on x
            // and y.
            Vector3 ex = Abs(s.rotation * Vector3::right()) * s.halfExtents.x;
            Vector3 ey = Abs(s.rotation * Vector3::up()) * s.halfExtents.y;
            Vector3 ez = Abs(s.rotation * Vector3::forward()) * s.halfExtents.z;
            b.extents = ex + ey + ez;
            break;
        }
        case ColliderType::Sphere:
            b.extents = Vector3::one() * s.radius;
            break;
        case ColliderType::Capsule:
            b.extents = Abs(s.axis) * s.halfSegment + Vector3::one() * s.radius;
            break;
    }
    return b;
}

// The direction must have unit length, since the ray parameter is returned as the distance. A
// start inside the shape gives false, and distance and normal are written only when the result is
// true.
bool RayShape(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal) {
    switch (s.type) {
        case ColliderType::Box: {
            Quaternion inv = s.rotation.Inverse();
            // Moving the ray into the box's frame makes the sides axis-aligned. Rotation keeps
            // lengths, so distances found there hold in world space as well.
            Vector3 o = inv * (origin - s.center);
            Vector3 d = inv * dir;
            float tmin = -std::numeric_limits<float>::infinity();
            float tmax = std::numeric_limits<float>::infinity();
            int hitAxis = -1;
            float sign = 0.0f;
            for (int i = 0; i < 3; ++i) {
                float oi = Axis(o, i), di = Axis(d, i), hi = Axis(s.halfExtents, i);
                // Nearly parallel to this pair of faces: dividing would blow up, so the ray either
                // misses outright or is not limited by this axis.
                if (std::fabs(di) < 1e-12f) {
                    if (oi < -hi || oi > hi) return false;
                    continue;
                }
                // Entry and exit of the slab between two opposite faces. For half extents of 1 and
                // a ray from (-5,0,0) along +x these are 4 and 6, so the ray enters at 4 with
                // normal (-1,0,0).
                float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
                float nearT = std::min(t1, t2), farT = std::max(t1, t2);
                if (nearT > tmin) {
                    tmin = nearT;
                    hitAxis = i;
                    sign = di > 0.0f ? -1.0f : 1.0f;
                }
                tmax = std::min(tmax, farT);
                // The latest entry lies past the earliest exit, so the ray is never within all
                // slabs at once and misses.
                if (tmin > tmax) return false;
            }
            // A negative entry means the ray starts inside (or the box is behind it).
            if (hitAxis < 0 || tmin < 0.0f || tmin > maxDistance) return false;
            distance = tmin;
            normal = s.rotation * (UnitAxis(hitAxis) * sign);
            return true;
        }
        case ColliderType::Sphere: {
            float t;
            if (!RaySphere(s.center, s.radius, origin, dir, t) || t > maxDistance) return false;
            distance = t;
            normal = ((origin + dir * t) - s.center).normalized();
            return true;
        }
        case ColliderType::Capsule: {
            Vector3 a = s.center - s.axis * s.halfSegment;
            Vector3 b = s.center + s.axis * s.halfSegment;
            if ((origin - ClosestOnSegment(a, b, origin)).sqrMagnitude() <= s.radius * s.radius) return false;
            float best = std::numeric_limits<float>::infinity();
            // The side of the cylinder between the cap centres.
            Vector3 ba = b - a, oa = origin - a;
            float baba = ba.sqrMagnitude();
            if (baba > 0.0f) {
                float bard = Vector3::Dot(ba, dir), baoa = Vector3::Dot(ba, oa);
                float rdoa = Vector3::Dot(dir, oa), oaoa = oa.sqrMagnitude();
                // The usual cylinder equation, multiplied through by the squared axis length so
                // the axis need not be normalised. This term shrinks to zero as the ray turns
                // parallel to the axis; the side then has no single entry and the caps alone
                // decide.
                float qa = baba - bard * bard;
                float qb = baba * rdoa - baoa * bard;
                float qc = baba * oaoa - baoa * baoa - s.radius * s.radius * baba;
                if (qa > 1e-9f * baba) {
                    float h = qb * qb - qa * qc;
                    if (h >= 0.0f) {
                        float t = (-qb - std::sqrt(h)) / qa;
                        // Position of the hit along the axis, scaled so that 0 and baba are the
                        // two cap centres. Hits outside that range lie on the endless cylinder,
                        // not on the capsule.
                        float y = baoa + t * bard;
                        if (t >= 0.0f && y > 0.0f && y < baba) best = t;
                    }
                }
            }
            // The caps: the first entry into a union of convex parts is the earliest entry of any.
            float t;
            if (RaySphere(a, s.radius, origin, dir, t)) best = std::min(best, t);
            if (RaySphere(b, s.radius, origin, dir, t)) best = std::min(best, t);
            if (!(best <= maxDistance)) return false;
            distance = best;
            Vector3 p = origin + dir * best;
            normal = (p - ClosestOnSegment(a, b, p)).normalized();
            return true;
        }
    }
    return false;
}

// The shape counts as solid, so a point inside it is its own closest point.
Vector3 ShapeClosestPoint(const WorldShape& s, Vector3 p) {
    switch (s.type) {
        case ColliderType::Box: {
            Vector3 local = s.rotation.Inverse() * (p - s.center);
            Vector3 clamped{std::clamp(local.x, -s.halfExtents.x, s.halfExtents.x),
                            std::clamp(local.y, -s.halfExtents.y, s.halfExtents.y),
                            std::clamp(local.z, -s.halfExtents.z, s.halfExtents.z)};
            // Returns p itself, since going through the rotation and back would shift it by
            // rounding.
            if (clamped == local) return p;
            return s.center + s.rotation * clamped;
        }
        case ColliderType::Sphere: {
            Vector3 d = p - s.center;
            // This also covers a point at the very centre, where there is no direction to
            // normalise.
            if (d.sqrMagnitude() <= s.radius * s.radius) return p;
            return s.center + d.normalized() * s.radius;
        }
        case ColliderType::Capsule: {
            Vector3 q = ClosestOnSegment(s.center - s.axis * s.halfSegment, s.center + s.axis * s.halfSegment, p);
            Vector3 d = p - q;
            if (d.sqrMagnitude() <= s.radius * s.radius) return p;
            return q + d.normalized() * s.radius;
        }
    }
    return p;
}

// ---- Bounds ----

bool Bounds::Contains(Vector3 p) const {
    Vector3 d = p - center;
    return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 d = o.center - center;
    Vector3 e = extents + o.extents;
    return std::fabs(d.x) <= e.x && std::fabs(d.y) <= e.y && std::fabs(d.z) <= e.z;
}

// Growing needs corners, while the box is stored as centre and extents, so it converts both ways.
// A box at 0 with extents 1 that takes in (3,0,0) spans -1 to 3 on x, giving centre 1 and extent 2
// there.
void Bounds::Encapsulate(Vector3 p) {
    Vector3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

// Two opposite corners are enough, because both boxes are aligned to the same axes.
void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
}

}  // namespace engine
