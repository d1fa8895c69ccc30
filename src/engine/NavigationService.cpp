// The navigation service: the mesh's life (build, rebuild) and the calls of agents and queries.

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/NavigationMesh.h"
#include "platform/log.h"

namespace engine {

using namespace nav;

// Keeps the navigation mesh, the crowd that walks on it and the joined agents in step, and answers
// path and position queries. A new geometry source or new settings only set a dirty flag; the next
// call that goes through EnsureMesh does the build. A build saves where the agents stand, frees
// the crowd before touching the mesh it refers to, then places the agents again and resumes their
// walks. A crowdIndex below zero marks an agent without a place in the crowd.
std::string nav::Describe(Vector3 p) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

void nav::SetAvoidanceStyles(dtCrowd& crowd) {
    for (int band = 0; band < kPriorityBands; ++band) {
        dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = 7;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 3;
        p.weightDesVel = 3.0f - 0.5f * static_cast<float>(band);
        p.weightToi = 2.0f + 0.35f * static_cast<float>(band);
        crowd.setObstacleAvoidanceParams(band, &p);
    }
}

// Runs before the mesh member is destroyed, so the crowd does not outlive the navMesh it was set
// up with.
NavigationService::Impl::~Impl() {
    dtFreeCrowd(crowd);
}

bool NavigationService::Impl::Build(bool whole) {
    NavGeometry geometry;
    if (source)
        source(geometry);
    else
        GatherStaticBoxColliders(geometry);
    std::string error;
    // Cleared before the outcome is known, so a failed build is not repeated by every EnsureMesh
    // call but waits for the next change or explicit build.
    dirty = false;
    // Agents stand where they stood on the old mesh.
    auto saved = SavePositions();
    // Resets every crowdIndex, so the positions have to be read before it.
    DropCrowd();
    // A few boxes moved (a piece put down): only the tiles around them are built again.
    if (!whole && mesh && nav::UpdateMesh(*mesh, geometry, settings, error)) {
        // Room for twice the agents but at least 64: 10 agents give 64, 40 give 80.
        MakeCrowd(std::max<int>(kInitialCrowd, static_cast<int>(agents.size()) * 2), saved);
        return true;
    }
    error.clear();
    mesh.reset();
    auto built = nav::BuildMesh(geometry, settings, error);
    mesh = std::move(built);
    // Here mesh and crowd are both null, but the agents keep their phases and destinations, so a
    // later build can still resume the walks.
    if (!mesh) {
        lastError = error;
        return false;
    }
    lastError.clear();
    MakeCrowd(std::max<int>(kInitialCrowd, static_cast<int>(agents.size()) * 2), saved);
    return true;
}

void NavigationService::Impl::EnsureMesh() {
    if (dirty) Build(/*whole=*/false);
}

std::vector<std::pair<NavMeshAgent*, Vector3>> NavigationService::Impl::SavePositions() {
    std::vector<std::pair<NavMeshAgent*, Vector3>> saved;
    for (NavMeshAgent* a : agents) {
        auto& st = StateOf(*a);
        // An agent without a place is saved at its object's position, so each new crowd gives it
        // another try.
        Vector3 p = st.crowdIndex >= 0 ? FromArray(crowd->getAgent(st.crowdIndex)->npos) : a->transform().position();
        saved.emplace_back(a, p);
    }
    return saved;
}

void NavigationService::Impl::DropCrowd() {
    for (NavMeshAgent* a : agents) StateOf(*a).crowdIndex = -1;
    dtFreeCrowd(crowd);
    crowd = nullptr;
    crowdCapacity = 0;
    placed = 0;
}

void NavigationService::Impl::MakeCrowd(int capacity, const std::vector<std::pair<NavMeshAgent*, Vector3>>& saved) {
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, kCrowdMaxRadius, mesh->navMesh)) {
        Debug::LogError("Navigation: the crowd could not be created for " + std::to_string(capacity) + " agents");
        dtFreeCrowd(crowd);
        crowd = nullptr;
        return;
    }
    crowdCapacity = capacity;
    crowd->getEditableFilter(0)->setIncludeFlags(nav::kWalkFlag);
    nav::SetAvoidanceStyles(*crowd);
    for (auto& [agent, pos] : saved) {
        if (!Place(*agent, pos)) continue;
        Resume(*agent);
    }
}

// A fresh crowd (more room) for the agents there are.
void NavigationService::Impl::GrowCrowd() {
    auto saved = SavePositions();
    // Taken before DropCrowd zeroes crowdCapacity: 64 grows to 128, but afterwards it would come
    // out as 64 again.
    int capacity = std::max(kInitialCrowd, crowdCapacity * 2);
    DropCrowd();
    MakeCrowd(capacity, saved);
}

// Picks up a placed agent's walk again after the crowd was remade.
void NavigationService::Impl::Resume(NavMeshAgent& agent) {
    auto& st = StateOf(agent);
    // The raw destination is projected afresh because the mesh may be a new one; for the same
    // reason an unreachable goal gets another chance.
    if (st.phase == NavAgentPhase::Walking || st.phase == NavAgentPhase::Unreachable) {
        if (!Project(agent, st.destination)) {
            st.phase = NavAgentPhase::Idle;
            return;
        }
        st.phase = NavAgentPhase::Walking;
        StartPath(agent);
    }
}

