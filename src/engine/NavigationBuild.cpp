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
    // Recast forwards messages to doLog only while logging is enabled, which the true does.
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        // The length is clamped because a negative one, cast to size_t, would ask for an enormous
        // string.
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
    // Recast's free functions accept null, so this works after a return at any stage of the build.
    // A pointer freed earlier by hand must be set to null, or it would be freed twice.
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
    // The y of the normalized cross product of two edges. A flat triangle (0,0,0), (0,0,1),
    // (1,0,0) gives 1, the reverse winding gives -1, and a triangle without area gives 0, so it
    // fails the slope test in FloorHeights::Build.
    float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return len > 0 ? n[1] / len : 0.0f;
}

constexpr int kMaxGridCells = 4096;  // per side; a larger scene gets coarser cells

// Makes the floor inside a closed box unwalkable; its top (and anything above it) stays.
void ClearInside(rcCompactHeightfield& chf, const NavGeometry::Solid& solid) {
    // Points are turned into the box's own frame, where being inside is a plain range check on
    // each axis however the box is rotated.
    const Quaternion toLocal = solid.rotation.Inverse();
    const Vector3 h = solid.halfSize;
    // The world box around the solid bounds the columns to visit.
    float reach = Vector3{h.x, h.y, h.z}.magnitude();
    // The half diagonal reaches every corner at any rotation: half sizes 0.5, 1 and 0.2 give about
    // 1.14 m. This visits some columns outside the box, which the test on each span sorts out, and
    // the clamping keeps the indices on the grid.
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
                // The point tested is the centre of the column at the height of the span's floor.
                Vector3 p{chf.bmin[0] + (static_cast<float>(x) + 0.5f) * chf.cs,
                          chf.bmin[1] + static_cast<float>(chf.spans[i].y) * chf.ch,
                          chf.bmin[2] + (static_cast<float>(z) + 0.5f) * chf.cs};
                Vector3 local = toLocal * (p - solid.center);
                // The lower limit lies one cell below the box, so the floor it stands on is
                // blocked too. For a box 2 m high with 0.05 m cells, local heights between -1.05
                // and 0.9 are cleared, while the top at 1.0 stays walkable.
                if (std::fabs(local.x) < h.x && std::fabs(local.z) < h.z && local.y > -h.y - chf.ch &&
                    local.y < h.y - topMargin)
                    chf.areas[i] = RC_NULL_AREA;
            }
        }
    }
}

}  // namespace

Mesh::~Mesh() {
    // The query keeps a pointer to the mesh, so it goes first. Either may be null when a build
    // stopped half-way; Detour's free functions accept that.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(navMesh);
}

// ---- Floor heights ----

void FloorHeights::Build(const std::vector<float>& verts, const std::vector<int>& tris, float maxSlopeDegrees) {
    // Starts afresh on every call: keeps the triangles flat enough to stand on and files them in a
    // grid over x and z, so that HeightAt has to look through one cell only.
    tris_.clear();
    cells_.clear();
    // A slope limit becomes a lower limit on the normal's y: 45 degrees gives about 0.707. Walls,
    // ceilings and steeper ramps fall at or below it and are skipped.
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
    // The grid stays empty here, which HeightAt takes as having no floor anywhere.
    if (tris_.empty()) return;
    minX_ = minX;
    minZ_ = minZ;
    // Cells are at least 1 m and grow with the scene to bound the grid: 40 m across gives 41
    // columns of 1 m, 256 m gives 129 columns of 2 m. The extra column and row hold points lying
    // exactly on the far edge.
    cell_ = std::max({1.0f, (maxX - minX) / 128.0f, (maxZ - minZ) / 128.0f});
    cols_ = static_cast<int>((maxX - minX) / cell_) + 1;
    rows_ = static_cast<int>((maxZ - minZ) / cell_) + 1;
    cells_.resize(static_cast<size_t>(cols_) * static_cast<size_t>(rows_));
    for (size_t t = 0; t < tris_.size(); ++t) {
        const Tri& tr = tris_[t];
        // A triangle is listed in every cell its bounding box touches, even cells it does not
        // cross. HeightAt makes the exact test.
        int x0 = static_cast<int>((std::min({tr.ax, tr.bx, tr.cx}) - minX_) / cell_);
        int x1 = static_cast<int>((std::max({tr.ax, tr.bx, tr.cx}) - minX_) / cell_);
        int z0 = static_cast<int>((std::min({tr.az, tr.bz, tr.cz}) - minZ_) / cell_);
        int z1 = static_cast<int>((std::max({tr.az, tr.bz, tr.cz}) - minZ_) / cell_);
        for (int z = std::max(0, z0); z <= std::min(rows_ - 1, z1); ++z)
            for (int x = std::max(0, x0); x <= std::min(cols_ - 1, x1); ++x)
                cells_[static_cast<size_t>(z) * cols_ + x].push_back(static_cast<int>(t));
    }
}

