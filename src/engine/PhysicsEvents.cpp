// Trigger and collision events: after each step the overlapping trigger pairs and the touching
// solid pairs are found, compared with the previous step's, and the callbacks sent.

#include <algorithm>

#include "engine/PhysicsImpl.h"

namespace engine {

namespace {

// A solid pair starts touching when its contacts come this close; once touching, it stays so
// while Bullet keeps a contact between them (up to its breaking distance).
constexpr float kTouchDistance = 0.01f;

// Gathers the colliders that one trigger overlaps. A collider is pushed once per contact point, so
// found can hold duplicates; the pair set in FindTriggerPairs merges them.
struct TriggerContacts : btCollisionWorld::ContactResultCallback {
    TriggerContacts(const PhysicsService::Impl& impl_, const Collider::Proxy& trigger_,
                    std::vector<Collider::Proxy*>& found_)
        : impl(impl_), trigger(trigger_), found(found_) {}

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Contact tests also report near misses; an overlap is a contact at or below zero.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may hand over the trigger as either side, so the other one is picked by comparing
        // objects. Its m_index tells which child of a compound was met.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == trigger.object.get() ? w1 : w0;
        if (Collider::Proxy* p = impl.ProxyOf(other->getCollisionObject(), other->m_index)) found.push_back(p);
        return 0;
    }

    const PhysicsService::Impl& impl;
    const Collider::Proxy& trigger;
    std::vector<Collider::Proxy*>& found;
};

enum class TriggerEvent { Enter, Stay, Exit };

// Every component of the collider's object, then of its body's object when that is another.
template <class Fn>
void ForEachReceiver(Collider& self, Rigidbody* body, Fn&& fn) {
    GameObject& go = self.gameObject();
    auto comps = go.components();  // callbacks may add or remove components
    for (auto& c : comps) fn(*c);
    if (body && &body->gameObject() != &go) {
        auto more = body->gameObject().components();
        for (auto& c : more) fn(*c);
    }
}

Rigidbody* BodyOf(const Collider::Proxy* p) {
    return p && p->body ? p->body->rb : nullptr;
}

// By the time events go out the solver has already changed the velocities, so the stored one from
// before the step is used to describe the impact. A collider without a body counts as standing
// still.
Vector3 PreStepVelocity(const Collider::Proxy* p) {
    return p && p->body ? FromBt(p->body->preStepVelocity) : Vector3{};
}

}  // namespace

// Finds the collider behind a Bullet object. A collider's own object points straight at its proxy,
// while a body's object holds several solids and needs the child index to choose among them. Null
// means that no collider can be named, and callers skip the contact.
Collider::Proxy* PhysicsService::Impl::ProxyOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    switch (object->getUserIndex()) {
        case kTagCollider:
            return static_cast<Collider::Proxy*>(object->getUserPointer());
        case kTagBody: {
            auto* b = static_cast<Rigidbody::Body*>(object->getUserPointer());
            if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
            Collider::Proxy* p = b->solids[static_cast<size_t>(childIndex)];
            // The list and the proxy must agree on the index; if they differ, no collider is
            // reported rather than the wrong one.
            return p->child == childIndex ? p : nullptr;
        }
        default:
            return nullptr;
    }
}

// Runs one contact test per trigger and adds the permitted overlaps to out. Two triggers that both
// have bodies can find each other twice, but ColliderPair sorts its addresses, so both finds give
// the same key.
void PhysicsService::Impl::FindTriggerPairs(PairSet& out) {
    using namespace PhysicsGroup;
    std::vector<Collider::Proxy*> found;
    for (auto& up : colliders) {
        Collider::Proxy& t = *up;
        if (!t.built || !t.trigger() || !t.object) continue;
        // Without a body of its own a trigger only meets bodies and the triggers they carry.
        if (!t.body && bodies.empty()) continue;
        found.clear();
        TriggerContacts callback(*this, t, found);
        // Bullet's filter works both ways: the other object's group must be in the mask below, and
        // that object's own mask must accept Query.
        callback.m_collisionFilterGroup = Query;
        callback.m_collisionFilterMask =
            t.body ? (Dynamic | Kinematic | Static | AnyTrigger) : (Dynamic | Kinematic | BodyTrigger);
        world->contactTest(t.object.get(), callback);
        for (Collider::Proxy* p : found) {
            if (p == &t) continue;
            if (!t.body && !p->body) continue;          // a trigger pair needs a body on one side
            if (t.body && t.body == p->body) continue;  // nor does a body trigger itself
            // The groups above know nothing of layers or ignored pairs, so those are checked here
            // for the two colliders.
            if (!Allowed(*t.collider, *p->collider)) continue;
            out.insert(ColliderPair(t.collider, p->collider));
        }
    }
}

