#pragma once
// The navigation service: builds a Recast mesh from the scene's static geometry and moves the
// NavMeshAgents through a DetourCrowd once per frame (AfterPhysics, scaled time).
//
// Detour types stay in the sources; this header is read by tests and benchmarks too.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "platform/navigation.h"

namespace engine {

// What the mesh is built from, in world space.
struct NavGeometry {
    // A closed box: Recast sees surfaces only, so without this the floor inside a tall shelf
    // would come out as a walkable island.
    struct Solid {
        Vector3 center;
        Vector3 halfSize;
        Quaternion rotation;
    };
    std::vector<float> verts;  // x, y, z per vertex
    std::vector<int> tris;     // three vertex indices per triangle
    std::vector<Solid> solids;

    // Adds a box's 12 triangles (outward facing) and its solid inside.
    void AddBox(Vector3 center, Vector3 halfSize, Quaternion rotation = {});
};

using NavGeometrySource = std::function<void(NavGeometry& geometry)>;

// How the mesh is cut, sized for people in a small store.
struct NavBuildSettings {
    float cellSize = 0.1f;     // horizontal voxel, m
    float cellHeight = 0.05f;  // vertical voxel, m
    float agentRadius = 0.3f;  // walls and shelves keep this clearance
    float agentHeight = 1.8f;
    float agentClimb = 0.3f;  // steps up to this height are walkable
    float maxSlope = 45.0f;   // degrees
    // The mesh is built in square tiles of this many cells a side (3.2 m with 0.1 m cells):
    // moving a piece rebuilds only the tiles it left and entered.
    int tileCells = 32;

    bool operator==(const NavBuildSettings&) const = default;
};

// Where an agent is in its walk.
enum class NavAgentPhase : uint8_t {
    Idle,         // no destination
    Walking,      // on its way (possibly held by isStopped)
    Arrived,      // standing exactly on its destination's x and z
    Unreachable,  // stands at the end of a partial path
};

// The engine's bookkeeping for one agent.
struct NavMeshAgent::State {
    int crowdIndex = -1;  // slot in the crowd, -1 when not placed on the mesh
    NavAgentPhase phase = NavAgentPhase::Idle;
    bool hasDestination = false;
    Vector3 destination{};  // as the game set it
    Vector3 target{};       // the destination snapped onto the mesh
    uint64_t targetRef = 0;
    bool partial = false;
    bool parked = true;           // standing: the crowd avoids it but does not move it
    bool stoppedApplied = false;  // the isStopped value the crowd has been told
    bool finalApproach = false;   // near the goal: walks straight in, without avoidance
    bool walkedLastStep = false;  // its neighbours were looked for in the crowd's last step
    Vector3 velocity{};
    Vector3 lastSeen{};  // the object's position after the last sync
    // The way the object was last turned to face (a horizontal unit vector), the rotation it was
    // given then, and whether it faced that way fully.
    Vector3 facing{};
    Quaternion facedRotation{};
    bool faced = false;
    // Parameters last handed to the crowd.
    float appliedSpeed = -1, appliedAcceleration = -1, appliedRadius = -1, appliedHeight = -1;
    int appliedPriority = -1;
    // Each complaint is logged once.
    bool loggedOffMesh = false;
    bool loggedInactive = false;
    bool hasLoggedTarget = false;
    Vector3 loggedTarget{};
};

class NavigationService final : public EngineService {
public:
    NavigationService();
    ~NavigationService() override;

    // The service of the current world, or null.
    static NavigationService* Current();

    // Replaces the default geometry (every static box collider); an empty function restores it.
    void SetGeometrySource(NavGeometrySource source);
    // Used from the next build on.
    void SetBuildSettings(const NavBuildSettings& settings);
    const NavBuildSettings& buildSettings() const;
    // The mesh is rebuilt before the next agent movement or query.
    void RequestRebuild();
    // Builds now, whole, from the current geometry and re-places every agent; false when nothing
    // is walkable. A requested rebuild instead builds only the tiles where solid boxes moved,
    // came or went (the whole mesh when the scene's extent or other geometry changed).
    bool Build();
    bool hasMesh() const;
    int polygonCount() const;
    // Tiles the last build made: all of them after a whole build, the changed ones after a rebuild.
    int tilesBuiltLast() const;
    // Agents currently placed in the crowd.
    int crowdAgentCount() const;

    // Called by NavMeshAgent and NavMesh.
    void Join(NavMeshAgent& agent);
    void Leave(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, Vector3 target);
    bool Warp(NavMeshAgent& agent, Vector3 position);
    void ResetPath(NavMeshAgent& agent);
    float RemainingDistance(const NavMeshAgent& agent);
    bool PathPending(const NavMeshAgent& agent) const;
    bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
    bool CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path);

    void AfterPhysics(float dt) override;
    void OnSceneLoaded() override;
    void OnComponentDestroyed(Component& component) override;

private:
    static NavMeshAgent::State& StateOf(const NavMeshAgent& agent) { return *agent.state_; }
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The default geometry: every enabled, non-trigger box collider on an active object that no
// dynamic body moves and no agent carries.
void GatherStaticBoxColliders(NavGeometry& geometry);

}  // namespace engine