// Finds the highest floor at (x, z) whose height lies from low to high, both included. The range
// lets a caller choose between floors stacked above each other; nothing in range gives nullopt.
std::optional<float> FloorHeights::HeightAt(float x, float z, float low, float high) const {
    if (cells_.empty()) return std::nullopt;
    // Rounded down rather than truncated, because -0.3 cells would truncate to 0 and put a point
    // outside the grid into its first cell.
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
        // Twice the triangle's signed area seen from above. Near zero it is edge-on, and the
        // divisions below would blow up.
        float den = v0x * v1z - v1x * v0z;
        if (std::fabs(den) < 1e-12f) continue;
        float u = (v2x * v1z - v1x * v2z) / den;
        float v = (v0x * v2z - v2x * v0z) / den;
        if (u < -kEdge || v < -kEdge || u + v > 1 + kEdge) continue;
        // The height is blended from the corners by u and v: corner heights 0, 1 and 0 with u =
        // 0.25 give 0.25.
        float y = tr.ay + u * (tr.by - tr.ay) + v * (tr.cy - tr.ay);
        if (y < low || y > high) continue;
        if (!best || y > *best) best = y;
    }
    return best;
}

// ---- The build ----

namespace {

constexpr int kMaxTiles = 4096;  // tiles of the grid; a larger scene gets larger tiles
constexpr int kRefBits = 22;     // a polygon reference's bits for the tile and the polygon in it

// This and Log2 both round up: 100 tiles become 128, which needs 7 bits. Values of 1 or less give
// 1 here and 0 there.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
int Log2(int v) {
    int r = 0;
    while ((1 << r) < v) ++r;
    return r;
}

// The world box (x, z) a solid covers.
void SolidBounds(const NavGeometry::Solid& s, float* lo, float* hi) {
    const Vector3 h = s.halfSize;
    // These are the rotated half edges. Adding the absolute values of their x (or z) parts gives
    // the exact half extent: half sizes x = 1 and z = 0.5 turned 90 degrees about y cover 0.5 in x
    // and 1 in z. Index 1 of lo and hi holds z, not y.
    const Vector3 ax = s.rotation * Vector3{h.x, 0, 0}, ay = s.rotation * Vector3{0, h.y, 0},
                  az = s.rotation * Vector3{0, 0, h.z};
    const float ex = std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x);
    const float ez = std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z);
    lo[0] = s.center.x - ex;
    hi[0] = s.center.x + ex;
    lo[1] = s.center.z - ez;
    hi[1] = s.center.z + ez;
}

// The Recast settings of every tile, from the build settings and the grid.
rcConfig TileConfig(const Mesh& m) {
    const NavBuildSettings& s = m.settings;
    rcConfig cfg{};
    cfg.cs = m.cs;
    cfg.ch = m.ch;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so rounding never lets an agent through a
    // tighter place than asked. With 0.05 m cells a height of 1.83 m becomes 37 cells and a climb
    // of 0.33 m becomes 6.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxSimplificationError = 1.3f;
    // Six is also Detour's own limit per polygon; a larger value makes the creation of the tile
    // data fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.minRegionArea = 8 * 8;  // drop islands smaller than ~0.6 m² (tops of shelves)
    cfg.mergeRegionArea = 20 * 20;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.tileSize = m.tileCells;
    cfg.borderSize = m.border;
    // The grid holds the tile plus its border on both sides: 32 cells with a border of 6 make 44.
    cfg.width = m.tileCells + 2 * m.border;
    cfg.height = m.tileCells + 2 * m.border;
    return cfg;
}

