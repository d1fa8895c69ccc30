// Agents in the crowd: placing, parking, planning, and one frame of movement.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourPathQueue.h>

#include <algorithm>
#include <cmath>

#include "engine/NavigationMesh.h"
#include "platform/log.h"

namespace engine {

using namespace nav;

dtCrowdAgentParams NavigationService::Impl::ParamsOf(NavMeshAgent& agent) {
    auto& st = StateOf(agent);
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, agent.radius);
    p.height = std::max(0.1f, agent.height);
    p.maxAcceleration = std::max(0.0f, agent.acceleration);
    p.maxSpeed = std::max(0.0f, agent.speed);
    p.collisionQueryRange = std::max(2.0f, p.radius * 12.0f);
    p.pathOptimizationRange = std::max(5.0f, p.radius * 30.0f);
    p.separationWeight = 0.0f;  // separation would hold agents off goals next to standing ones
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance keeps a radius off the mesh's edges, so a goal by a wall would never be
    // reached: the last stretch is walked straight (collisions still push agents apart).
    if (!st.finalApproach) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(PriorityBand(agent.avoidancePriority));
    p.queryFilterType = 0;
    p.userData = &agent;
    st.appliedSpeed = agent.speed;
    st.appliedAcceleration = agent.acceleration;
    st.appliedRadius = agent.radius;
    st.appliedHeight = agent.height;
    st.appliedPriority = agent.avoidancePriority;
    return p;
}

bool NavigationService::Impl::Nearest(Vector3 p, dtPolyRef& ref, float* nearest, bool* over) {
    float c[3];
    ToArray(p, c);
    ref = 0;
    bool overPoly = false;
    dtStatus status = mesh->query->findNearestPoly(c, kSnapExtents, &mesh->filter, &ref, nearest, &overPoly);
    if (over) *over = overPoly;
    return dtStatusSucceed(status) && ref != 0;
}

// Puts the agent into the crowd at the mesh point nearest pos; false (logged once) when none.
bool NavigationService::Impl::Place(NavMeshAgent& agent, Vector3 pos) {
    auto& st = StateOf(agent);
    if (!mesh || !crowd) {
        LogOffMesh(agent, "there is no navigation mesh (" + lastError + ")");
        return false;
    }
    dtPolyRef ref;
    float nearest[3];
    if (!Nearest(pos, ref, nearest)) {
        LogOffMesh(agent, "no point of the navigation mesh is near " + Describe(pos));
        return false;
    }
    if (placed >= crowdCapacity) {
        GrowCrowd();  // places every joined agent, this one included
        return st.crowdIndex >= 0;
    }
    dtCrowdAgentParams params = ParamsOf(agent);
    int idx = crowd->addAgent(nearest, &params);
    if (idx < 0) {
        LogOffMesh(agent, "the crowd refused it");
        return false;
    }
    ++placed;
    st.crowdIndex = idx;
    st.loggedOffMesh = false;
    st.stoppedApplied = agent.isStopped;
    st.lastSeen = agent.transform().position();
    Park(agent, ref, nearest);
    return true;
}

void NavigationService::Impl::TryPlace(NavMeshAgent& agent) {
    if (StateOf(agent).crowdIndex < 0) Place(agent, agent.transform().position());
}

void NavigationService::Impl::Unplace(NavMeshAgent& agent) {
    auto& st = StateOf(agent);
    if (st.crowdIndex >= 0 && crowd) {
        crowd->removeAgent(st.crowdIndex);
        --placed;
    }
    st.crowdIndex = -1;
    st.parked = true;
    st.velocity = {};
}

void NavigationService::Impl::LogOffMesh(NavMeshAgent& agent, const std::string& why) {
    auto& st = StateOf(agent);
    if (st.loggedOffMesh) return;
    st.loggedOffMesh = true;
    Debug::LogWarning("NavMeshAgent on '" + agent.name() + "' is not on a navigation mesh: " + why);
}

// A standing agent is parked: the crowd still steers others around it but neither steers nor
// pushes it, so an agent that arrived keeps its exact place.
void NavigationService::Impl::Park(NavMeshAgent& agent, dtPolyRef ref, const float* pos) {
    auto& st = StateOf(agent);
    dtCrowdAgent* ag = crowd->getEditableAgent(st.crowdIndex);
    crowd->resetMoveTarget(st.crowdIndex);
    ag->corridor.reset(ref, pos);
    dtVcopy(ag->npos, pos);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    ag->ncorners = 0;
    ag->boundary.reset();
    ag->state = DT_CROWDAGENT_STATE_INVALID;
    st.parked = true;
    st.walkedLastStep = false;
    st.velocity = {};
}

