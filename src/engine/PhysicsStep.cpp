// The physics step: requests handed to the bodies, one Bullet step of exactly dt, and the
// simulated poses written back into the Transforms.

#include <algorithm>

#include "engine/PhysicsImpl.h"
#include "platform/time.h"

namespace engine {

namespace {

// The first static or kinematic collider a child shape of a moving body runs into.
struct SweepBlockers : btCollisionWorld::ConvexResultCallback {
    SweepBlockers(const PhysicsService::Impl& impl_, const Collider::Proxy& self_, const btCollisionObject* own_,
                  const btVector3& direction_)
        : impl(impl_), self(self_), own(own_), direction(direction_) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ConvexResultCallback::needsCollision(proxy) && proxy->m_clientObject != own;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces it slides along or moves away from (the floor under a walker) do not block.
        if (n.dot(direction) > -0.02f) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider::Proxy* other = impl.ProxyOf(r.m_hitCollisionObject, child);
        if (!other || other->trigger() || !impl.Allowed(*self.collider, *other->collider)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        return r.m_hitFraction;
    }

    const PhysicsService::Impl& impl;
    const Collider::Proxy& self;
    const btCollisionObject* own;
    btVector3 direction;
    btVector3 normal{0, 0, 0};
};

}  // namespace

void PhysicsService::Impl::ApplyRequests(Rigidbody::Body& b) {
    btRigidBody& body = *b.body;
    const bool dynamic = b.dynamic();
    if (b.setVelocity) {
        if (dynamic) body.setLinearVelocity(b.velocity * body.getLinearFactor());
        b.setVelocity = false;
        body.activate(true);
    }
    if (b.setAngularVelocity) {
        if (dynamic) body.setAngularVelocity(b.angularVelocity * body.getAngularFactor());
        b.setAngularVelocity = false;
        body.activate(true);
    }
    if (dynamic) {
        if (!b.force.isZero()) {
            body.applyCentralForce(b.force);
            body.activate(true);
        }
        if (!b.deltaV.isZero()) {
            body.setLinearVelocity(body.getLinearVelocity() + b.deltaV * body.getLinearFactor());
            body.activate(true);
        }
    }
    b.force.setZero();
    b.deltaV.setZero();
    b.preStepVelocity = dynamic ? body.getLinearVelocity() : btVector3(0, 0, 0);
    if (b.movePosition || b.moveRotation) {
        btTransform target = body.getWorldTransform();
        if (b.movePosition) target.setOrigin(ToBt(b.targetPosition));
        if (b.moveRotation) target.setRotation(ToBt(b.targetRotation));
        bool moves = b.movePosition;
        b.movePosition = b.moveRotation = false;
        if (b.kinematic) {
            float dt = Time::fixedDeltaTime;
            if (dt > 0) b.preStepVelocity = (target.getOrigin() - body.getWorldTransform().getOrigin()) / dt;
            // The interpolation pose stays behind: Bullet derives the velocity that pushes others.
            body.setWorldTransform(target);
            world->updateSingleAabb(&body);
        } else {
            if (moves && !b.solids.empty())
                target.setOrigin(SweptPosition(b, body.getWorldTransform().getOrigin(), target));
            TeleportBody(b, target, false);
        }
    }
}

btVector3 PhysicsService::Impl::SweptPosition(const Rigidbody::Body& b, btVector3 from, const btTransform& target) {
    // A plain teleport would sink a walking body into walls (the solver only pushes it part of
    // the way out each step): stop at what is in the way and slide along it instead.
    constexpr float kSkin = 0.002f;
    btVector3 position = from;
    btVector3 move = target.getOrigin() - from;
    for (int pass = 0; pass < 3 && move.length2() > 1e-12f; ++pass) {
        btVector3 direction = move.normalized();
        btTransform at(target.getRotation(), position), to(target.getRotation(), position + move);
        float nearest = 1.0f;
        btVector3 normal(0, 0, 0);
        for (const Collider::Proxy* p : b.solids) {
            btTransform local(ToBt(p->localRotation), ToBt(p->localPosition));
            SweepBlockers blockers(*this, *p, b.body.get(), direction);
            blockers.m_collisionFilterGroup = PhysicsGroup::Query;
            blockers.m_collisionFilterMask = PhysicsGroup::Static | PhysicsGroup::Kinematic;
            world->convexSweepTest(static_cast<const btConvexShape*>(p->shape.get()), at * local, to * local, blockers);
            if (blockers.hasHit() && blockers.m_closestHitFraction < nearest) {
                nearest = blockers.m_closestHitFraction;
                normal = blockers.normal;
            }
        }
        if (nearest >= 1.0f) {
            position += move;
            break;
        }
        float length = move.length();
        float travel = std::max(0.0f, nearest * length - kSkin);
        position += direction * travel;
        btVector3 rest = direction * (length - travel);
        move = rest - normal * rest.dot(normal);
    }
    return position;
}

void PhysicsService::Impl::PullBody(Rigidbody::Body& b) {
    btRigidBody& body = *b.body;
    Transform& t = b.rb->transform();
    const btTransform& now = body.getWorldTransform();
    // Only what the simulation changed is written back, so an untouched Transform keeps its
    // exact values (a rotation read back through Bullet's matrix would not).
    bool moved = !(now.getOrigin() == b.pose.getOrigin());
    bool turned = !(now.getBasis() == b.pose.getBasis());
    if (moved) t.SetPosition(FromBt(now.getOrigin()));
    if (turned) t.SetRotation(FromBt(now.getRotation()));
    if (b.kinematic && (moved || turned)) {
        b.stamp = ++stampCounter;
        ++staticVersion;
    }
    b.pose = now;
    b.seenVersion = t.version();
}

void PhysicsService::Impl::FollowBodies() {
    // Nothing but the step has moved anything since the last sync: only triggers carried by
    // bodies need to catch up (solid children move inside their body's compound). The colliders
    // it moved stay on the dirty list for the next sync.
    TakeTouched();
    auto follow = [this](Collider::Proxy& p) {
        if (!p.body || !p.object) return;
        uint64_t version = p.transform->version();
        if (version == p.seenVersion) return;
        PlaceOwnObject(p);
        p.world = ComputeWorldShape(*p.collider);
        p.seenVersion = version;
        Remember(p);
    };
    if (TouchesUnlisted()) {
        for (auto& p : colliders) follow(*p);
    } else {
        for (Collider::Proxy* p : dirty) follow(*p);
    }
}

void PhysicsService::Impl::Step(float dt) {
    Sync();
    for (auto& b : bodies) ApplyRequests(*b);
    world->stepSimulation(dt, 0, dt);
    ++steps;
    // Colliders that stand still move into Bullet's fixed tree one insertion at a time, which
    // leaves it lopsided once a scene is built and slows every ray: rebuild it balanced whenever
    // it has grown by a quarter.
    btDbvt& fixed = broadphase->m_sets[1];
    balancedLeaves = std::min(balancedLeaves, fixed.m_leaves);
    if (fixed.m_leaves >= 64 && fixed.m_leaves > balancedLeaves + balancedLeaves / 4) {
        fixed.optimizeTopDown();
        balancedLeaves = fixed.m_leaves;
    }
    for (size_t i = 0; i < bodies.size(); ++i) PullBody(*bodies[i]);
    // Queries between steps read the broadphase: bring the moved bodies' boxes up to date.
    world->updateAabbs();
}

}  // namespace engine