// Builds tile (tx, tz): its Detour data (null when nothing in it is walkable) and polygon count.
bool BuildTile(const Mesh& m, const NavGeometry& geometry, const std::vector<float>& triBounds, int tx, int tz,
               unsigned char*& data, int& dataSize, int& polygons, std::string& error) {
    // Cleared first, because the early returns of true below mean an empty tile, which the caller
    // recognises by null data. On success the caller owns the data until Detour takes it over.
    data = nullptr;
    dataSize = 0;
    polygons = 0;
    rcConfig cfg = TileConfig(m);
    const float tileWorld = static_cast<float>(m.tileCells) * m.cs;
    const float pad = static_cast<float>(m.border) * m.cs;
    // The tile's box grows by the border, so neighbouring tiles see the same geometry near their
    // seam and their edges meet. With 3.2 m tiles and a 0.6 m border, tile 1 reads from 2.6 m to
    // 7.0 m past the mesh's corner. In y it spans the whole scene.
    cfg.bmin[0] = m.bmin[0] + static_cast<float>(tx) * tileWorld - pad;
    cfg.bmin[1] = m.bmin[1];
    cfg.bmin[2] = m.bmin[2] + static_cast<float>(tz) * tileWorld - pad;
    cfg.bmax[0] = m.bmin[0] + static_cast<float>(tx + 1) * tileWorld + pad;
    cfg.bmax[1] = m.bmax[1];
    cfg.bmax[2] = m.bmin[2] + static_cast<float>(tz + 1) * tileWorld + pad;

    // Only the triangles over this tile and its border.
    std::vector<int> tris;
    const size_t ntris = geometry.tris.size() / 3;
    for (size_t t = 0; t < ntris; ++t) {
        const float* b = &triBounds[t * 4];
        // A triangle that merely touches the padded box is kept. The entries are min x, min z, max
        // x and max z, so indices 1 and 3 are compared with z.
        if (b[0] > cfg.bmax[0] || b[2] < cfg.bmin[0] || b[1] > cfg.bmax[2] || b[3] < cfg.bmin[2]) continue;
        tris.insert(tris.end(), {geometry.tris[t * 3], geometry.tris[t * 3 + 1], geometry.tris[t * 3 + 2]});
    }
    if (tris.empty()) return true;
    const int nverts = static_cast<int>(geometry.verts.size() / 3);
    const int count = static_cast<int>(tris.size() / 3);

    BuildContext ctx;
    Intermediates im;
    im.solid = rcAllocHeightfield();
    if (!im.solid || !rcCreateHeightfield(&ctx, *im.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return false;
    }
    // Zero is Recast's unwalkable area; the call below marks only the triangles within the slope
    // limit. The steep ones are still rasterized, as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(count), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.verts.data(), nverts, tris.data(), count,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, geometry.verts.data(), nverts, tris.data(), areas.data(), count, *im.solid,
                              cfg.walkableClimb)) {
        error = "rasterising the geometry failed";
        return false;
    }
    // The order matters: this filter can make low obstacles walkable again, and the next two then
    // remove ledges and places without headroom from that result.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *im.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *im.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *im.solid);

    im.compact = rcAllocCompactHeightfield();
    if (!im.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *im.solid, *im.compact)) {
        error = "building the compact height field failed";
        return false;
    }
    // No longer needed once the compact field exists, so its memory is released before the later
    // stages. The null keeps Intermediates from freeing it again.
    rcFreeHeightField(im.solid);
    im.solid = nullptr;
    // Boxes are hollowed out before the erosion and the regions below, so the floor inside them
    // never grows into a region or a polygon.
    for (const NavGeometry::Solid& solid : geometry.solids) {
        float lo[2], hi[2];
        SolidBounds(solid, lo, hi);
        if (lo[0] > cfg.bmax[0] || hi[0] < cfg.bmin[0] || lo[1] > cfg.bmax[2] || hi[1] < cfg.bmin[2]) continue;
        ClearInside(*im.compact, solid);
    }
    // Each step works on the result of the one before: erosion takes the agent's radius off the
    // walkable edges, the distance field measures what is left, and the regions are grown from
    // that field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *im.compact) || !rcBuildDistanceField(&ctx, *im.compact) ||
        !rcBuildRegions(&ctx, *im.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "building the walkable regions failed";
        return false;
    }
    im.contours = rcAllocContourSet();
    if (!im.contours || !rcBuildContours(&ctx, *im.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *im.contours)) {
        error = "building the contours failed";
        return false;
    }
    // Geometry without walkable floor, such as a tile with only walls, is an empty tile and not an
    // error.
    if (im.contours->nconts == 0) return true;
    im.polyMesh = rcAllocPolyMesh();
    if (!im.polyMesh || !rcBuildPolyMesh(&ctx, *im.contours, cfg.maxVertsPerPoly, *im.polyMesh)) {
        error = "building the polygons failed";
        return false;
    }
    im.detail = rcAllocPolyMeshDetail();
    if (!im.detail || !rcBuildPolyMeshDetail(&ctx, *im.polyMesh, *im.compact, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *im.detail)) {
        error = "building the detail mesh failed";
        return false;
    }
    rcPolyMesh& pm = *im.polyMesh;
    if (pm.npolys == 0) return true;
    // Detour stores vertex indices in 16 bits and does not accept this many vertices in one tile.
    if (pm.nverts >= 0xffff) {
        error = "a tile of the mesh has too many vertices";
        return false;
    }
    // Polygon flags start at 0 and the query filter rejects 0: mark every walkable polygon.
    for (int i = 0; i < pm.npolys; ++i) pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    // Fields not set below, such as those for off-mesh connections, must read as zero or null.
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
    // Detour wants these three in metres, not in the cell counts of the Recast settings.
    params.walkableHeight = m.settings.agentHeight;
    params.walkableRadius = m.settings.agentRadius;
    params.walkableClimb = m.settings.agentClimb;
    // Detour's tile y is our z. ReplaceTile looks the tile up by the same pair and layer 0.
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // The polygon mesh's bounds are those of the tile without its border, unlike cfg's. Using
    // cfg's would misplace the tile.
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "creating the Detour data failed";
        return false;
    }
    polygons = pm.npolys;
    return true;
}