// Reads the manifolds the step left behind instead of testing again. Colliders are looked up per
// contact point, because one manifold between two bodies can hold points of different child shapes
// and so yield several pairs.
void PhysicsService::Impl::FindContactPairs(
    PairSet& out, std::unordered_map<ColliderPair, std::vector<ContactInfo>, ColliderPairHash>& contacts) {
    int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider::Proxy* p0 = ProxyOf(m->getBody0(), pt.m_index0);
            Collider::Proxy* p1 = ProxyOf(m->getBody1(), pt.m_index1);
            if (!p0 || !p1 || p0 == p1 || p0->trigger() || p1->trigger()) continue;
            // Contacts between static and kinematic colliders produce no pair; at least one side
            // must belong to a dynamic body.
            bool dynamicSide = (p0->body && p0->body->dynamic()) || (p1->body && p1->body->dynamic());
            if (!dynamicSide) continue;
            ColliderPair key(p0->collider, p1->collider);
            // contactPairs still holds the previous step here, which makes the two thresholds
            // work: at a separation of 0.015 a new pair is not yet touching, but one that touched
            // last step stays in the set and sends no second OnCollisionEnter.
            if (pt.getDistance() > kTouchDistance && !contactPairs.count(key)) continue;
            if (!Allowed(*p0->collider, *p1->collider)) continue;
            out.insert(key);
            auto& list = contacts[key];
            // The pair is already in out, so this limits only the points reported for it to four.
            if (list.size() >= 4) continue;
            ContactInfo info;
            info.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            Vector3 normalOnB = FromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
            // The pair is sorted by address, not by Bullet's body order. When key.a is the
            // collider of body 1, the normal is turned round so that it still points towards a.
            info.normalOnA = key.a == p0->collider ? normalOnB : -normalOnB;
            info.separation = pt.getDistance();
            list.push_back(info);
        }
    }
}

// Forgets the pairs without sending an exit. If the collider is found overlapping in a later step,
// the pair counts as new and enters again.
void PhysicsService::Impl::DropPairsOf(const Collider& c) {
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();)
        it = it->Has(&c) ? triggerPairs.erase(it) : std::next(it);
    for (auto it = contactPairs.begin(); it != contactPairs.end();)
        it = it->Has(&c) ? contactPairs.erase(it) : std::next(it);
}

