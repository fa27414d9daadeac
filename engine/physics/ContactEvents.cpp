// Contact and trigger events, read from Bullet's manifolds after each step. The two sides of a
// pair are rigid bodies (all their parts together: a bike whose box and guard both cross a gate
// passes it once) or colliders of their own (static ones and triggers). A pair begins touching
// when one of its contact points reaches the surface, and keeps touching while any point stays
// within a small distance of it, so that resting contacts do not flicker. Each event names the
// lowest-numbered pair of colliders that touch.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace eng {

namespace {
constexpr float KEEP_DISTANCE = 0.02f;
}

void PhysicsWorld::Impl::collectContacts() {
    records.clear();
    btDispatcher* d = world->getDispatcher();
    int manifolds = d->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!physics::layersCollide(matrix, o0->getUserIndex3(), o1->getUserIndex3())) continue;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            float dist = float(pt.getDistance());
            if (dist > KEEP_DISTANCE) continue;
            Collider* c0 = physics::colliderOf(o0, pt.m_index0);
            Collider* c1 = physics::colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            physics::ContactRecord r;
            auto side = [](const Collider* c) { return c->_body && !c->_isTrigger ? c->_body->_id : c->_id; };
            std::uint32_t s0 = side(c0), s1 = side(c1);
            if (s0 == s1) continue;
            bool lowFirst = s0 < s1;
            r.pair.low = lowFirst ? c0 : c1;
            r.pair.high = lowFirst ? c1 : c0;
            r.pair.key = (std::uint64_t(lowFirst ? s0 : s1) << 32) | (lowFirst ? s1 : s0);
            r.parts = (std::uint64_t(r.pair.low->_id) << 32) | r.pair.high->_id;
            r.touching = dist <= 0.f;
            r.manifold = m;
            r.lowIsBody0 = lowFirst;
            records.push_back(r);
        }
    }
    physics::stableSortInPlace(records.begin(), records.end(), [](const physics::ContactRecord& a, const physics::ContactRecord& b) {
        return a.pair.key != b.pair.key ? a.pair.key < b.pair.key : a.parts < b.parts;
    });

    current.clear();
    pending.clear();
    poolUsed = 0;
    // Exits and enters are found in one merge of the sorted lists.
    size_t p = 0;
    auto flushExitsBefore = [&](std::uint64_t key) {
        while (p < previous.size() && previous[p].key < key) {
            const physics::PairKey& k = previous[p++];
            pending.push_back({false, k.low->_isTrigger || k.high->_isTrigger, k.low, k.high, nullptr, nullptr});
        }
    };
    for (size_t i = 0; i < records.size();) {
        size_t end = i;
        const physics::ContactRecord* first = nullptr;
        while (end < records.size() && records[end].pair.key == records[i].pair.key) {
            if (records[end].touching && !first) first = &records[end];
            ++end;
        }
        // The pair is named by its lowest touching parts (or the lowest near ones while it lasts).
        const physics::PairKey& key = first ? first->pair : records[i].pair;
        flushExitsBefore(key.key);
        bool was = p < previous.size() && previous[p].key == key.key;
        if (was) ++p;
        if (first || was) current.push_back(was && !first ? previous[p - 1] : key);
        if (first && !was) {
            physics::PendingEvent ev{true, key.low->_isTrigger || key.high->_isTrigger, key.low, key.high, nullptr, nullptr};
            if (!ev.trigger) {
                ev.lowView = makeCollision(key.low, key.high, first->manifold, first->lowIsBody0);
                ev.highView = makeCollision(key.high, key.low, first->manifold, !first->lowIsBody0);
            }
            pending.push_back(ev);
        }
        i = end;
    }
    flushExitsBefore(~std::uint64_t(0));  // ids are 32-bit and low < high: no key reaches this
    // Exits first, then enters, each in pair order.
    physics::stableSortInPlace(pending.begin(), pending.end(),
                               [](const physics::PendingEvent& a, const physics::PendingEvent& b) { return !a.enter && b.enter; });
    previous.swap(current);
}

Collision* PhysicsWorld::Impl::makeCollision(Collider* self, Collider* other, const btPersistentManifold* m,
                                             bool selfIsBody0) {
    if (poolUsed == collisionPool.size()) collisionPool.push_back(std::make_unique<Collision>());
    Collision* c = collisionPool[poolUsed++].get();
    c->collider = other;
    c->rigidbody = other->_body;
    c->gameObject = other->_body ? &other->_body->object() : &other->object();
    c->relativeVelocity = Vec3(0.f);
    c->contacts.clear();
    for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > KEEP_DISTANCE) continue;
        Collider* a = physics::colliderOf(m->getBody0(), pt.m_index0);
        Collider* b = physics::colliderOf(m->getBody1(), pt.m_index1);
        if (selfIsBody0 ? (a != self || b != other) : (b != self || a != other)) continue;
        ContactPoint cp;
        cp.point = bt::vec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from body 1 towards body 0.
        cp.normal = bt::vec(selfIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
        cp.separation = float(pt.getDistance());
        cp.thisCollider = self;
        cp.otherCollider = other;
        c->contacts.push_back(cp);
    }
    if (!c->contacts.empty()) {
        Vec3 at = c->contacts.front().point;
        // Velocities from before the step: the solver has already answered the impact.
        auto before = [at](const RigidBody* b) {
            if (!b || b->_isKinematic) return b ? b->getPointVelocity(at) : Vec3(0.f);
            return b->_prevVelocity + glm::cross(b->_prevAngular, at - b->_prevCom);
        };
        Vec3 mine = before(self->_body);
        Vec3 theirs = before(other->_body);
        c->relativeVelocity = mine - theirs;
    }
    return c;
}

void PhysicsWorld::Impl::forget(Collider* c) {
    std::erase_if(previous, [c](const physics::PairKey& k) { return k.low == c || k.high == c; });
    for (physics::PendingEvent& e : pending)
        if (e.low == c || e.high == c) e.low = e.high = nullptr;
}

void PhysicsWorld::Impl::deliverEvents() {
    if (pending.empty() || delivering) return;
    delivering = true;
    Engine& engine = owner.engine();
    for (size_t i = 0; i < pending.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
            for (int target = 0; target < 2; ++target) {
                const physics::PendingEvent& e = pending[i];
                if (!e.low || !e.high) break;
                Collider* self = side == 0 ? e.low : e.high;
                Collider* other = side == 0 ? e.high : e.low;
                Object* o = &self->object();
                if (target == 1) {
                    if (!self->_body || &self->_body->object() == o) continue;
                    o = &self->_body->object();
                }
                const Collision* view = side == 0 ? e.lowView : e.highView;
                bool enter = e.enter, trigger = e.trigger;
                for (size_t k = 0; k < o->components().size(); ++k) {
                    Component* comp = o->components()[k].get();
                    if (comp->isDestroyed()) continue;
                    if (trigger) {
                        if (enter) comp->onTriggerEnter(*other);
                        else comp->onTriggerExit(*other);
                    } else if (enter) {
                        comp->onCollisionEnter(*view);
                    } else {
                        Collision gone;
                        gone.collider = other;
                        gone.rigidbody = other->_body;
                        gone.gameObject = other->_body ? &other->_body->object() : &other->object();
                        comp->onCollisionExit(gone);
                    }
                    // A handler may have taken either collider (or this object) away.
                    if (!pending[i].low || !pending[i].high || !engine.isAlive(o)) break;
                }
            }
        }
    }
    pending.clear();
    delivering = false;
}

} // namespace eng
