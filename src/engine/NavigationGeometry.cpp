// The geometry the navigation mesh is built from.

#include <cmath>

#include "engine/Navigation.h"
#include "engine/Physics.h"

namespace engine {

void NavGeometry::AddBox(Vector3 center, Vector3 halfSize, Quaternion rotation) {
    halfSize = {std::fabs(halfSize.x), std::fabs(halfSize.y), std::fabs(halfSize.z)};
    solids.push_back({center, halfSize, rotation});
    const int base = static_cast<int>(verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{(i & 1) ? halfSize.x : -halfSize.x, (i & 2) ? halfSize.y : -halfSize.y,
                       (i & 4) ? halfSize.z : -halfSize.z};
        Vector3 p = center + rotation * corner;
        verts.insert(verts.end(), {p.x, p.y, p.z});
    }
    // Faces as corner quads; each triangle is then wound to face away from the centre, which
    // holds whatever the rotation or a mirroring scale does.
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    auto at = [&](int i) {
        size_t k = static_cast<size_t>(base + i) * 3;
        return Vector3{verts[k], verts[k + 1], verts[k + 2]};
    };
    for (const auto& f : kFaces) {
        for (int half = 0; half < 2; ++half) {
            int a = f[0], b = f[half == 0 ? 1 : 2], c = f[half == 0 ? 2 : 3];
            Vector3 pa = at(a), pb = at(b), pc = at(c);
            // Recast's winding: cross(b - a, c - a) is the outward normal.
            Vector3 n = Vector3::Cross(pb - pa, pc - pa);
            Vector3 out = (pa + pb + pc) / 3.0f - center;
            if (Vector3::Dot(n, out) < 0) std::swap(b, c);
            tris.insert(tris.end(), {base + a, base + b, base + c});
        }
    }
}

void GatherStaticBoxColliders(NavGeometry& geometry) {
    PhysicsService* physics = PhysicsService::Current();
    if (!physics) return;
    for (const StaticGeometry& g : physics->StaticGeometryList()) {
        // Spheres and capsules are props and people, not floors and furniture.
        if (g.type != ColliderType::Box || !g.gameObject) continue;
        // An agent's own collider would punch a hole where it stands.
        if (g.gameObject->GetComponentInParent<NavMeshAgent>()) continue;
        // What rays pass through the walk mesh does too: the unseen walls at the world's edges
        // stand where the ground ends anyway, and a box in the player's hands is no obstacle.
        if (g.layer == kIgnoreRaycastLayer) continue;
        geometry.AddBox(g.center, g.halfExtents, g.rotation);
    }
}

}  // namespace engine