// Each triangle's box in x and z: min x, min z, max x, max z.
std::vector<float> TriangleBounds(const NavGeometry& geometry) {
    // Worked out once per build, so that each tile picks its triangles by comparing four numbers.
    // Indices are not checked here: UsableGeometry must have passed first.
    const size_t ntris = geometry.tris.size() / 3;
    std::vector<float> out(ntris * 4);
    for (size_t t = 0; t < ntris; ++t) {
        float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        float hi[2] = {-lo[0], -lo[1]};
        for (int k = 0; k < 3; ++k) {
            const float* v = &geometry.verts[static_cast<size_t>(geometry.tris[t * 3 + k]) * 3];
            lo[0] = std::min(lo[0], v[0]);
            hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[1] = std::max(hi[1], v[2]);
        }
        out[t * 4] = lo[0];
        out[t * 4 + 1] = lo[1];
        out[t * 4 + 2] = hi[0];
        out[t * 4 + 3] = hi[1];
    }
    return out;
}

// Replaces tile (tx, tz) of the mesh by a new build of it.
bool ReplaceTile(Mesh& m, const NavGeometry& geometry, const std::vector<float>& triBounds, int tx, int tz,
                 std::string& error) {
    unsigned char* data = nullptr;
    int size = 0, polygons = 0;
    // The new tile is built before the old one is touched, so a failed build leaves the old tile
    // in place.
    if (!BuildTile(m, geometry, triBounds, tx, tz, data, size, polygons, error)) return false;
    // Detour refuses to add a tile where one already stands. Removing it also frees its data,
    // since it was added with DT_TILE_FREE_DATA.
    if (dtTileRef old = m.navMesh->getTileRefAt(tx, tz, 0)) m.navMesh->removeTile(old, nullptr, nullptr);
    int& count = m.tilePolygons[static_cast<size_t>(tz * m.tilesX + tx)];
    // The total is kept by difference: the old tile's polygons come off here and the new ones are
    // added once the tile is in, so an empty tile counts 0.
    m.polygons -= count;
    count = 0;
    if (!data) return true;
    if (dtStatusFailed(m.navMesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);  // a tile that failed to load is not taken over
        error = "adding a tile to the Detour mesh failed";
        return false;
    }
    count = polygons;
    m.polygons += polygons;
    return true;
}

// The geometry's checks shared by both builds; false with why in error.
bool UsableGeometry(const NavGeometry& geometry, std::string& error) {
    if (geometry.verts.size() % 3 != 0 || geometry.tris.size() % 3 != 0) {
        error = "the geometry's vertex or index count is not a multiple of 3";
        return false;
    }
    const int nverts = static_cast<int>(geometry.verts.size() / 3);
    if (geometry.tris.empty()) {
        error = "no static geometry to build it from";
        return false;
    }
    // Later code uses the indices to read the vertex array directly, so one bad index would read
    // outside it.
    for (int index : geometry.tris)
        if (index < 0 || index >= nverts) {
            error = "a triangle refers to vertex " + std::to_string(index) + " of " + std::to_string(nverts);
            return false;
        }
    return true;
}

bool Loose(const NavGeometry& geometry) {
    // A box brings 12 triangles, or 36 indices, so two boxes alone make 72. Any other count means
    // there are triangles no solid accounts for, and UpdateMesh, which compares solids only, could
    // not see them change.
    return geometry.tris.size() != geometry.solids.size() * 36;
}

