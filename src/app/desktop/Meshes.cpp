#include "app/desktop/Meshes.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace desktop {

using engine::Vector3;
using engine::Mathf::PI;

namespace {

// Uploaded as raw memory, so the layout must match attributes 0 and 1 in Meshes::Build: position
// at byte 0, normal at sizeof(Vector3).
struct Vertex {
    Vector3 position;
    Vector3 normal;
};

// Triangles wind so that cross(b - a, c - a) points out of the shape.
struct Builder {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    uint32_t Add(Vector3 p, Vector3 n) {
        vertices.push_back({p, n});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // A quad a-b-c-d given counter-clockwise when seen from outside in a right-handed sense.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        // The quad gets four vertices of its own, so adjoining faces can meet at a corner with
        // different normals and keep a hard edge.
        uint32_t i = Add(a, n), j = Add(b, n), k = Add(c, n), l = Add(d, n);
        OrientedTriangle(i, j, k);
        OrientedTriangle(i, k, l);
    }
    // Adds the triangle, flipped when needed so that its winding agrees with its normals.
    void OrientedTriangle(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
        Vector3 face = Vector3::Cross(pb - pa, pc - pa);
        // Only the sign of the dot product matters, so the sum stays unnormalised. A triangle
        // without area, as at a sphere's poles, can take either order.
        Vector3 n = vertices[a].normal + vertices[b].normal + vertices[c].normal;
        if (Vector3::Dot(face, n) < 0)
            Triangle(a, c, b);
        else
            Triangle(a, b, c);
    }
};

// A square of side 2h about c in the plane of u and v, facing n, cut into cells × cells quads.
void Grid(Builder& b, Vector3 c, Vector3 u, Vector3 v, Vector3 n, float h, int cells) {
    if (cells <= 1) {
        b.Quad(c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
        return;
    }
    uint32_t first = static_cast<uint32_t>(b.vertices.size());
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float s = (static_cast<float>(i) / cells * 2 - 1) * h, t = (static_cast<float>(j) / cells * 2 - 1) * h;
            b.Add(c + u * s + v * t, n);
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            uint32_t a = first + j * (cells + 1) + i, d = a + cells + 1;
            b.OrientedTriangle(a, a + 1, d + 1);
            b.OrientedTriangle(a, d + 1, d);
        }
}

// The unit cube; the two faces across `gridAxis` (0, 1, 2; -1 none) cut into cells × cells.
void BuildCube(Builder& b, int cells = 1, int gridAxis = -1) {
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n{}, u{}, v{};
            (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = side;
            (axis == 0 ? u.y : axis == 1 ? u.z : u.x) = 1;
            (axis == 0 ? v.z : axis == 1 ? v.x : v.y) = 1;
            Grid(b, n * h, u, v, n, h, axis == gridAxis ? cells : 1);
        }
}

// A ring-and-slice surface of revolution about y: profile(t) gives (radius, y, normal radius,
// normal y) for t in 0 ... 1 from bottom to top.
template <class Profile>
void BuildRevolution(Builder& b, int slices, int rings, Profile profile) {
    uint32_t first = static_cast<uint32_t>(b.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / rings;
        auto [radius, y, nr, ny] = profile(t);
        for (int s = 0; s <= slices; ++s) {
            float a = 2 * PI * s / slices;
            float ca = std::cos(a), sa = std::sin(a);
            b.Add({radius * ca, y, radius * sa}, Vector3{nr * ca, ny, nr * sa}.normalized());
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < slices; ++s) {
            // A ring holds slices + 1 vertices, the last in the same place as the first, so no
            // index has to wrap round. With 32 slices, vertex 5 of ring 2 is first + 2 * 33 + 5 =
            // first + 71.
            uint32_t i0 = first + r * (slices + 1) + s, i1 = i0 + 1;
            uint32_t j0 = i0 + slices + 1, j1 = j0 + 1;
            b.OrientedTriangle(i0, j0, i1);
            b.OrientedTriangle(i1, j0, j1);
        }
}

void BuildDisc(Builder& b, int slices, float y, float ny) {
    // The disc has its own rim vertices instead of sharing the wall's, whose sideways normals
    // would shade the edge as if it were rounded.
    uint32_t centre = b.Add({0, y, 0}, {0, ny, 0});
    uint32_t first = static_cast<uint32_t>(b.vertices.size());
    for (int s = 0; s <= slices; ++s) {
        float a = 2 * PI * s / slices;
        b.Add({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, ny, 0});
    }
    for (int s = 0; s < slices; ++s) b.OrientedTriangle(centre, first + s, first + s + 1);
}

struct Ring {
    float radius, y, nr, ny;
};

void BuildSphere(Builder& b, int slices) {
    // Half as many rings as slices makes the angular steps equal: with 32 slices, 360 / 32 and 180
    // / 16 are both 11.25 degrees.
    BuildRevolution(b, slices, slices / 2, [](float t) {
        float phi = PI * (t - 0.5f);
        return Ring{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
    });
}

void BuildCapsule(Builder& b, int slices) {
    // Two hemispheres of radius 0.5 joined by a cylinder 1 tall: 2 in all.
    const int cap = slices / 4;
    BuildRevolution(b, slices, 2 * cap + 1, [cap](float t) {
        // Recovers the ring number from t, rounding because the float product can fall just short
        // of it. The equator is made twice, and the band between the copies is the cylinder. With
        // 32 slices cap is 8: rings 8 and 9 both get k = 8 and phi = 0, at y = -0.5 and y = 0.5.
        int ring = static_cast<int>(std::lround(t * (2 * cap + 1)));
        bool lower = ring <= cap;
        int k = lower ? ring : ring - 1;
        float phi = PI * (static_cast<float>(k) / (2 * cap) - 0.5f);
        float centre = lower ? -0.5f : 0.5f;
        return Ring{0.5f * std::cos(phi), centre + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
    });
}

void BuildCylinder(Builder& b, int slices) {
    BuildRevolution(b, slices, 1, [](float t) { return Ring{0.5f, t * 2 - 1, 1, 0}; });
    BuildDisc(b, slices, 1.0f, 1.0f);
    BuildDisc(b, slices, -1.0f, -1.0f);
}

// Round in 32 slices; the coarse meshes in 16, whose outline strays from the circle by under 2 %
// of its radius (under half a pixel on a pack 40 pixels across), the coarsest in 8 (under 8 %,
// under a pixel on a shape 20 pixels across).
constexpr int kSlices = 32, kCoarseSlices = 16, kCoarsestSlices = 8;

void BuildPlane(Builder& b, int cells = 1) {
    Grid(b, {}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 5.0f, cells);
}

void BuildQuad(Builder& b) {
    // The normal faces -z while the corners as listed wind towards +z, so both triangles are
    // flipped.
    b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
}

}  // namespace

int CoarseSlot(engine::PrimitiveType shape) {
    using engine::PrimitiveType;
    switch (shape) {
        case PrimitiveType::Sphere:
            return kPrimitiveCount;
        case PrimitiveType::Capsule:
            return kPrimitiveCount + 1;
        case PrimitiveType::Cylinder:
            return kPrimitiveCount + 2;
        default:
            return -1;
    }
}

int CoarsestSlot(engine::PrimitiveType shape) {
    const int coarse = CoarseSlot(shape);
    return coarse < 0 ? -1 : coarse + 5;
}

int FineSlot(engine::PrimitiveType shape, int thinAxis) {
    using engine::PrimitiveType;
    if (shape == PrimitiveType::Cube) return thinAxis == 0 ? kPrimitiveCount + 8 : thinAxis == 2 ? kPrimitiveCount + 9 : kPrimitiveCount + 3;
    if (shape == PrimitiveType::Plane) return kPrimitiveCount + 4;
    return -1;
}

engine::PrimitiveType SlotShape(int slot) {
    using engine::PrimitiveType;
    if (slot < kPrimitiveCount) return static_cast<PrimitiveType>(slot);
    constexpr PrimitiveType more[] = {PrimitiveType::Sphere,  PrimitiveType::Capsule,  PrimitiveType::Cylinder,
                                      PrimitiveType::Cube,    PrimitiveType::Plane,    PrimitiveType::Sphere,
                                      PrimitiveType::Capsule, PrimitiveType::Cylinder, PrimitiveType::Cube,
                                      PrimitiveType::Cube};
    return more[slot - kPrimitiveCount];
}

void Meshes::Build(GLuint instanceBuffer) {
    using engine::PrimitiveType;
    for (int i = 0; i < kMeshSlotCount; ++i) {
        Builder b;
        const int slices = i < kPrimitiveCount ? kSlices : i < kPrimitiveCount + 5 ? kCoarseSlices : kCoarsestSlices;
        const int cells = i < kPrimitiveCount ? 1 : kFineCells;
        const int gridAxis = i == FineSlot(PrimitiveType::Cube, 0) ? 0 : i == FineSlot(PrimitiveType::Cube, 1) ? 1
                           : i == FineSlot(PrimitiveType::Cube, 2) ? 2 : -1;
        switch (SlotShape(i)) {
            case PrimitiveType::Cube:
                BuildCube(b, cells, gridAxis);
                break;
            case PrimitiveType::Sphere:
                BuildSphere(b, slices);
                break;
            case PrimitiveType::Capsule:
                BuildCapsule(b, slices);
                break;
            case PrimitiveType::Cylinder:
                BuildCylinder(b, slices);
                break;
            case PrimitiveType::Plane:
                BuildPlane(b, cells);
                break;
            case PrimitiveType::Quad:
                BuildQuad(b);
                break;
        }
        Mesh& m = meshes_[i];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(Vertex)), b.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(sizeof(Vector3)));
        glGenBuffers(1, &m.indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint32_t)),
                     b.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(b.indices.size());

        // Per-instance data: model matrix (4 columns), normal matrix (3 rows), colour, emission.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const GLsizei stride = sizeof(InstanceData);
        static_assert(sizeof(InstanceData) == 33 * sizeof(float));
        int offset = 0;
        for (int a = 2; a < 11; ++a) {
            int size = (a >= 6 && a <= 8) ? 3 : 4;
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
            glVertexAttribDivisor(a, 1);
            offset += size;
        }
        glBindVertexArray(0);
    }
}

void Meshes::Release() {
    for (Mesh& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vertexBuffer) glDeleteBuffers(1, &m.vertexBuffer);
        if (m.indexBuffer) glDeleteBuffers(1, &m.indexBuffer);
        // Clearing the names lets a second Release skip them. The shared instance buffer is not
        // deleted here.
        m = {};
    }
}

}  // namespace desktop