// ---- The service ----

NavigationService::NavigationService() : impl_(std::make_unique<Impl>()) {}
NavigationService::~NavigationService() = default;

NavigationService* NavigationService::Current() {
    World* w = World::Current();
    return w ? w->FindService<NavigationService>() : nullptr;
}

void NavigationService::SetGeometrySource(NavGeometrySource source) {
    impl_->source = std::move(source);
    impl_->dirty = true;
}
// The tile update refuses a mesh built with other settings, so the next use builds the whole mesh.
void NavigationService::SetBuildSettings(const NavBuildSettings& settings) {
    impl_->settings = settings;
    impl_->dirty = true;
}
const NavBuildSettings& NavigationService::buildSettings() const {
    return impl_->settings;
}
void NavigationService::RequestRebuild() {
    impl_->dirty = true;
}
bool NavigationService::Build() {
    return impl_->Build(/*whole=*/true);
}
bool NavigationService::hasMesh() const {
    return impl_->mesh != nullptr;
}
int NavigationService::polygonCount() const {
    return impl_->mesh ? impl_->mesh->polygons : 0;
}
int NavigationService::tilesBuiltLast() const {
    return impl_->mesh ? impl_->mesh->lastTilesBuilt : 0;
}
int NavigationService::crowdAgentCount() const {
    return impl_->placed;
}

void NavigationService::Join(NavMeshAgent& agent) {
    auto& list = impl_->agents;
    if (std::find(list.begin(), list.end(), &agent) != list.end()) return;
    list.push_back(&agent);
    auto& st = StateOf(agent);
    st.phase = NavAgentPhase::Idle;
    st.hasDestination = false;
    st.crowdIndex = -1;
    st.velocity = {};
    // Placed now when a mesh is ready; otherwise when the mesh is built.
    if (!impl_->dirty && impl_->mesh) impl_->TryPlace(agent);
}

// Gives up the crowd place first, then drops the pointer, so no later build reaches an agent that
// is gone.
void NavigationService::Leave(NavMeshAgent& agent) {
    auto& list = impl_->agents;
    auto it = std::find(list.begin(), list.end(), &agent);
    if (it == list.end()) return;
    impl_->Unplace(agent);
    list.erase(it);
    // A disabled agent forgets its walk.
    StateOf(agent).phase = NavAgentPhase::Idle;
    StateOf(agent).hasDestination = false;
}

// Has to run while the component is still a whole NavMeshAgent; during the base destructor the
// cast would give null and the agent would stay listed.
void NavigationService::OnComponentDestroyed(Component& component) {
    if (auto* agent = dynamic_cast<NavMeshAgent*>(&component)) Leave(*agent);
}

bool NavigationService::SetDestination(NavMeshAgent& agent, Vector3 target) {
    auto& st = StateOf(agent);
    if (!agent.isActiveAndEnabled()) {
        if (!st.loggedInactive) {
            st.loggedInactive = true;
            Debug::LogWarning("SetDestination on '" + agent.name() +
                              "': the agent is disabled or its object is inactive");
        }
        return false;
    }
    impl_->EnsureMesh();
    impl_->TryPlace(agent);
    // Checked only now, because the build can take the agent's place away and TryPlace can give it
    // one.
    if (st.crowdIndex < 0) return false;
    // Asking for the same target every frame must not plan the path anew. An arrived agent counts
    // only while it stands exactly on the target's x and z; height is left out because it comes
    // from the floor.
    if (st.hasDestination && target == st.destination) {
        if (st.phase == NavAgentPhase::Walking || st.phase == NavAgentPhase::Unreachable) return true;
        if (st.phase == NavAgentPhase::Arrived) {
            Vector3 p = agent.transform().position();
            if (p.x == target.x && p.z == target.z) return true;
        }
    }
    if (!impl_->Project(agent, target)) return false;
    st.hasDestination = true;
    // Kept as given rather than snapped, so the repeat check compares like with like and Resume
    // can project it onto another mesh.
    st.destination = target;
    st.phase = NavAgentPhase::Walking;
    return impl_->StartPath(agent);
}

bool NavigationService::Warp(NavMeshAgent& agent, Vector3 position) {
    if (!agent.isActiveAndEnabled()) return false;
    impl_->EnsureMesh();
    if (!impl_->mesh || !impl_->crowd) return false;
    dtPolyRef ref;
    float nearest[3];
    bool over = false;
    if (!impl_->Nearest(position, ref, nearest, &over)) return false;
    auto& st = StateOf(agent);
    if (st.crowdIndex < 0 && !impl_->Place(agent, position)) return false;
    impl_->Park(agent, ref, nearest);
    st.phase = NavAgentPhase::Idle;
    st.hasDestination = false;
    // A point on the mesh is kept as given; one off it lands on the mesh.
    float x = over ? position.x : nearest[0];
    float z = over ? position.z : nearest[2];
    // The given height is dropped: (3, 5, 4) over a polygon ends at x 3, z 4 and the floor's
    // height there.
    impl_->MoveObject(agent, {x, impl_->FloorY(x, z, nearest[1]), z}, 0, false);
    return true;
}