bool SameSolid(const NavGeometry::Solid& a, const NavGeometry::Solid& b) {
    return a.center == b.center && a.halfSize == b.halfSize && a.rotation.x == b.rotation.x &&
           a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z && a.rotation.w == b.rotation.w;
}
// Orders boxes by their ten numbers, compared exactly. Where a box stands in the order means
// nothing; it only lets two sorted lists be walked side by side.
bool SolidBefore(const NavGeometry::Solid& a, const NavGeometry::Solid& b) {
    const float ka[10] = {a.center.x,   a.center.y,   a.center.z,   a.halfSize.x, a.halfSize.y,
                          a.halfSize.z, a.rotation.x, a.rotation.y, a.rotation.z, a.rotation.w};
    const float kb[10] = {b.center.x,   b.center.y,   b.center.z,   b.halfSize.x, b.halfSize.y,
                          b.halfSize.z, b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w};
    return std::lexicographical_compare(ka, ka + 10, kb, kb + 10);
}

}  // namespace

std::unique_ptr<Mesh> BuildMesh(const NavGeometry& geometry, const NavBuildSettings& s, std::string& error) {
    if (!UsableGeometry(geometry, error)) return nullptr;
    const int nverts = static_cast<int>(geometry.verts.size() / 3);
    auto mesh = std::make_unique<Mesh>();
    Mesh& m = *mesh;
    m.settings = s;
    m.cs = std::max(0.01f, s.cellSize);
    m.ch = std::max(0.01f, s.cellHeight);
    rcCalcBounds(geometry.verts.data(), nverts, m.bmin, m.bmax);
    m.bmax[1] += s.agentHeight;  // room above the highest floor
    // Counted in doubles: the cells of a scene kilometres wide do not fit an int.
    const double span = std::max(double(m.bmax[0]) - m.bmin[0], double(m.bmax[2]) - m.bmin[2]);
    if (!std::isfinite(span) || !std::isfinite(double(m.bmax[1]) - m.bmin[1])) {
        error = "the scene's geometry reaches no finite bounds";
        return nullptr;
    }
    if (const double cells = std::floor(span / m.cs + 0.5); cells > kMaxGridCells) {
        // Keep the voxel grid bounded: a huge scene gets a coarser (still usable) mesh.
        m.cs = static_cast<float>(m.cs * (cells / kMaxGridCells));
        Debug::LogWarning("Navigation mesh build: the scene is " + std::to_string(span) + " m wide; cells grow to " +
                          std::to_string(m.cs) + " m");
    }
    int width = 0, height = 0;
    rcCalcGridSize(m.bmin, m.bmax, m.cs, &width, &height);
    m.tileCells = std::max(16, s.tileCells);
    auto tilesFor = [&](int cells) { return (cells + m.tileCells - 1) / m.tileCells; };
    while (tilesFor(width) * tilesFor(height) > kMaxTiles) m.tileCells *= 2;
    m.tilesX = tilesFor(width);
    m.tilesZ = tilesFor(height);
    m.border = static_cast<int>(std::ceil(s.agentRadius / m.cs)) + 3;
    m.tilePolygons.assign(static_cast<size_t>(m.tilesX * m.tilesZ), 0);
    m.solids = geometry.solids;
    m.loose = Loose(geometry);

    const int tileBits = Log2(NextPow2(m.tilesX * m.tilesZ));
    dtNavMeshParams params{};
    rcVcopy(params.orig, m.bmin);
    params.tileWidth = static_cast<float>(m.tileCells) * m.cs;
    params.tileHeight = params.tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (kRefBits - tileBits);
    m.navMesh = dtAllocNavMesh();
    if (!m.navMesh || dtStatusFailed(m.navMesh->init(&params))) {
        error = "initialising the Detour mesh failed";
        return nullptr;
    }
    const std::vector<float> triBounds = TriangleBounds(geometry);
    for (int tz = 0; tz < m.tilesZ; ++tz)
        for (int tx = 0; tx < m.tilesX; ++tx)
            if (!ReplaceTile(m, geometry, triBounds, tx, tz, error)) return nullptr;
    m.lastTilesBuilt = m.tilesX * m.tilesZ;
    if (m.polygons == 0) {
        error = "nothing in the scene is walkable";
        return nullptr;
    }
    m.query = dtAllocNavMeshQuery();
    if (!m.query || dtStatusFailed(m.query->init(m.navMesh, 4096))) {
        error = "initialising the mesh query failed";
        return nullptr;
    }
    m.filter.setIncludeFlags(kWalkFlag);
    m.filter.setExcludeFlags(0);
    m.floor.Build(geometry.verts, geometry.tris, s.maxSlope);
    return mesh;
}

