#pragma once
// The unit primitives the scene's mesh renderers name, built once on the GPU: Cube 1 × 1 × 1,
// Sphere of diameter 1, Capsule and Cylinder 1 wide and 2 tall, Plane 10 × 10 facing up, Quad
// 1 × 1 facing -z, all centred on the origin.

#include <array>

#include "app/desktop/Gl.h"
#include "platform/rendering.h"

namespace desktop {

struct Mesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
};

inline constexpr int kPrimitiveCount = 6;
// Each primitive has a slot of its own (its PrimitiveType's value); the round ones have a second,
// coarser mesh for copies that come out small on screen (the packs on the shelves), whose
// slots follow: sphere, capsule, cylinder. Then the cube and the plane cut into a grid of
// kFineCells × kFineCells on their broad faces, for large surfaces lit at the corners of the grid
// (the lamps' pools of light and the sun's highlight on floors, walls and the ceiling); then the
// coarsest round meshes, for copies only a few pixels across; last the fine cube's other two
// forms. A fine cube is a slab: the grid is on the two faces across its thin axis.
inline constexpr int kMeshSlotCount = kPrimitiveCount + 10;
inline constexpr int kFineCells = 8;
// The coarse mesh's slot for a round shape, or -1.
int CoarseSlot(engine::PrimitiveType shape);
// The coarsest mesh's slot for a round shape, or -1.
int CoarsestSlot(engine::PrimitiveType shape);
// The fine mesh's slot for a cube (a slab thin along its own axis 0, 1 or 2) or a plane, or -1.
int FineSlot(engine::PrimitiveType shape, int thinAxis = 1);
engine::PrimitiveType SlotShape(int slot);

// What each drawn copy of a mesh carries (vertex attributes 2 ... 10).
struct InstanceData {
    float model[16];    // world matrix, column-major (attributes 2-5)
    float normal[9];    // normal matrix, row by row (attributes 6-8)
    float colour[4];    // attribute 9
    float emission[4];  // attribute 10; w > 0.5 marks unlit drawing
};

class Meshes {
public:
    // Vertex layout: attribute 0 position, 1 normal; `instanceBuffer` holds InstanceData for
    // attributes 2 ... 10 of every mesh's vertex array.
    void Build(GLuint instanceBuffer);
    void Release();
    const Mesh& Get(int slot) const { return meshes_[slot]; }

private:
    std::array<Mesh, kMeshSlotCount> meshes_{};
};

}  // namespace desktop
