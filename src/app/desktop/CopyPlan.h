#pragma once
// How one copy of a mesh is drawn this frame, worked out from its world matrix alone (no GL): left
// out when outside the view, which lamps reach it, whether it is lit at its corners or in its
// pixels, and whether it takes the fine grid. The renderer batches the copies by the answer.

#include <cstdint>

#include "platform/rendering.h"

namespace desktop {

// What the plan needs of the frame.
struct PlanFrame {
    float eye[3] = {};
    float planes[6][4] = {};    // the view's frustum, a·x + b·y + c·z + d >= 0 inside
    float pixelsPerUnit = 600;  // screen pixels a unit at distance 1 covers
    const float* lamps = nullptr;  // xyz and range, four floats a lamp
    int lampCount = 0;
    bool sun = true;  // the sun shines (its highlight is worth a pixel's work)
};

struct CopyPlan {
    bool drawn = true;
    uint32_t lamps = 0;    // bits of the frame's lamps whose range reaches the copy
    bool corners = true;   // lit at its corners (else in its pixels)
    int fineAxis = -1;     // the fine grid across this axis of the copy (its thinnest), or -1
};

// Round copies this many pixels across or fewer are lit at their corners (their highlight
// blended between corners a few pixels apart).
inline constexpr float kCornerPixels = 160.0f;
// A cube or plane with two sides over this (metres) takes the fine grid.
inline constexpr float kFineMetres = 1.5f;

// `model`: the copy's world matrix, column-major, scaling the unit primitive (Meshes.h).
CopyPlan PlanCopy(engine::PrimitiveType shape, const float model[16], const PlanFrame& frame);

}  // namespace desktop