// Rebuilds only the tiles near boxes that changed, and returns false when that is not possible.
// Different settings, loose triangles or a new extent leave error untouched; unusable geometry or
// a failed tile fills it in.
bool UpdateMesh(Mesh& m, const NavGeometry& geometry, const NavBuildSettings& s, std::string& error) {
    m.lastTilesBuilt = 0;
    if (!(s == m.settings) || m.loose || Loose(geometry) || !UsableGeometry(geometry, error)) return false;
    float bmin[3], bmax[3];
    rcCalcBounds(geometry.verts.data(), static_cast<int>(geometry.verts.size() / 3), bmin, bmax);
    // The same headroom BuildMesh adds; without it the comparison below would not match. The
    // extent must be identical because the tile grid starts at its corner and would shift with it.
    bmax[1] += s.agentHeight;
    for (int i = 0; i < 3; ++i)
        if (bmin[i] != m.bmin[i] || bmax[i] != m.bmax[i]) return false;

    // The boxes that went and the boxes that came.
    std::vector<NavGeometry::Solid> before = m.solids, after = geometry.solids;
    // Sorting makes the order in which the boxes were gathered irrelevant.
    std::sort(before.begin(), before.end(), SolidBefore);
    std::sort(after.begin(), after.end(), SolidBefore);
    std::vector<NavGeometry::Solid> changed;
    size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        // Walks both lists together and collects what is in only one of them. A moved box counts
        // twice, at its old place and its new one, so both get rebuilt: A, B before and A, C after
        // give B and C.
        if (j == after.size() || (i < before.size() && SolidBefore(before[i], after[j]))) {
            changed.push_back(before[i++]);
        } else if (i == before.size() || SolidBefore(after[j], before[i])) {
            changed.push_back(after[j++]);
        } else {
            if (!SameSolid(before[i], after[j])) changed.push_back(after[j]);
            ++i;
            ++j;
        }
    }
    // Nothing moved: the mesh stands as it is and lastTilesBuilt stays 0.
    if (changed.empty()) return true;

    // Every tile whose build reads a changed box: the box grown by a tile's border.
    std::vector<char> dirty(static_cast<size_t>(m.tilesX * m.tilesZ), 0);
    const float tileWorld = static_cast<float>(m.tileCells) * m.cs;
    const float pad = static_cast<float>(m.border) * m.cs;
    for (const auto& solid : changed) {
        float lo[2], hi[2];
        SolidBounds(solid, lo, hi);
        // With 3.2 m tiles and a 0.6 m border, a box from 3.0 m to 3.5 m gives floor(2.4 / 3.2) =
        // 0 and floor(4.1 / 3.2) = 1. Tile 1 alone holds most of it, yet tile 0 reads it too, so
        // both are marked.
        const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - pad - m.bmin[0]) / tileWorld)));
        const int x1 = std::min(m.tilesX - 1, static_cast<int>(std::floor((hi[0] + pad - m.bmin[0]) / tileWorld)));
        const int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - pad - m.bmin[2]) / tileWorld)));
        const int z1 = std::min(m.tilesZ - 1, static_cast<int>(std::floor((hi[1] + pad - m.bmin[2]) / tileWorld)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) dirty[static_cast<size_t>(z * m.tilesX + x)] = 1;
    }
    // Covers all current triangles, since a dirty tile is rebuilt from everything over it and not
    // just from the changed boxes.
    const std::vector<float> triBounds = TriangleBounds(geometry);
    for (int tz = 0; tz < m.tilesZ; ++tz)
        for (int tx = 0; tx < m.tilesX; ++tx) {
            if (!dirty[static_cast<size_t>(tz * m.tilesX + tx)]) continue;
            // A tile that fails is left out (logged); the rest of the mesh stands.
            if (!ReplaceTile(m, geometry, triBounds, tx, tz, error)) return false;
            ++m.lastTilesBuilt;
        }
    // Remembered as the starting point of the next comparison, now that the dirty tiles match it.
    m.solids = geometry.solids;
    // The floor heights have no tiles, so they are rebuilt whole.
    m.floor.Build(geometry.verts, geometry.tris, s.maxSlope);
    return true;
}

}  // namespace engine::nav