// Pairs are found, compared and stored before the first callback runs, so what a callback changes
// cannot disturb the comparison.
void PhysicsService::Impl::AfterStep() {
    FollowBodies();

    PairSet nowTriggers;
    FindTriggerPairs(nowTriggers);
    PairSet nowContacts;
    std::unordered_map<ColliderPair, std::vector<ContactInfo>, ColliderPairHash> contacts;
    FindContactPairs(nowContacts, contacts);

    // The key's raw pointers serve for lookup and identity; the colliders are reached through the
    // Refs, since an earlier callback may have destroyed one.
    struct Pending {
        ColliderPair key;
        Ref<Collider> a, b;
        uint64_t orderA = 0, orderB = 0;
    };
    auto pending = [](const ColliderPair& k) {
        Pending p;
        p.key = k;
        p.a = Ref<Collider>(const_cast<Collider*>(k.a));
        p.b = Ref<Collider>(const_cast<Collider*>(k.b));
        auto order = [](const Collider* c) {
            Collider::Proxy* proxy = PhysicsService::ProxySlot(*const_cast<Collider*>(c));
            return proxy ? proxy->order : 0;
        };
        p.orderA = order(k.a);
        p.orderB = order(k.b);
        // The earlier joined collider becomes a and hears of the event first. The key keeps its
        // address order, so a here may be key.b.
        if (p.orderB < p.orderA) {
            std::swap(p.a, p.b);
            std::swap(p.orderA, p.orderB);
        }
        return p;
    };
    std::vector<Pending> exits, enters, stays, touches;
    // With pairs P and Q last step and Q and R now, P exits, Q stays and R enters.
    for (const auto& k : triggerPairs)
        if (!nowTriggers.count(k)) exits.push_back(pending(k));
    for (const auto& k : nowTriggers) (triggerPairs.count(k) ? stays : enters).push_back(pending(k));
    for (const auto& k : nowContacts)
        if (!contactPairs.count(k)) touches.push_back(pending(k));
    triggerPairs = std::move(nowTriggers);
    contactPairs = std::move(nowContacts);

    // Pointer order differs between runs; joining order does not.
    auto byOrder = [](const Pending& x, const Pending& y) {
        // Orders (3,4) come before (3,9), and both before (5,6).
        return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
    };
    for (auto* list : {&exits, &enters, &stays, &touches}) std::sort(list->begin(), list->end(), byOrder);

    // A callback may disable, deactivate or destroy either side: check before every delivery.
    auto registered = [](const Ref<Collider>& r) {
        Collider* c = r.get();
        return c && PhysicsService::ProxySlot(*c) != nullptr;
    };
    // tracked is null for exits: those pairs have just left triggerPairs, and looking them up
    // there would suppress the callback.
    auto sendTrigger = [&](const Pending& e, TriggerEvent kind, const PairSet* tracked) {
        auto stillThere = [&] { return registered(e.a) && registered(e.b) && (!tracked || tracked->count(e.key)); };
        auto deliver = [&](Collider& self, Collider& other) {
            ForEachReceiver(self, BodyOf(PhysicsService::ProxySlot(self)), [&](Component& c) {
                if (!stillThere()) return;
                switch (kind) {
                    case TriggerEvent::Enter:
                        CallContained("OnTriggerEnter", &c, [&] { c.OnTriggerEnter(other); });
                        break;
                    case TriggerEvent::Stay:
                        CallContained("OnTriggerStay", &c, [&] { c.OnTriggerStay(other); });
                        break;
                    case TriggerEvent::Exit:
                        CallContained("OnTriggerExit", &c, [&] { c.OnTriggerExit(other); });
                        break;
                }
            });
        };
        if (!stillThere()) return;
        deliver(*e.a, *e.b);
        // The callbacks on the first side may have removed either collider, and the next line
        // dereferences both.
        if (!stillThere()) return;
        deliver(*e.b, *e.a);
    };
    for (const auto& e : exits) sendTrigger(e, TriggerEvent::Exit, nullptr);
    for (const auto& e : enters) sendTrigger(e, TriggerEvent::Enter, &triggerPairs);
    for (const auto& e : stays) sendTrigger(e, TriggerEvent::Stay, &triggerPairs);

    for (const auto& e : touches) {
        auto stillThere = [&] { return registered(e.a) && registered(e.b) && contactPairs.count(e.key); };
        if (!stillThere()) continue;
        // The entry exists: FindContactPairs stores at least one point for a key it puts in the
        // set.
        const std::vector<ContactInfo>& points = contacts[e.key];
        auto collision = [&](Collider& self, Collider& other) {
            Collision c;
            Collider::Proxy* selfProxy = PhysicsService::ProxySlot(self);
            Collider::Proxy* otherProxy = PhysicsService::ProxySlot(other);
            c.collider = &other;
            c.rigidbody = BodyOf(otherProxy);
            // Other minus self, so the two sides get opposite values: if other came at (-3,0,0)
            // towards a resting self, self sees (-3,0,0) and other sees (3,0,0).
            c.relativeVelocity = PreStepVelocity(otherProxy) - PreStepVelocity(selfProxy);
            bool selfIsA = &self == e.key.a;
            for (const ContactInfo& info : points) {
                ContactPoint cp;
                cp.point = info.point;
                // Either way the normal points towards the collider receiving the callback.
                cp.normal = selfIsA ? info.normalOnA : -info.normalOnA;
                cp.separation = info.separation;
                cp.thisCollider = &self;
                cp.otherCollider = &other;
                c.contacts.push_back(cp);
            }
            return c;
        };
        auto deliver = [&](Collider& self, Collider& other) {
            Collision c = collision(self, other);
            ForEachReceiver(self, BodyOf(PhysicsService::ProxySlot(self)), [&](Component& comp) {
                if (stillThere()) CallContained("OnCollisionEnter", &comp, [&] { comp.OnCollisionEnter(c); });
            });
        };
        deliver(*e.a, *e.b);
        if (!stillThere()) continue;
        deliver(*e.b, *e.a);
    }
}

}  // namespace engine
