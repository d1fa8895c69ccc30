// The static geometry other services build from (the navigation mesh): every solid collider that
// no dynamic body moves, with its world shape and its surface as triangles.

#include <algorithm>
#include <cmath>

#include "engine/PhysicsImpl.h"

namespace engine {

namespace {

// Collects a convex surface; each triangle is turned to face away from the shape's centre, so
// cross(v1 - v0, v2 - v0) points out of the solid.
class SurfaceWriter {
public:
    SurfaceWriter(std::vector<float>& verts, std::vector<int>& tris, Vector3 center)
        : verts_(verts), tris_(tris), center_(center), base_(static_cast<int>(verts.size() / 3)) {}

    // Returns an index local to this shape, which Triangle needs to look the point up; base_ is
    // added when the triangle is written. With 24 floats already in verts, base_ is 8 and local
    // point 0 becomes vertex 8.
    int Add(Vector3 p) {
        points_.push_back(p);
        verts_.push_back(p.x);
        verts_.push_back(p.y);
        verts_.push_back(p.z);
        return static_cast<int>(points_.size()) - 1;
    }

    void Triangle(int a, int b, int c) {
        Vector3 pa = points_[static_cast<size_t>(a)], pb = points_[static_cast<size_t>(b)],
                pc = points_[static_cast<size_t>(c)];
        Vector3 n = Vector3::Cross(pb - pa, pc - pa);
        if (n.sqrMagnitude() <= 0.0f) return;  // degenerate
        // A negative dot product means the normal faces the centre; swapping two corners reverses
        // the winding. Callers can therefore pass corners in either direction, as long as the
        // centre lies inside the convex shape.
        if (Vector3::Dot(n, pa - center_) < 0.0f) std::swap(b, c);
        tris_.push_back(base_ + a);
        tris_.push_back(base_ + b);
        tris_.push_back(base_ + c);
    }

private:
    std::vector<float>& verts_;
    std::vector<int>& tris_;
    std::vector<Vector3> points_;
    Vector3 center_;
    int base_;
};

// The corner number holds the signs: bit 0 is the right axis, bit 1 up, bit 2 forward, so corner 5
// is +x, -y, +z. A half extent of zero collapses some faces, and Triangle drops them.
void AppendBoxSurface(std::vector<float>& verts, std::vector<int>& tris, Vector3 c, Quaternion r, Vector3 h) {
    SurfaceWriter w(verts, tris, c);
    Vector3 ax[3] = {r * Vector3::right() * h.x, r * Vector3::up() * h.y, r * Vector3::forward() * h.z};
    int corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = w.Add(c + ax[0] * ((i & 1) ? 1.0f : -1.0f) + ax[1] * ((i & 2) ? 1.0f : -1.0f) +
                          ax[2] * ((i & 4) ? 1.0f : -1.0f));
    // Each face: the four corners sharing one bit, in cyclic order.
    for (int axis = 0; axis < 3; ++axis) {
        // For axis 0, j is 2 and k is 4; side 1 then visits corners 1, 3, 7, 5, which goes round
        // the +x face without crossing it.
        int j = 1 << ((axis + 1) % 3), k = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            int bit = side ? (1 << axis) : 0;
            int q[4] = {corner[bit], corner[bit | j], corner[bit | j | k], corner[bit | k]};
            w.Triangle(q[0], q[1], q[2]);
            w.Triangle(q[0], q[2], q[3]);
        }
    }
}

// A sphere (halfSegment 0) or a capsule, as rings of latitude around its axis.
void AppendRoundedSurface(std::vector<float>& verts, std::vector<int>& tris, Vector3 center, Vector3 axis, float radius,
                          float halfSegment) {
    constexpr int kSlices = 12;
    SurfaceWriter w(verts, tris, center);
    Vector3 up = axis.normalized();
    if (up == Vector3::zero()) up = Vector3::up();
    // The helper vector must not be parallel to up, or the cross product would vanish and leave no
    // side direction. A nearly vertical axis therefore uses right.
    Vector3 side = std::fabs(up.y) < 0.9f ? Vector3::Cross(up, Vector3::up()) : Vector3::Cross(up, Vector3::right());
    side = side.normalized();
    Vector3 front = Vector3::Cross(up, side).normalized();

    struct Ring {
        float offset;  // along the axis, from the centre
        float radius;
    };
    std::vector<Ring> rings;
    // Latitudes of the lower half, from pole to equator. With radius 1 and halfSegment 2 the rings
    // lie at -3, -2.87, -2.5 and -2, with radii 0, 0.5, 0.87 and 1.
    const float lats[] = {-90.0f, -60.0f, -30.0f, 0.0f};
    for (float lat : lats) {
        float a = lat * Mathf::Deg2Rad;
        rings.push_back({-halfSegment + std::sin(a) * radius, std::cos(a) * radius});
    }
    // The upper half mirrors the lower. A capsule repeats the equator, and the band between the
    // two equators is its cylinder; a sphere starts one ring higher, as a second equator would
    // coincide with the first.
    for (int i = halfSegment > 0.0f ? 3 : 2; i >= 0; --i) {
        float a = -lats[i] * Mathf::Deg2Rad;
        rings.push_back({halfSegment + std::sin(a) * radius, std::cos(a) * radius});
    }

    std::vector<std::vector<int>> ids;
    for (const Ring& ring : rings) {
        std::vector<int> row;
        // The cosine of 90 degrees is not exactly zero in floats, so a tiny ring counts as a pole
        // and becomes one vertex instead of twelve nearly equal ones.
        if (ring.radius < radius * 1e-3f) {
            row.push_back(w.Add(center + up * ring.offset));
        } else {
            for (int s = 0; s < kSlices; ++s) {
                float a = 2.0f * Mathf::PI * static_cast<float>(s) / kSlices;
                row.push_back(
                    w.Add(center + up * ring.offset + (side * std::cos(a) + front * std::sin(a)) * ring.radius));
            }
        }
        ids.push_back(std::move(row));
    }
    // Joins neighbouring rings, with a fan at a pole and two triangles per slice elsewhere; s1
    // wraps so that slice 11 meets slice 0. A sphere's 7 rings give 12 + 4 * 24 + 12 = 120
    // triangles.
    for (size_t r = 0; r + 1 < ids.size(); ++r) {
        const auto& lo = ids[r];
        const auto& hi = ids[r + 1];
        for (int s = 0; s < kSlices; ++s) {
            int s1 = (s + 1) % kSlices;
            if (lo.size() == 1) {
                w.Triangle(lo[0], hi[static_cast<size_t>(s)], hi[static_cast<size_t>(s1)]);
            } else if (hi.size() == 1) {
                w.Triangle(lo[static_cast<size_t>(s)], lo[static_cast<size_t>(s1)], hi[0]);
            } else {
                w.Triangle(lo[static_cast<size_t>(s)], lo[static_cast<size_t>(s1)], hi[static_cast<size_t>(s1)]);
                w.Triangle(lo[static_cast<size_t>(s)], hi[static_cast<size_t>(s1)], hi[static_cast<size_t>(s)]);
            }
        }
    }
}

}  // namespace

