// Building the navigation mesh: world-space triangles through Recast into a single Detour tile.

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/NavigationMesh.h"
#include "platform/log.h"

namespace engine::nav {

namespace {

// Recast says nothing unless doLog is overridden; its warnings and errors go to our log.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        std::string text = "Navigation mesh build: " + std::string(msg, static_cast<size_t>(std::max(0, len)));
        if (category == RC_LOG_ERROR)
            Debug::LogError(text);
        else
            Debug::LogWarning(text);
    }
};

// The Recast intermediates, freed however the build ends.
struct Intermediates {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polyMesh = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~Intermediates() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polyMesh);
        rcFreePolyMeshDetail(detail);
    }
};

// The upward normal's y of triangle abc, by Recast's winding.
float NormalY(const float* a, const float* b, const float* c) {
    float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return len > 0 ? n[1] / len : 0.0f;
}

constexpr int kMaxGridCells = 4096;  // per side; a larger scene gets coarser cells

// Makes the floor inside a closed box unwalkable; its top (and anything above it) stays.
void ClearInside(rcCompactHeightfield& chf, const NavGeometry::Solid& solid) {
    const Quaternion toLocal = solid.rotation.Inverse();
    const Vector3 h = solid.halfSize;
    // The world box around the solid bounds the columns to visit.
    float reach = Vector3{h.x, h.y, h.z}.magnitude();
    int x0 = std::max(0, static_cast<int>((solid.center.x - reach - chf.bmin[0]) / chf.cs));
    int x1 = std::min(chf.width - 1, static_cast<int>((solid.center.x + reach - chf.bmin[0]) / chf.cs));
    int z0 = std::max(0, static_cast<int>((solid.center.z - reach - chf.bmin[2]) / chf.cs));
    int z1 = std::min(chf.height - 1, static_cast<int>((solid.center.z + reach - chf.bmin[2]) / chf.cs));
    // A span standing on the box's own top lies up to a cell above it; keep two cells clear.
    const float topMargin = 2.0f * chf.ch;
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const rcCompactCell& cell = chf.cells[x + z * chf.width];
            for (unsigned i = cell.index, end = cell.index + cell.count; i < end; ++i) {
                Vector3 p{chf.bmin[0] + (static_cast<float>(x) + 0.5f) * chf.cs,
                          chf.bmin[1] + static_cast<float>(chf.spans[i].y) * chf.ch,
                          chf.bmin[2] + (static_cast<float>(z) + 0.5f) * chf.cs};
                Vector3 local = toLocal * (p - solid.center);
                if (std::fabs(local.x) < h.x && std::fabs(local.z) < h.z && local.y > -h.y - chf.ch &&
                    local.y < h.y - topMargin)
                    chf.areas[i] = RC_NULL_AREA;
            }
        }
    }
}

}  // namespace

Mesh::~Mesh() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(navMesh);
}

// ---- Floor heights ----

void FloorHeights::Build(const std::vector<float>& verts, const std::vector<int>& tris, float maxSlopeDegrees) {
    tris_.clear();
    cells_.clear();
    const float minNormalY = std::cos(maxSlopeDegrees * Mathf::Deg2Rad);
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    float maxX = -minX, maxZ = -minX;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const float* a = &verts[static_cast<size_t>(tris[i]) * 3];
        const float* b = &verts[static_cast<size_t>(tris[i + 1]) * 3];
        const float* c = &verts[static_cast<size_t>(tris[i + 2]) * 3];
        if (NormalY(a, b, c) <= minNormalY) continue;
        tris_.push_back({a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]});
        minX = std::min({minX, a[0], b[0], c[0]});
        maxX = std::max({maxX, a[0], b[0], c[0]});
        minZ = std::min({minZ, a[2], b[2], c[2]});
        maxZ = std::max({maxZ, a[2], b[2], c[2]});
    }
    if (tris_.empty()) return;
    minX_ = minX;
    minZ_ = minZ;
    cell_ = std::max({1.0f, (maxX - minX) / 128.0f, (maxZ - minZ) / 128.0f});
    cols_ = static_cast<int>((maxX - minX) / cell_) + 1;
    rows_ = static_cast<int>((maxZ - minZ) / cell_) + 1;
    cells_.resize(static_cast<size_t>(cols_) * static_cast<size_t>(rows_));
    for (size_t t = 0; t < tris_.size(); ++t) {
        const Tri& tr = tris_[t];
        int x0 = static_cast<int>((std::min({tr.ax, tr.bx, tr.cx}) - minX_) / cell_);
        int x1 = static_cast<int>((std::max({tr.ax, tr.bx, tr.cx}) - minX_) / cell_);
        int z0 = static_cast<int>((std::min({tr.az, tr.bz, tr.cz}) - minZ_) / cell_);
        int z1 = static_cast<int>((std::max({tr.az, tr.bz, tr.cz}) - minZ_) / cell_);
        for (int z = std::max(0, z0); z <= std::min(rows_ - 1, z1); ++z)
            for (int x = std::max(0, x0); x <= std::min(cols_ - 1, x1); ++x)
                cells_[static_cast<size_t>(z) * cols_ + x].push_back(static_cast<int>(t));
    }
}

