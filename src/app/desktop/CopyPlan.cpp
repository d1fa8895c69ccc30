#include "app/desktop/CopyPlan.h"

#include <algorithm>
#include <cmath>

namespace desktop {

using engine::PrimitiveType;

namespace {
// Half the unit primitive's extent along its own axes (Meshes.h gives their sizes).
void HalfExtent(PrimitiveType shape, float out[3]) {
    out[0] = out[1] = out[2] = 0.5f;
    if (shape == PrimitiveType::Capsule || shape == PrimitiveType::Cylinder) out[1] = 1.0f;
    if (shape == PrimitiveType::Plane) out[0] = out[2] = 5.0f, out[1] = 0.0f;
    if (shape == PrimitiveType::Quad) out[2] = 0.0f;
}
}  // namespace

CopyPlan PlanCopy(PrimitiveType shape, const float model[16], const PlanFrame& frame) {
    CopyPlan plan;
    // The copy's extent along each of its axes, and the sphere round it.
    float half[3], side[3], radiusSquared = 0;
    HalfExtent(shape, half);
    for (int axis = 0; axis < 3; ++axis) {
        const float* c = model + axis * 4;
        const float h = half[axis] * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        side[axis] = 2.0f * h;
        radiusSquared += h * h;
    }
    const float radius = std::sqrt(radiusSquared);
    const float* centre = model + 12;
    // Out of the view: not drawn at all (its corners would still be worked out and clipped).
    for (const float* p : frame.planes)
        if (p[0] * centre[0] + p[1] * centre[1] + p[2] * centre[2] + p[3] < -radius) {
            plan.drawn = false;
            return plan;
        }
    for (int i = 0; i < frame.lampCount && i < 32; ++i) {
        const float* l = frame.lamps + i * 4;
        const float dx = centre[0] - l[0], dy = centre[1] - l[1], dz = centre[2] - l[2];
        const float reach = l[3] + radius;
        if (dx * dx + dy * dy + dz * dz < reach * reach) plan.lamps |= 1u << i;
    }
    const float ex = centre[0] - frame.eye[0], ey = centre[1] - frame.eye[1], ez = centre[2] - frame.eye[2];
    const float distance = std::sqrt(ex * ex + ey * ey + ez * ez);
    const bool small = distance > radius && 2.0f * radius * frame.pixelsPerUnit < kCornerPixels * (distance - radius);
    const bool flatFaces = shape == PrimitiveType::Cube || shape == PrimitiveType::Plane || shape == PrimitiveType::Quad;
    // Flat faces, small round copies and, without the sun (dusk and night), everything are lit at
    // their corners; only the pixels of round shapes near the eye work out their light by day
    // (the highlight that slides over them would show the mesh's facets).
    plan.corners = small || flatFaces || !frame.sun;
    // A large surface near enough to show it takes the lamps' pools of light and the sun's
    // highlight at the corners of a finer grid (two sides over kFineMetres: a floor or a wall,
    // not a long thin strip or board).
    float sorted[3] = {side[0], side[1], side[2]};
    std::sort(sorted, sorted + 3);
    if ((shape == PrimitiveType::Cube || shape == PrimitiveType::Plane) && !small && sorted[1] > kFineMetres)
        plan.fineAxis = static_cast<int>(std::min_element(side, side + 3) - side);
    return plan;
}

}  // namespace desktop
