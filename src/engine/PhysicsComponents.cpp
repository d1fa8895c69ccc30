// What Rigidbody, the colliders and the query results do for game code. Requests to a body are
// kept until the next physics step; shapes are read from the components when the service syncs.

#include "engine/PhysicsImpl.h"
#include "platform/log.h"

namespace engine {

namespace {
// A zero, negative or NaN mass fails the comparison and becomes 1e-7, so the division in AddForce
// stays finite: an impulse of 1 on mass 0 gives a velocity change of about 1e7 instead of
// infinity.
float SafeMass(float m) {
    return m > 1e-7f ? m : 1e-7f;
}

// A body can exist while it is out of the world. Its Bullet state is then not consulted, and the
// getters below fall back to the stored request or the Transform.
bool Simulated(const Rigidbody::Body* b) {
    return b && b->body && b->inWorld;
}
}  // namespace

// ---- Rigidbody ----

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Normally gone already through OnDisable; this covers a world torn down around it.
    if (body_)
        if (auto* s = PhysicsService::Current()) s->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (auto* s = PhysicsService::Current()) s->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (auto* s = PhysicsService::Current()) s->RemoveBody(*this);
}

Vector3 Rigidbody::velocity() const {
    if (!body_) return {};
    if (Simulated(body_)) return FromBt(body_->body->getLinearVelocity());
    return body_->setVelocity ? FromBt(body_->velocity) : Vector3{};
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (!body_) return;
    // Kept as a request too, so a body rebuilt before the step still gets it.
    body_->setVelocity = true;
    body_->velocity = ToBt(v);
    // A kinematic body in the world has the request recorded but its Bullet velocity left alone,
    // so velocity() does not return the new value at once.
    if (Simulated(body_) && !body_->kinematic) {
        body_->body->setLinearVelocity(body_->velocity);
        // Bullet does not integrate a sleeping body, so without this the new velocity would have
        // no effect until something else woke it.
        body_->body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (!body_) return {};
    if (Simulated(body_)) return FromBt(body_->body->getAngularVelocity());
    return body_->setAngularVelocity ? FromBt(body_->angularVelocity) : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!body_) return;
    body_->setAngularVelocity = true;
    body_->angularVelocity = ToBt(w);
    if (Simulated(body_) && !body_->kinematic) {
        body_->body->setAngularVelocity(body_->angularVelocity);
        body_->body->activate(true);
    }
}

Vector3 Rigidbody::position() const {
    // A Transform moved since the last sync wins: that is where the body will be teleported.
    if (Simulated(body_) && transform().version() == body_->seenVersion)
        return FromBt(body_->body->getWorldTransform().getOrigin());
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (Simulated(body_) && transform().version() == body_->seenVersion)
        return FromBt(body_->body->getWorldTransform().getRotation()).Normalized();
    return transform().rotation();
}

// Reduces the four modes to two sums that wait in the body, force and deltaV. The mass is read at
// the call, so changing it afterwards does not rescale what was added. With mass 2 and a push of
// 3, Acceleration adds 6 to force and Impulse adds 1.5 to deltaV.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!body_) return;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->force += f;
            break;
        case ForceMode::Acceleration:
            body_->force += f * SafeMass(mass);
            break;
        case ForceMode::Impulse:
            body_->deltaV += f / SafeMass(mass);
            break;
        case ForceMode::VelocityChange:
            body_->deltaV += f;
            break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

// A second call before the step replaces the first target instead of adding to it, and position()
// does not show the target yet.
void Rigidbody::MovePosition(Vector3 position) {
    if (!body_) return;
    body_->movePosition = true;
    body_->targetPosition = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (!body_) return;
    body_->moveRotation = true;
    body_->targetRotation = rotation.Normalized();
}

bool Rigidbody::IsSleeping() const {
    return Simulated(body_) && !body_->kinematic && !body_->body->isActive();
}

void Rigidbody::WakeUp() {
    if (Simulated(body_)) body_->body->activate(true);
}

// ---- Colliders ----

Collider::~Collider() {
    if (proxy_)
        if (auto* s = PhysicsService::Current()) s->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (auto* s = PhysicsService::Current()) s->AddCollider(*this);
}

void Collider::OnDisable() {
    if (auto* s = PhysicsService::Current()) s->RemoveCollider(*this);
}

void Collider::FieldChanged() {
    // A collider out of the physics is read afresh when it joins.
    if (proxy_) proxy_->impl->MarkDirty(*proxy_);
}

// Worked out from the component and its Transform, not from the proxy, so it needs no sync and
// also answers for a disabled collider.
Bounds Collider::bounds() const {
    return ShapeBounds(ComputeWorldShape(*this));
}

// The search starts at the collider's own object and the nearest enabled body wins. A disabled one
// does not end the walk: a parent's body is taken instead.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// Tests this collider alone, without layer or trigger filtering. On false, hit is left as it was;
// that includes a zero direction and a ray starting inside the shape.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!isActiveAndEnabled()) return false;
    Vector3 dir = ray.direction.normalized();
    if (dir == Vector3::zero()) return false;
    float distance;
    Vector3 normal;
    if (!RayShape(ComputeWorldShape(*this), ray.origin, dir, maxDistance, distance, normal)) return false;
    // dir has unit length, so distance is in world units however long ray.direction was.
    hit.point = ray.origin + dir * distance;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
    return ShapeClosestPoint(ComputeWorldShape(*this), point);
}

// ---- Query results ----

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody()) return &rb->transform();
    return collider ? &collider->transform() : nullptr;
}

GameObject* Collision::gameObject() const {
    if (rigidbody) return &rigidbody->gameObject();
    return collider ? &collider->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    GameObject* go = gameObject();
    return go ? &go->transform() : nullptr;
}

// The first contact stands for the whole touch, not an average. Without contacts it is the centre
// of the other collider's bounds, and without a collider the origin.
Vector3 Collision::point() const {
    if (!contacts.empty()) return contacts.front().point;
    return collider ? collider->bounds().center : Vector3{};
}

}  // namespace engine
