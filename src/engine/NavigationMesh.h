#pragma once
// Inside the navigation service: the built Detour mesh, the exact floor heights under it, and the
// service's state. Only the navigation sources include this (it needs the Recast/Detour headers).

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Navigation.h"

namespace engine::nav {

// The walkable source triangles, binned on a coarse grid, to put agents exactly on the floor
// (the mesh itself is only as precise as its voxels).
class FloorHeights {
public:
    void Build(const std::vector<float>& verts, const std::vector<int>& tris, float maxSlopeDegrees);
    // The highest walkable triangle under (x, z) with a height in [low, high].
    std::optional<float> HeightAt(float x, float z, float low, float high) const;

private:
    struct Tri {
        float ax, ay, az, bx, by, bz, cx, cy, cz;
    };
    std::vector<Tri> tris_;
    std::vector<std::vector<int>> cells_;
    float minX_ = 0, minZ_ = 0, cell_ = 1;
    int cols_ = 0, rows_ = 0;
};

// A built mesh with its query object. Owns the Detour memory. The mesh is cut into square
// tiles on a grid fixed by the first build, so that a change in one place rebuilds only the
// tiles around it.
struct Mesh {
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    dtNavMesh* navMesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    FloorHeights floor;
    int polygons = 0;

    // The grid: the whole voxel box, the cell sizes, the tiles' side in cells and the voxels of
    // border each tile is built with, the number of tiles across and along, and each tile's
    // polygon count.
    NavBuildSettings settings;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    float cs = 0.1f, ch = 0.05f;
    int tileCells = 0, border = 0, tilesX = 0, tilesZ = 0;
    std::vector<int> tilePolygons;
    // What the mesh was built from: the solid boxes, and whether there was geometry besides them
    // (which a change can only be found in by building everything).
    std::vector<NavGeometry::Solid> solids;
    bool loose = false;
    // Tiles rebuilt by the last update (all of them after a whole build).
    int lastTilesBuilt = 0;
};

inline constexpr unsigned short kWalkFlag = 1;

inline constexpr float kArrivalDistance = 0.05f;              // closer than this to the goal counts as there
inline constexpr float kSnapExtents[3] = {2.0f, 3.0f, 2.0f};  // search box for putting points on the mesh
inline constexpr float kFloorWindow = 0.25f;                  // the mesh is within this of the true floor
inline constexpr int kMaxPathPolys = 512;
inline constexpr int kMaxCorners = 32;
inline constexpr float kMaxSubstep = 1.0f / 30.0f;  // the crowd's steering is unstable in long steps
inline constexpr int kInitialCrowd = 64;
inline constexpr float kCrowdMaxRadius = 1.0f;
inline constexpr int kPriorityBands = 4;

inline void ToArray(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vector3 FromArray(const float* p) {
    return {p[0], p[1], p[2]};
}
inline float Distance2D(const float* a, Vector3 b) {
    float dx = a[0] - b.x, dz = a[2] - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
// 0 (most important) .. 99 folds into a few avoidance bands.
inline int PriorityBand(int priority) {
    return std::clamp(priority, 0, 99) * kPriorityBands / 100;
}
// Whether an agent steers round others this step: not on the last stretch to its goal (walked
// straight in), nor when the crowd's last step found nobody in its neighbourhood (it has no one
// to avoid, and its path already keeps its radius off the walls).
inline bool Avoids(bool finalApproach, bool alone) {
    return !finalApproach && !alone;
}
// The crowd's avoidance styles, one per priority band: less important agents weigh their own
// course less against getting out of the way.
void SetAvoidanceStyles(dtCrowd& crowd);

// "(x, y, z)" for log lines.
std::string Describe(Vector3 p);

// Builds a tiled mesh from world-space triangles; null (with why in error) when nothing is walkable.
std::unique_ptr<Mesh> BuildMesh(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);
// Brings a built mesh up to date with new geometry by rebuilding only the tiles under the solid
// boxes that appeared or went (a box that moved is both). False, the mesh untouched, when that
// cannot be done (other settings, a different extent, geometry other than boxes): then build it
// whole. True with nothing rebuilt when nothing changed.
bool UpdateMesh(Mesh& mesh, const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);

}  // namespace engine::nav

namespace engine {
// The service's state: the mesh, the crowd and the agents that have joined.
struct NavigationService::Impl {
    NavGeometrySource source;
    NavBuildSettings settings;
    std::unique_ptr<nav::Mesh> mesh;
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    int placed = 0;     // agents in the crowd
    bool dirty = true;  // a build is due before the next use
    std::string lastError = "it has not been built";
    std::vector<NavMeshAgent*> agents;  // enabled agents on active objects

    ~Impl();

    // ---- The mesh and the crowd (NavigationService.cpp) ----

    // Builds the mesh from the current geometry: whole, or when a mesh stands only the tiles
    // where the geometry changed.
    bool Build(bool whole);
    void EnsureMesh();
    // Where each agent stands now, to put it back into a new crowd.
    std::vector<std::pair<NavMeshAgent*, Vector3>> SavePositions();
    void DropCrowd();
    void MakeCrowd(int capacity, const std::vector<std::pair<NavMeshAgent*, Vector3>>& saved);
    // A fresh crowd (more room) for the agents there are.
    void GrowCrowd();
    // Picks up a placed agent's walk again after the crowd was remade.
    void Resume(NavMeshAgent& agent);

    // ---- Agents in the crowd (NavigationCrowd.cpp) ----

    dtCrowdAgentParams ParamsOf(NavMeshAgent& agent);
    // The mesh point nearest p within the snapping box.
    bool Nearest(Vector3 p, dtPolyRef& ref, float* nearest, bool* over = nullptr);
    // Puts the agent into the crowd at the mesh point nearest pos; false (logged once) when none.
    bool Place(NavMeshAgent& agent, Vector3 pos);
    void TryPlace(NavMeshAgent& agent);
    void Unplace(NavMeshAgent& agent);
    void LogOffMesh(NavMeshAgent& agent, const std::string& why);
    // A standing agent is parked: the crowd still steers others around it but neither steers nor
    // pushes it, so an agent that arrived keeps its exact place.
    void Park(NavMeshAgent& agent, dtPolyRef ref, const float* pos);
    void ParkHere(NavMeshAgent& agent);
    // Snaps a destination onto the mesh; false (logged once per destination) when it is too far off.
    bool Project(NavMeshAgent& agent, Vector3 destination);
    // Plans the path to the projected destination at once and hands it to the crowd.
    bool StartPath(NavMeshAgent& agent);
    // The true floor height under a mesh point.
    float FloorY(float x, float z, float meshY) const;
    // Writes the agent's place into its object (and turns it towards its walk).
    void MoveObject(NavMeshAgent& agent, Vector3 p, float dt, bool turn);
    // Turns the object towards a horizontal direction at the agent's angular speed.
    void Turn(NavMeshAgent& agent, Vector3 dir, float dt);
    void Arrive(NavMeshAgent& agent);
    // Before the step: placement, moves made by game code, parameter and isStopped changes.
    void Sync(NavMeshAgent& agent);
    // Whether the agent steers round others in the coming step.
    void ChooseAvoidance(NavMeshAgent& agent);
    // After a step: arrivals and ends of partial paths.
    void CheckArrivals();
    // One frame of movement.
    void Step(float dt);

    // Within this of the goal an agent walks straight in.
    static float FinalApproach(const NavMeshAgent& agent) { return std::max(0.6f, 2.0f * agent.radius); }
};
}  // namespace engine