void NavigationService::ResetPath(NavMeshAgent& agent) {
    auto& st = StateOf(agent);
    if (st.crowdIndex >= 0) impl_->ParkHere(agent);
    st.phase = NavAgentPhase::Idle;
    st.hasDestination = false;
}

float NavigationService::RemainingDistance(const NavMeshAgent& constAgent) {
    auto& agent = const_cast<NavMeshAgent&>(constAgent);
    auto& st = StateOf(agent);
    // Zero thus also means that no walk is under way, not only arrival.
    if (st.crowdIndex < 0 || st.phase != NavAgentPhase::Walking || !impl_->mesh) return 0.0f;
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(st.crowdIndex);
    const dtNavMeshQuery* query = impl_->mesh->query;
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int n = 0;
    float end[3];
    ToArray(st.target, end);
    if (!st.parked && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        n = ag->corridor.findCorners(corners, flags, refs, kMaxCorners, impl_->mesh->query, &impl_->mesh->filter);
        dtVcopy(end, ag->targetPos);
    } else {
        // Held by isStopped: the crowd forgot the path, plan it again.
        dtPolyRef path[kMaxPathPolys];
        int count = 0;
        if (dtStatusFailed(query->findPath(ag->corridor.getFirstPoly(), static_cast<dtPolyRef>(st.targetRef), ag->npos,
                                           end, &impl_->mesh->filter, path, &count, kMaxPathPolys)) ||
            count == 0)
            return 0.0f;
        // A partial path stops on another polygon, so the distance runs to that polygon's point
        // nearest the goal.
        if (path[count - 1] != static_cast<dtPolyRef>(st.targetRef)) {
            float closest[3];
            query->closestPointOnPoly(path[count - 1], end, closest, nullptr);
            dtVcopy(end, closest);
        }
        query->findStraightPath(ag->npos, end, path, count, corners, flags, refs, &n, kMaxCorners);
    }
    float total = 0.0f;
    const float* prev = ag->npos;
    for (int i = 0; i < n; ++i) {
        total += dtVdist2D(prev, &corners[i * 3]);
        prev = &corners[i * 3];
    }
    // Without the end flag the corners stop short, for instance at the limit of 32, and the rest
    // counts as a straight line. Corners at (3, 0) and (3, 4) seen from (0, 0) give 3 + 4 = 7; an
    // end at (3, 10) would add 6.
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) total += dtVdist2D(prev, end);
    return total;
}

bool NavigationService::PathPending(const NavMeshAgent& agent) const {
    auto& st = StateOf(agent);
    if (st.crowdIndex < 0 || !impl_->crowd) return false;
    unsigned char s = impl_->crowd->getAgent(st.crowdIndex)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavigationService::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    hit = NavMeshHit{};
    // Written this way round so that a NaN distance is refused too.
    if (!(maxDistance > 0)) return false;
    impl_->EnsureMesh();
    if (!impl_->mesh) return false;
    float c[3], ext[3] = {maxDistance, maxDistance, maxDistance}, nearest[3];
    ToArray(source, c);
    dtPolyRef ref = 0;
    if (dtStatusFailed(impl_->mesh->query->findNearestPoly(c, ext, &impl_->mesh->filter, &ref, nearest)) || !ref)
        return false;
    Vector3 p{nearest[0], impl_->FloorY(nearest[0], nearest[2], nearest[1]), nearest[2]};
    float d = Vector3::Distance(p, source);
    // The search box reaches further at its corners than the radius: with maxDistance 1, an offset
    // of (1, 1, 1) is 1.73 away and is refused.
    if (d > maxDistance) return false;
    hit.position = p;
    hit.distance = d;
    hit.hit = true;
    return true;
}

bool NavigationService::CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) {
    path = NavMeshPath{};
    impl_->EnsureMesh();
    if (!impl_->mesh) return false;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!impl_->Nearest(source, startRef, start) || !impl_->Nearest(target, endRef, end)) return false;
    const dtNavMeshQuery* query = impl_->mesh->query;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(
            query->findPath(startRef, endRef, start, end, &impl_->mesh->filter, polys, &count, kMaxPathPolys)) ||
        count == 0)
        return false;
    // A path cut off at 512 polygons also ends elsewhere than endRef and so counts as partial.
    const bool complete = polys[count - 1] == endRef;
    if (!complete) query->closestPointOnPoly(polys[count - 1], end, end, nullptr);
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int n = 0;
    query->findStraightPath(start, end, polys, count, corners, flags, refs, &n, kMaxCorners);
    path.corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) path.corners.push_back(FromArray(&corners[i * 3]));
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

void NavigationService::AfterPhysics(float dt) {
    impl_->Step(dt);
}

void NavigationService::OnSceneLoaded() {
    // Builds whole and at once, whatever the dirty flag says.
    impl_->Build(/*whole=*/true);
}

}  // namespace engine