std::optional<float> FloorHeights::HeightAt(float x, float z, float low, float high) const {
    if (cells_.empty()) return std::nullopt;
    int cx = static_cast<int>(std::floor((x - minX_) / cell_));
    int cz = static_cast<int>(std::floor((z - minZ_) / cell_));
    if (cx < 0 || cz < 0 || cx >= cols_ || cz >= rows_) return std::nullopt;
    std::optional<float> best;
    constexpr float kEdge = 1e-4f;  // points on a shared edge belong to both triangles
    for (int t : cells_[static_cast<size_t>(cz) * cols_ + cx]) {
        const Tri& tr = tris_[static_cast<size_t>(t)];
        // Barycentric coordinates in the xz plane.
        float v0x = tr.bx - tr.ax, v0z = tr.bz - tr.az;
        float v1x = tr.cx - tr.ax, v1z = tr.cz - tr.az;
        float v2x = x - tr.ax, v2z = z - tr.az;
        float den = v0x * v1z - v1x * v0z;
        if (std::fabs(den) < 1e-12f) continue;
        float u = (v2x * v1z - v1x * v2z) / den;
        float v = (v0x * v2z - v2x * v0z) / den;
        if (u < -kEdge || v < -kEdge || u + v > 1 + kEdge) continue;
        float y = tr.ay + u * (tr.by - tr.ay) + v * (tr.cy - tr.ay);
        if (y < low || y > high) continue;
        if (!best || y > *best) best = y;
    }
    return best;
}

// ---- The build ----

std::unique_ptr<Mesh> BuildMesh(const NavGeometry& geometry, const NavBuildSettings& s, std::string& error) {
    const std::vector<float>& verts = geometry.verts;
    const std::vector<int>& tris = geometry.tris;
    if (verts.size() % 3 != 0 || tris.size() % 3 != 0) {
        error = "the geometry's vertex or index count is not a multiple of 3";
        return nullptr;
    }
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(tris.size() / 3);
    if (ntris == 0) {
        error = "no static geometry to build it from";
        return nullptr;
    }
    for (int index : tris)
        if (index < 0 || index >= nverts) {
            error = "a triangle refers to vertex " + std::to_string(index) + " of " + std::to_string(nverts);
            return nullptr;
        }

    rcConfig cfg{};
    cfg.cs = std::max(0.01f, s.cellSize);
    cfg.ch = std::max(0.01f, s.cellHeight);
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxSimplificationError = 1.3f;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;  // room above the highest floor
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        // Keep the voxel grid bounded: a huge scene gets a coarser (still usable) mesh.
        float grow = static_cast<float>(std::max(cfg.width, cfg.height)) / kMaxGridCells;
        cfg.cs *= grow;
        cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
        Debug::LogWarning("Navigation mesh build: the scene is " + std::to_string(cfg.bmax[0] - cfg.bmin[0]) +
                          " m wide; cells grow to " + std::to_string(cfg.cs) + " m");
    }
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.minRegionArea = 8 * 8;  // drop islands smaller than ~0.6 m² (tops of shelves)
    cfg.mergeRegionArea = 20 * 20;
    cfg.detailSampleDist = cfg.cs * 6.0f;

    BuildContext ctx;
    Intermediates im;
    im.solid = rcAllocHeightfield();
    if (!im.solid || !rcCreateHeightfield(&ctx, *im.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return nullptr;
    }
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *im.solid,
                              cfg.walkableClimb)) {
        error = "rasterising the geometry failed";
        return nullptr;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *im.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *im.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *im.solid);

    im.compact = rcAllocCompactHeightfield();
    if (!im.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *im.solid, *im.compact)) {
        error = "building the compact height field failed";
        return nullptr;
    }
    rcFreeHeightField(im.solid);
    im.solid = nullptr;
    for (const NavGeometry::Solid& solid : geometry.solids) ClearInside(*im.compact, solid);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *im.compact) || !rcBuildDistanceField(&ctx, *im.compact) ||
        !rcBuildRegions(&ctx, *im.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "building the walkable regions failed";
        return nullptr;
    }
    im.contours = rcAllocContourSet();
    if (!im.contours || !rcBuildContours(&ctx, *im.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *im.contours)) {
        error = "building the contours failed";
        return nullptr;
    }
    im.polyMesh = rcAllocPolyMesh();
    if (!im.polyMesh || !rcBuildPolyMesh(&ctx, *im.contours, cfg.maxVertsPerPoly, *im.polyMesh)) {
        error = "building the polygons failed";
        return nullptr;
    }
    im.detail = rcAllocPolyMeshDetail();
    if (!im.detail || !rcBuildPolyMeshDetail(&ctx, *im.polyMesh, *im.compact, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *im.detail)) {
        error = "building the detail mesh failed";
        return nullptr;
    }
    rcPolyMesh& pm = *im.polyMesh;
    if (pm.npolys == 0) {
        error = "nothing in the scene is walkable";
        return nullptr;
    }
    if (pm.nverts >= 0xffff) {
        error = "the mesh has too many vertices for one tile";
        return nullptr;
    }
    // Polygon flags start at 0 and the query filter rejects 0: mark every walkable polygon.
    for (int i = 0; i < pm.npolys; ++i) pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = im.detail->meshes;
    params.detailVerts = im.detail->verts;
    params.detailVertsCount = im.detail->nverts;
    params.detailTris = im.detail->tris;
    params.detailTriCount = im.detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "creating the Detour data failed";
        return nullptr;
    }
    auto mesh = std::make_unique<Mesh>();
    mesh->navMesh = dtAllocNavMesh();
    if (!mesh->navMesh || dtStatusFailed(mesh->navMesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // a tile that failed to load is not taken over
        error = "initialising the Detour mesh failed";
        return nullptr;
    }
    mesh->query = dtAllocNavMeshQuery();
    if (!mesh->query || dtStatusFailed(mesh->query->init(mesh->navMesh, 4096))) {
        error = "initialising the mesh query failed";
        return nullptr;
    }
    mesh->filter.setIncludeFlags(kWalkFlag);
    mesh->filter.setExcludeFlags(0);
    mesh->polygons = pm.npolys;
    mesh->floor.Build(verts, tris, s.maxSlope);
    return mesh;
}

}  // namespace engine::nav