// Adds to what the vectors already hold, so several geometries can be gathered into one mesh.
void StaticGeometry::AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const {
    switch (type) {
        case ColliderType::Box:
            AppendBoxSurface(verts, tris, center, rotation, halfExtents);
            break;
        case ColliderType::Sphere:
            AppendRoundedSurface(verts, tris, center, Vector3::up(), radius, 0.0f);
            break;
        case ColliderType::Capsule:
            // height includes both caps: height 2 and radius 0.5 leave a half segment of 0.5. A
            // height below the diameter is clamped to 0 and gives a sphere.
            AppendRoundedSurface(verts, tris, center, axis, radius, std::max(height * 0.5f - radius, 0.0f));
            break;
    }
}

std::vector<StaticGeometry> PhysicsService::Impl::StaticGeometryList() {
    // The filter, the stamps and the body links below are read from the proxies, so they have to
    // be brought up to date first.
    Sync();
    std::vector<const Collider::Proxy*> statics;
    for (auto& p : colliders)
        if (p->IsStaticGeometry()) statics.push_back(p.get());
    // Sorting by joining order makes the result independent of where the proxies sit in colliders.
    std::sort(statics.begin(), statics.end(), [](auto* a, auto* b) { return a->order < b->order; });
    std::vector<StaticGeometry> out;
    out.reserve(statics.size());
    for (const Collider::Proxy* p : statics) {
        const Collider& c = *p->collider;
        WorldShape s = ComputeWorldShape(c);
        StaticGeometry g;
        g.collider = &c;
        g.gameObject = &c.gameObject();
        g.layer = c.gameObject().layer;
        g.kinematic = p->body != nullptr;
        g.type = s.type;
        g.center = s.center;
        g.rotation = s.rotation;
        g.halfExtents = s.halfExtents;
        g.radius = s.radius;
        // The full height, caps included, as AppendTriangles expects: a half segment of 0.5 and
        // radius 0.5 give 2, which it turns back into 0.5.
        g.height = s.type == ColliderType::Capsule ? 2.0f * (s.halfSegment + s.radius)
                                                   : (s.type == ColliderType::Sphere ? 2.0f * s.radius : 0.0f);
        g.axis = s.axis;
        g.bounds = ShapeBounds(s);
        // A kinematic body's move is stamped on the body, so the later of the two stamps is taken;
        // the collider's stamp alone could miss that move.
        g.version = std::max(p->stamp, p->body ? p->body->stamp : 0);
        out.push_back(g);
    }
    return out;
}

}  // namespace engine