void NavigationService::Impl::ParkHere(NavMeshAgent& agent) {
    auto& st = StateOf(agent);
    if (st.crowdIndex < 0 || st.parked) return;
    const dtCrowdAgent* ag = crowd->getAgent(st.crowdIndex);
    float pos[3];
    dtVcopy(pos, ag->npos);
    Park(agent, ag->corridor.getFirstPoly(), pos);
}

// Snaps a destination onto the mesh; false (logged once per destination) when it is too far off.
bool NavigationService::Impl::Project(NavMeshAgent& agent, Vector3 destination) {
    auto& st = StateOf(agent);
    dtPolyRef ref;
    float nearest[3];
    if (!Nearest(destination, ref, nearest)) {
        if (!st.hasLoggedTarget || !(st.loggedTarget == destination)) {
            st.hasLoggedTarget = true;
            st.loggedTarget = destination;
            Debug::LogWarning("NavMeshAgent on '" + agent.name() + "': destination " + Describe(destination) +
                              " is not near the navigation mesh");
        }
        return false;
    }
    st.target = FromArray(nearest);
    st.targetRef = ref;
    return true;
}

// Plans the path to the projected destination at once and hands it to the crowd.
bool NavigationService::Impl::StartPath(NavMeshAgent& agent) {
    auto& st = StateOf(agent);
    if (agent.isStopped) {
        ParkHere(agent);
        st.stoppedApplied = true;
        return true;
    }
    dtCrowdAgent* ag = crowd->getEditableAgent(st.crowdIndex);
    dtPolyRef startRef = ag->corridor.getFirstPoly();
    float start[3], target[3];
    dtVcopy(start, ag->npos);
    ToArray(st.target, target);
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    dtStatus status = mesh->query->findPath(startRef, static_cast<dtPolyRef>(st.targetRef), start, target,
                                            &mesh->filter, path, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) {
        ParkHere(agent);
        st.phase = NavAgentPhase::Idle;
        return false;
    }
    st.partial = path[count - 1] != static_cast<dtPolyRef>(st.targetRef);
    float end[3];
    dtVcopy(end, target);
    if (st.partial) mesh->query->closestPointOnPoly(path[count - 1], target, end, nullptr);
    // What dtCrowd does when its own path request completes, without the frame of delay.
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->corridor.reset(startRef, start);
    ag->corridor.setCorridor(end, path, count);
    ag->boundary.reset();
    ag->partial = st.partial;
    ag->targetRef = path[count - 1];
    dtVcopy(ag->targetPos, end);
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->topologyOptTime = 0;
    st.parked = false;
    st.stoppedApplied = false;
    return true;
}

float NavigationService::Impl::FloorY(float x, float z, float meshY) const {
    return mesh->floor.HeightAt(x, z, meshY - kFloorWindow, meshY + kFloorWindow).value_or(meshY);
}

void NavigationService::Impl::MoveObject(NavMeshAgent& agent, Vector3 p, float dt, bool turn) {
    Transform& t = agent.transform();
    Vector3 from = t.position();
    t.SetPosition(p);
    auto& st = StateOf(agent);
    st.lastSeen = t.position();
    if (turn && agent.updateRotation) {
        Vector3 dir = st.velocity;
        dir.y = 0;
        if (dir.sqrMagnitude() < 1e-6f) dir = {p.x - from.x, 0, p.z - from.z};
        if (dir.sqrMagnitude() > 1e-8f) Turn(agent, dir, dt);
    }
}

// An agent walking on as it faces (nothing else turned it since) keeps its rotation: the same
// turn worked out again would move it by less than half a degree.
void NavigationService::Impl::Turn(NavMeshAgent& agent, Vector3 dir, float dt) {
    constexpr float kSameFacing = 1.0f - 4e-5f;  // cosine of about half a degree
    Transform& t = agent.transform();
    auto& st = StateOf(agent);
    Vector3 unit = dir.normalized();
    Quaternion now = t.rotation();
    if (st.faced && now == st.facedRotation && Vector3::Dot(unit, st.facing) > kSameFacing) return;
    t.SetRotation(Quaternion::RotateTowards(now, Quaternion::LookRotation(dir), std::max(0.0f, agent.angularSpeed) * dt));
    st.facedRotation = t.rotation();
    st.facing = unit;
    st.faced = Vector3::Dot(t.forward(), unit) > kSameFacing;
}

void NavigationService::Impl::Arrive(NavMeshAgent& agent) {
    auto& st = StateOf(agent);
    float target[3];
    ToArray(st.target, target);
    Park(agent, static_cast<dtPolyRef>(st.targetRef), target);
    st.phase = NavAgentPhase::Arrived;
    // Arrival is tested by exact equality: land on the destination's own x and z.
    Vector3 p{st.destination.x, FloorY(st.destination.x, st.destination.z, st.target.y), st.destination.z};
    MoveObject(agent, p, 0, false);
}

