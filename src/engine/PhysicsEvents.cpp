// Trigger and collision events: after each step the overlapping trigger pairs and the touching
// solid pairs are found, compared with the previous step's, and the callbacks sent.

#include <algorithm>

#include "engine/PhysicsImpl.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// A solid pair starts touching when its contacts come this close; once touching, it stays so
// while Bullet keeps a contact between them (up to its breaking distance).
constexpr float kTouchDistance = 0.01f;

// Whether two boxes overlap, by their separating axes (the same boxes Bullet's box-box test
// sees: the full size, margins inside).
bool BoxesOverlap(const btVector3& ha, const btTransform& ta, const btVector3& hb, const btTransform& tb) {
    const btMatrix3x3 r = ta.getBasis().transposeTimes(tb.getBasis());  // b's axes in a's frame
    const btVector3 t = (tb.getOrigin() - ta.getOrigin()) * ta.getBasis();
    btScalar ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ar[i][j] = btFabs(r[i][j]) + btScalar(1e-6);
    for (int i = 0; i < 3; ++i)
        if (btFabs(t[i]) > ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        btScalar d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (btFabs(d) > ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j] + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            btScalar ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
            btScalar rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            if (btFabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Whether two convex shapes overlap: the distance between their cores (GJK alone) against their
// margins, as Bullet's contact tests measure them; no contact points, no penetration depth.
bool ConvexOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b, const btTransform& tb) {
    if (a->getShapeType() == BOX_SHAPE_PROXYTYPE && b->getShapeType() == BOX_SHAPE_PROXYTYPE)
        return BoxesOverlap(static_cast<const btBoxShape*>(a)->getHalfExtentsWithMargin(), ta,
                            static_cast<const btBoxShape*>(b)->getHalfExtentsWithMargin(), tb);
    if (!a->isConvex() || !b->isConvex()) return false;
    const auto* ca = static_cast<const btConvexShape*>(a);
    const auto* cb = static_cast<const btConvexShape*>(b);
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(ca, ta, cb, tb, guess, r)) return true;  // the cores overlap
    return r.distance <= ca->getMargin() + cb->getMargin();
}

int ShapeRevision(const btCollisionShape* shape) {
    return shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
}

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

// Whether a component of the collider's object, or of its body's, may hear OnTriggerStay.
bool AnyHearsStay(const Collider& self, const Rigidbody* body) {
    const GameObject& go = self.gameObject();
    for (const auto& c : go.components())
        if (c->HearsTriggerStay()) return true;
    if (body && &body->gameObject() != &go)
        for (const auto& c : body->gameObject().components())
            if (c->HearsTriggerStay()) return true;
    return false;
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

void PhysicsService::Impl::FindTriggerPairs(PairSet& out) {
    using namespace PhysicsGroup;
    ++triggerPass;
    size_t looked = 0;
    // A trigger without a body of its own meets only bodies and the triggers they carry: a few
    // dozen boxes, looked at directly rather than by a walk of the broadphase's trees, which hold
    // the whole store (the same boxes the walk would test: the trees' leaves).
    triggerMobiles.clear();
    auto addMobile = [this](btCollisionObject* o) {
        if (!o) return;
        auto* h = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
        if (h && h->leaf) triggerMobiles.push_back({o, &h->leaf->volume});
    };
    for (const auto& b : bodies) addMobile(b->body.get());
    for (Collider::Proxy* tp : triggers)
        if (tp->built) addMobile(tp->object.get());
    for (Collider::Proxy* tp : triggers) {
        Collider::Proxy& t = *tp;
        if (!t.built) continue;
        // Without a body of its own a trigger only meets bodies and the triggers they carry.
        if (!t.body && bodies.empty()) continue;
        btCollisionObject* o0 = t.object.get();
        btBroadphaseProxy* h0 = o0->getBroadphaseHandle();
        if (!h0) continue;
        const int mask = t.body ? (Dynamic | Kinematic | Static | AnyTrigger) : (Dynamic | Kinematic | BodyTrigger);
        triggerMeets.clear();
        struct Meets : btBroadphaseAabbCallback {
            std::vector<btCollisionObject*>* out = nullptr;
            const btCollisionObject* self = nullptr;
            int mask = 0;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (o != self && (proxy->m_collisionFilterGroup & mask) && (proxy->m_collisionFilterMask & Query))
                    out->push_back(o);
                return true;
            }
        } meets;
        meets.out = &triggerMeets;
        meets.self = o0;
        meets.mask = mask;
        if (t.body) {
            broadphase->aabbTest(h0->m_aabbMin, h0->m_aabbMax, meets);
        } else {
            const btDbvtVolume box = btDbvtVolume::FromMM(h0->m_aabbMin, h0->m_aabbMax);
            for (const Mobile& m : triggerMobiles)
                if (Intersect(*m.volume, box)) meets.process(m.object->getBroadphaseHandle());
        }
        const btCollisionShape* s0 = o0->getCollisionShape();
        const btTransform& pose0 = o0->getWorldTransform();
        for (btCollisionObject* o1 : triggerMeets) {
            btBroadphaseProxy* h1 = o1->getBroadphaseHandle();
            const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(h0->m_uniqueId)) << 32) |
                                 static_cast<uint32_t>(h1->m_uniqueId);
            TriggerOverlap& seen = triggerOverlaps[key];
            ++looked;
            const btCollisionShape* s1 = o1->getCollisionShape();
            const btTransform& pose1 = o1->getWorldTransform();
            const int revision1 = ShapeRevision(s1);
            // Nothing moved or changed shape since this pair was last tested: the same answer.
            const bool same = seen.pass != 0 && seen.shape0 == s0 && seen.shape1 == s1 && seen.revision1 == revision1 &&
                              seen.pose0 == pose0 && seen.pose1 == pose1;
            seen.pass = triggerPass;
            if (!same) {
                seen.shape0 = s0;
                seen.shape1 = s1;
                seen.revision1 = revision1;
                seen.pose0 = pose0;
                seen.pose1 = pose1;
                seen.children.clear();
                btVector3 lo0, hi0;
                s0->getAabb(pose0, lo0, hi0);
                if (s1->isCompound()) {
                    const auto* compound = static_cast<const btCompoundShape*>(s1);
                    for (int c = 0; c < compound->getNumChildShapes(); ++c) {
                        const btCollisionShape* child = compound->getChildShape(c);
                        const btTransform at = pose1 * compound->getChildTransform(c);
                        btVector3 lo1, hi1;
                        child->getAabb(at, lo1, hi1);
                        if (TestAabbAgainstAabb2(lo0, hi0, lo1, hi1) && ConvexOverlap(s0, pose0, child, at))
                            seen.children.push_back(c);
                    }
                } else if (ConvexOverlap(s0, pose0, s1, pose1)) {
                    seen.children.push_back(-1);
                }
            }
            for (int c : seen.children) {
                Collider::Proxy* p = ProxyOf(o1, c);
                if (!p || p == &t) continue;
                if (!t.body && !p->body) continue;          // a trigger pair needs a body on one side
                if (t.body && t.body == p->body) continue;  // nor does a body trigger itself
                if (!Allowed(*t.collider, *p->collider)) continue;
                out.insert(ColliderPair(t.collider, p->collider));
            }
        }
    }
    // Pairs no longer met are forgotten.
    if (triggerOverlaps.size() > 2 * looked + 64) {
        staleOverlaps.clear();
        for (const auto& [key, seen] : triggerOverlaps)
            if (seen.pass != triggerPass) staleOverlaps.push_back(key);
        for (uint64_t key : staleOverlaps) triggerOverlaps.erase(key);
    }
}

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
            bool dynamicSide = (p0->body && p0->body->dynamic()) || (p1->body && p1->body->dynamic());
            if (!dynamicSide) continue;
            ColliderPair key(p0->collider, p1->collider);
            if (pt.getDistance() > kTouchDistance && !contactPairs.count(key)) continue;
            if (!Allowed(*p0->collider, *p1->collider)) continue;
            out.insert(key);
            // The points are only sent with a pair's first touch.
            if (contactPairs.count(key)) continue;
            auto& list = contacts[key];
            if (list.size() >= 4) continue;
            ContactInfo info;
            info.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            Vector3 normalOnB = FromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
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

