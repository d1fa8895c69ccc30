#pragma once
// Navigation: a walkable mesh built from the scene's static geometry, and agents that walk it.
//
// The mesh is built when a scene loads (or when the first agent needs it) and again after
// NavMesh::Rebuild(). Agents are moved once per frame, in scaled time, after the physics
// steps; they steer around each other. An agent that reaches its destination is placed on
// the destination's x and z exactly (bit for bit), so arrival can be tested by equality.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// The answer of a mesh query.
struct NavMeshHit {
    Vector3 position;  // the point found on the mesh
    Vector3 normal{0, 1, 0};
    float distance = 0.0f;  // from the query point
    bool hit = false;
};

// Walks its object over the navigation mesh towards a destination, keeping it on the floor.
// Moving the object's Transform from game code moves the agent there too (a walk goes on from
// the new place). Disabling the agent, or deactivating its object, takes it off the mesh and
// drops its walk; it stands still until it is enabled and given a destination again.
class NavMeshAgent final : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // Read every frame; changes apply on the next movement step.
    float speed = 3.5f;             // top speed, m/s
    float acceleration = 8.0f;      // m/s²
    float angularSpeed = 120.0f;    // turning, degrees/s (with updateRotation)
    float stoppingDistance = 0.0f;  // arrival radius when above the built-in 0.05 m (it then
                                    // still lands exactly on the destination)
    float radius = 0.3f;
    float height = 1.8f;
    int avoidancePriority = 50;  // 0 most important .. 99 least: the less important give way
    bool updateRotation = true;  // turn the object to face where it walks
    bool isStopped = false;      // holds the agent in place; it resumes its path when cleared

    // Plans a path to target (snapped to the nearest mesh point when off the mesh) at once.
    // False, logged, when the agent is not on a mesh or no mesh point is near the target.
    // Setting the same destination again while walking to it or standing on it changes nothing.
    bool SetDestination(Vector3 target);
    // The destination last set (the object's position when none is set).
    Vector3 destination() const;
    // Zero while standing, stopped or disabled.
    Vector3 velocity() const;
    // True while the agent has a destination it has not reached (stopped included).
    bool hasPath() const;
    // Paths are planned inside SetDestination, so this is only true while the crowd replans.
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    // Along the path to the destination; 0 once arrived or without a path.
    float remainingDistance() const;
    // Moves the agent to the mesh point nearest position at once (position itself when it is on
    // the mesh) and drops its path.
    bool Warp(Vector3 position);
    // Drops the path; the agent stands where it is.
    void ResetPath();
    // True while the agent is placed on a navigation mesh.
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationService;
    struct State;  // the engine's bookkeeping, opaque to game code
    std::unique_ptr<State> state_;
};

// A walk planned over the mesh: its turning points from start to end, and whether it reaches
// the end's mesh point (PathComplete) or stops short of it (PathPartial).
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners;
};

namespace NavMesh {
inline constexpr int AllAreas = -1;
// The mesh point nearest source within maxDistance; false (hit.hit false) when there is none.
// The mesh has a single walkable area, so every mask matches it.
bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
// Rebuilds the mesh from the scene's current static geometry (after furniture is placed), before
// the next agent movement or query. Agents stay where they are and keep their destinations.
void Rebuild();
// Plans a walk from source to target, both put on the mesh point nearest them (as agents and
// their destinations are). False, with the path invalid, when either has no mesh point near it;
// otherwise true, the path complete or partial. Builds a mesh that is due first.
bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);
}  // namespace NavMesh

}  // namespace engine