// Before the step: placement, moves made by game code, parameter and isStopped changes.
void NavigationService::Impl::Sync(NavMeshAgent& agent) {
    auto& st = StateOf(agent);
    if (st.crowdIndex < 0) {
        if (!Place(agent, agent.transform().position())) return;
        Resume(agent);  // a walk cut off by a rebuild that left it off the mesh
    }
    Vector3 pos = agent.transform().position();
    if (!(pos == st.lastSeen)) {
        // Someone else moved the object: the agent follows it there.
        dtPolyRef ref;
        float nearest[3];
        if (!Nearest(pos, ref, nearest)) {
            Unplace(agent);
            LogOffMesh(agent, "it was moved to " + Describe(pos));
            return;
        }
        Park(agent, ref, nearest);
        st.lastSeen = pos;
        if (st.phase == NavAgentPhase::Walking)
            StartPath(agent);
        else
            st.phase = NavAgentPhase::Idle;
    }
    bool nearGoal = st.phase == NavAgentPhase::Walking && !st.parked &&
                    Distance2D(crowd->getAgent(st.crowdIndex)->npos, st.target) < FinalApproach(agent);
    if (nearGoal != st.finalApproach) {
        st.finalApproach = nearGoal;
        st.appliedSpeed = -1;  // hand the changed flags over below
    }
    if (agent.speed != st.appliedSpeed || agent.acceleration != st.appliedAcceleration ||
        agent.radius != st.appliedRadius || agent.height != st.appliedHeight ||
        agent.avoidancePriority != st.appliedPriority) {
        dtCrowdAgentParams params = ParamsOf(agent);
        crowd->updateAgentParameters(st.crowdIndex, &params);
    }
    if (agent.isStopped != st.stoppedApplied) {
        st.stoppedApplied = agent.isStopped;
        if (agent.isStopped)
            ParkHere(agent);
        else if (st.phase == NavAgentPhase::Walking)
            StartPath(agent);
    }
    ChooseAvoidance(agent);
}

// An agent that walked the last step with nobody in its neighbourhood (the collision query
// range, a few metres) walks its path without sampling velocities to avoid others; one just
// starting has not had its neighbours looked for, so it avoids.
void NavigationService::Impl::ChooseAvoidance(NavMeshAgent& agent) {
    auto& st = StateOf(agent);
    if (st.parked) {
        st.walkedLastStep = false;
        return;
    }
    dtCrowdAgent* ag = crowd->getEditableAgent(st.crowdIndex);
    const bool alone = st.walkedLastStep && ag->nneis == 0;
    if (Avoids(st.finalApproach, alone))
        ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    else
        ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    st.walkedLastStep = true;
}

// After a step: arrivals and ends of partial paths.
void NavigationService::Impl::CheckArrivals() {
    for (NavMeshAgent* a : agents) {
        auto& st = StateOf(*a);
        if (st.crowdIndex < 0 || st.parked || st.phase != NavAgentPhase::Walking) continue;
        const dtCrowdAgent* ag = crowd->getAgent(st.crowdIndex);
        if (ag->state != DT_CROWDAGENT_STATE_WALKING) {
            // The crowd lost the agent's footing (its polygon went away): it stands.
            st.phase = NavAgentPhase::Idle;
            ParkHere(*a);
            continue;
        }
        float reach = std::max(kArrivalDistance, a->stoppingDistance);
        if (!st.partial) {
            if (Distance2D(ag->npos, st.target) <= reach) Arrive(*a);
        } else if (Distance2D(ag->npos, FromArray(ag->targetPos)) <= reach) {
            st.phase = NavAgentPhase::Unreachable;
            ParkHere(*a);
        }
    }
}

void NavigationService::Impl::Step(float dt) {
    if (agents.empty() || !(dt > 0)) return;
    EnsureMesh();
    if (!mesh || !crowd) {
        for (NavMeshAgent* a : agents) LogOffMesh(*a, "there is no navigation mesh (" + lastError + ")");
        return;
    }
    // Sync may remake the crowd (growth), which keeps the list of agents as it is.
    for (size_t i = 0; i < agents.size(); ++i) Sync(*agents[i]);
    int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxSubstep - 1e-4f)));
    float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        crowd->update(h, nullptr);
        CheckArrivals();
    }
    for (NavMeshAgent* a : agents) {
        auto& st = StateOf(*a);
        if (st.crowdIndex < 0 || st.parked) continue;
        const dtCrowdAgent* ag = crowd->getAgent(st.crowdIndex);
        st.velocity = FromArray(ag->vel);
        MoveObject(*a, {ag->npos[0], FloorY(ag->npos[0], ag->npos[2], ag->npos[1]), ag->npos[2]}, dt, true);
    }
}

}  // namespace engine