void PhysicsService::Impl::AfterStep() {
    FollowBodies();

    PairSet nowTriggers;
    FindTriggerPairs(nowTriggers);
    PairSet nowContacts;
    std::unordered_map<ColliderPair, std::vector<ContactInfo>, ColliderPairHash> contacts;
    FindContactPairs(nowContacts, contacts);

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
        if (p.orderB < p.orderA) {
            std::swap(p.a, p.b);
            std::swap(p.orderA, p.orderB);
        }
        return p;
    };
    std::vector<Pending> exits, enters, stays, touches;
    for (const auto& k : triggerPairs)
        if (!nowTriggers.count(k)) exits.push_back(pending(k));
    for (const auto& k : nowTriggers) (triggerPairs.count(k) ? stays : enters).push_back(pending(k));
    for (const auto& k : nowContacts)
        if (!contactPairs.count(k)) touches.push_back(pending(k));
    triggerPairs = std::move(nowTriggers);
    contactPairs = std::move(nowContacts);

    // Pointer order differs between runs; joining order does not.
    auto byOrder = [](const Pending& x, const Pending& y) {
        return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
    };
    for (auto* list : {&exits, &enters, &stays, &touches}) std::sort(list->begin(), list->end(), byOrder);

    // A callback may disable, deactivate or destroy either side: check before every delivery.
    auto registered = [](const Ref<Collider>& r) {
        Collider* c = r.get();
        return c && PhysicsService::ProxySlot(*c) != nullptr;
    };
    auto sendTrigger = [&](const Pending& e, TriggerEvent kind, const PairSet* tracked) {
        auto stillThere = [&] { return registered(e.a) && registered(e.b) && (!tracked || tracked->count(e.key)); };
        auto deliver = [&](Collider& self, Collider& other) {
            Rigidbody* body = BodyOf(PhysicsService::ProxySlot(self));
            // Most stays reach only components that do not listen: nothing to send.
            const bool stay = kind == TriggerEvent::Stay;
            if (stay && !AnyHearsStay(self, body)) return;
            ForEachReceiver(self, body, [&](Component& c) {
                if (stay && !c.HearsTriggerStay()) return;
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
        if (!stillThere()) return;
        deliver(*e.b, *e.a);
    };
    for (const auto& e : exits) sendTrigger(e, TriggerEvent::Exit, nullptr);
    for (const auto& e : enters) sendTrigger(e, TriggerEvent::Enter, &triggerPairs);
    for (const auto& e : stays) sendTrigger(e, TriggerEvent::Stay, &triggerPairs);

    for (const auto& e : touches) {
        auto stillThere = [&] { return registered(e.a) && registered(e.b) && contactPairs.count(e.key); };
        if (!stillThere()) continue;
        const std::vector<ContactInfo>& points = contacts[e.key];
        auto collision = [&](Collider& self, Collider& other) {
            Collision c;
            Collider::Proxy* selfProxy = PhysicsService::ProxySlot(self);
            Collider::Proxy* otherProxy = PhysicsService::ProxySlot(other);
            c.collider = &other;
            c.rigidbody = BodyOf(otherProxy);
            c.relativeVelocity = PreStepVelocity(otherProxy) - PreStepVelocity(selfProxy);
            bool selfIsA = &self == e.key.a;
            for (const ContactInfo& info : points) {
                ContactPoint cp;
                cp.point = info.point;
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
