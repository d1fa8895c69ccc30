// NavMeshAgent and NavMesh: the game's side of the navigation service.

#include "engine/Navigation.h"

namespace engine {

// The state exists from construction on, so the getters below can read it even while the agent has
// not joined a service.
NavMeshAgent::NavMeshAgent() : state_(std::make_unique<State>()) {}
// Defined here because deleting the state needs the full State type from Navigation.h.
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
    if (auto* s = NavigationService::Current()) s->Join(*this);
}

void NavMeshAgent::OnDisable() {
    if (auto* s = NavigationService::Current()) s->Leave(*this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    auto* s = NavigationService::Current();
    return s && s->SetDestination(*this, target);
}

// Gives the point the game asked for, not the one snapped onto the mesh; with no destination it is
// the agent's own position.
Vector3 NavMeshAgent::destination() const {
    return state_->hasDestination ? state_->destination : transform().position();
}

Vector3 NavMeshAgent::velocity() const {
    // A parked agent reports zero whatever velocity is still stored.
    return state_->parked ? Vector3{} : state_->velocity;
}

bool NavMeshAgent::hasPath() const {
    // Stays true while isStopped holds a walking agent, and turns false on arrival or at the end
    // of a partial path.
    return state_->phase == NavAgentPhase::Walking;
}

bool NavMeshAgent::pathPending() const {
    auto* s = NavigationService::Current();
    return s && s->PathPending(*this);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    switch (state_->phase) {
        case NavAgentPhase::Idle:
            return NavMeshPathStatus::PathInvalid;
        case NavAgentPhase::Arrived:
            return NavMeshPathStatus::PathComplete;
        case NavAgentPhase::Unreachable:
            return NavMeshPathStatus::PathPartial;
        case NavAgentPhase::Walking:
            break;
    }
    // Still on the way: the partial flag tells whether the path reaches the target.
    return state_->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

float NavMeshAgent::remainingDistance() const {
    auto* s = NavigationService::Current();
    return s ? s->RemainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::Warp(Vector3 position) {
    auto* s = NavigationService::Current();
    return s && s->Warp(*this, position);
}

void NavMeshAgent::ResetPath() {
    if (auto* s = NavigationService::Current()) s->ResetPath(*this);
}

bool NavMeshAgent::isOnNavMesh() const {
    return state_->crowdIndex >= 0;
}

namespace NavMesh {

bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int /*areaMask*/) {
    auto* s = NavigationService::Current();
    if (!s) {
        // Clears the result so that a caller who ignores the return value does not read an old
        // hit.
        hit = NavMeshHit{};
        return false;
    }
    return s->SamplePosition(source, hit, maxDistance);
}

void Rebuild() {
    // Only files a request, so several calls in one frame do not each build a mesh.
    if (auto* s = NavigationService::Current()) s->RequestRebuild();
}

bool CalculatePath(Vector3 source, Vector3 target, int /*areaMask*/, NavMeshPath& path) {
    auto* s = NavigationService::Current();
    if (!s) {
        path = NavMeshPath{};
        return false;
    }
    return s->CalculatePath(source, target, path);
}

}  // namespace NavMesh

}  // namespace engine
