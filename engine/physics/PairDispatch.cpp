// The broadphase pairs' side of a step: Bullet's pair cache in a fixed order without a heap
// array each step, and the dispatcher's layer test and pair work, which leaves out a bike's body
// beside a static mesh while nothing of the mesh can be near it.
#include "engine/physics/MappedTriangleMeshShape.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <LinearMath/btPoolAllocator.h>

#include <utility>

namespace eng::physics {

void SortedPairCache::processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                                 const btDispatcherInfo& info) {
    if (!info.m_deterministicOverlappingPairs) {
        btHashedOverlappingPairCache::processAllOverlappingPairs(callback, dispatcher);
        return;
    }
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    _fresh.resize(pairs.size());
    bool same = _sorted.size() == pairs.size();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& p = pairs[i];
        const Entry e{i, p.m_pProxy0 ? p.m_pProxy0->m_uniqueId : -1, p.m_pProxy1 ? p.m_pProxy1->m_uniqueId : -1};
        _fresh[i] = e;
        if (same && (_sorted[i].uid0 != e.uid0 || _sorted[i].uid1 != e.uid1)) same = false;
    }
    if (!same) {
        _sorted = _fresh;
        _order = _fresh;
        // Bullet's order: the same comparison and the same sort of the same array. No two pairs
        // share both ids, so the order depends on the pairs alone.
        _order.quickSort([](const Entry& a, const Entry& b) { return a.uid0 > b.uid0 || (a.uid0 == b.uid0 && a.uid1 > b.uid1); });
    }
    for (int i = 0; i < _order.size();) {
        btBroadphasePair* pair = &pairs[_order[i].index];
        if (callback->processOverlap(*pair))
            removeOverlappingPair(pair->m_pProxy0, pair->m_pProxy1, dispatcher);
        else
            ++i;
    }
}

bool LayerDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!layersCollide(_matrix, a->getUserIndex3(), b->getUserIndex3())) return false;
    return btCollisionDispatcher::needsCollision(a, b);
}

namespace {
// A body's compound paired with one of our static meshes, whichever way round.
bool bodyAndMesh(const btBroadphasePair& pair, const btCollisionObject*& body, const btCollisionObject*& mesh) {
    body = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    mesh = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (body->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) std::swap(body, mesh);
    return body->getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
           mesh->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}
// How far the clear box reaches beyond the body's bounds, and along its motion: a box good for
// about a tenth of a second at racing speed is found again a few times a second. Little upwards
// and downwards, since a bike's body rides a few decimetres above the road.
constexpr btScalar CLEAR_REACH = 0.5f, CLEAR_REACH_UP = 0.02f;
constexpr btScalar CLEAR_AHEAD_SECONDS = 0.12f;
constexpr int CLEAR_RETRY_STEPS = 4;
// Beyond the triangle margin Bullet grows each part's box by: room for rounding.
constexpr btScalar CULL_SLACK = 0.05f;

bool inside(const btVector3& lo, const btVector3& hi, const btVector3& boxLo, const btVector3& boxHi) {
    return lo.x() >= boxLo.x() && lo.y() >= boxLo.y() && lo.z() >= boxLo.z() && hi.x() <= boxHi.x() &&
           hi.y() <= boxHi.y() && hi.z() <= boxHi.z();
}
} // namespace

LayerDispatcher::ClearBox* LayerDispatcher::boxOf(const btCollisionAlgorithm* algorithm, bool make) {
    btPoolAllocator* pool = m_collisionAlgorithmPoolAllocator;
    auto* at = reinterpret_cast<const unsigned char*>(algorithm);
    if (pool && pool->validPtr(const_cast<unsigned char*>(at))) {
        const auto slot = size_t((at - pool->getPoolAddress()) / pool->getElementSize());
        if (slot >= _poolBoxes.size()) {
            if (!make) return nullptr;
            _poolBoxes.resize(slot + 1);
        }
        PoolBox& p = _poolBoxes[slot];
        if (!p.made) {
            if (!make) return nullptr;
            p.made = true;
        }
        return &p.box;
    }
    if (make) return &_boxes[algorithm];
    auto found = _boxes.find(algorithm);
    return found == _boxes.end() ? nullptr : &found->second;
}

bool LayerDispatcher::canSkip(const btBroadphasePair& pair) {
    ClearBox* found = boxOf(pair.m_algorithm, false);
    if (!found || found->epoch != _staticEpoch) return false;
    const btCollisionObject *body, *mesh;
    if (!bodyAndMesh(pair, body, mesh)) return false;
    ClearBox& box = *found;
    auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
    if (box.mesh != mesh || box.revision != compound->getUpdateRevision()) return false;
    const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
    if (!proxy) return false;
    const int parts = compound->getNumChildShapes();
    if (box.parts == ClearBox::Parts::Unknown) {
        for (int i = 0; i < parts; ++i)
            if (!compound->getChildShape(i)->isConvex()) return false;
        _manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(_manifolds);
        if (_manifolds.size() == 0) {
            box.parts = ClearBox::Parts::None;
        } else {
            if (_manifolds.size() != parts) return false;
            for (int i = 0; i < _manifolds.size(); ++i)
                if (_manifolds[i]->getNumContacts() > 0) return false;
            box.parts = ClearBox::Parts::AllEmpty;
        }
    }
    // A convex part's pair work always keeps a manifold. With none, no part has any: while no
    // part's bounds reach the mesh's, Bullet would make none and do nothing.
    if (box.parts == ClearBox::Parts::None) {
        const btVector3 slack(CULL_SLACK, CULL_SLACK, CULL_SLACK);
        if (!TestAabbAgainstAabb2(proxy->m_aabbMin - slack, proxy->m_aabbMax + slack, box.meshLo, box.meshHi)) return true;
        // The body's bounds reach the mesh's: Bullet starts work only for a part whose own do.
        for (int i = 0; i < parts; ++i) {
            btVector3 lo, hi;
            compound->getChildShape(i)->getAabb(body->getWorldTransform() * compound->getChildTransform(i), lo, hi);
            if (TestAabbAgainstAabb2(lo - slack, hi + slack, box.meshLo, box.meshHi)) return false;
        }
        return true;
    }
    // Every part has its own manifold, and all are empty: Bullet would neither add nor drop one
    // while every part stays inside the clear box and keeps reaching into the mesh's bounds.
    // The broadphase bounds hold every part's own bounds. A body that has left its box looks for
    // the next one here, before Bullet works the pair for nothing: a box is found around where the
    // body is now, so a clear one holds it.
    if (!box.clear || !inside(proxy->m_aabbMin, proxy->m_aabbMax, box.lo, box.hi)) {
        if (!box.clear && box.wait > 0) return false;
        findClearBox(box, body);
        if (!box.clear) {
            box.wait = CLEAR_RETRY_STEPS;
            return false;
        }
    }
    const btVector3 slack(CULL_SLACK, CULL_SLACK, CULL_SLACK);
    if (inside(proxy->m_aabbMin, proxy->m_aabbMax, box.meshLo + slack, box.meshHi - slack)) return true;
    // Partly beyond the mesh's bounds: each part's own bounds, as Bullet finds them, must still
    // reach well into them.
    for (int i = 0; i < parts; ++i) {
        btVector3 lo, hi;
        compound->getChildShape(i)->getAabb(body->getWorldTransform() * compound->getChildTransform(i), lo, hi);
        if (!TestAabbAgainstAabb2(lo + slack, hi - slack, box.meshLo, box.meshHi)) return false;
    }
    return true;
}

void LayerDispatcher::findClearBox(ClearBox& box, const btCollisionObject* body) const {
    box.clear = false;
    const MappedTriangleMeshShape* shape = box.shape;
    const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
    if (!shape || !proxy) return;
    btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
    if (const btRigidBody* rb = btRigidBody::upcast(body)) {
        const btVector3 ahead = rb->getLinearVelocity() * CLEAR_AHEAD_SECONDS;
        lo.setMin(proxy->m_aabbMin + ahead);
        hi.setMax(proxy->m_aabbMax + ahead);
    }
    const btVector3 reach(CLEAR_REACH, CLEAR_REACH_UP, CLEAR_REACH);
    lo -= reach;
    hi += reach;
    // The box's corners in the mesh's frame, grown as Bullet grows a part's box there.
    const btTransform& toMesh = box.toMesh;
    btVector3 mlo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mhi = -mlo;
    if (box.meshUnturned) {
        // A track piece is placed unturned: its frame only shifts the corners, and the shifted
        // bounds are the very numbers the corners give.
        mlo = lo + toMesh.getOrigin();
        mhi = hi + toMesh.getOrigin();
    } else {
        for (int i = 0; i < 8; ++i) {
            btVector3 c = toMesh(btVector3((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z()));
            mlo.setMin(c);
            mhi.setMax(c);
        }
    }
    const btScalar grow = shape->getMargin() + CULL_SLACK;
    mlo -= btVector3(grow, grow, grow);
    mhi += btVector3(grow, grow, grow);
    if (shape->mayHoldTriangles(mlo, mhi)) {
        // The coarse map cannot tell: ask the tree, once for the box's life.
        struct Any : btTriangleCallback {
            btVector3 lo, hi;
            bool found = false;
            void processTriangle(btVector3* t, int, int) override {
                btVector3 tlo = t[0], thi = t[0];
                tlo.setMin(t[1]);
                tlo.setMin(t[2]);
                thi.setMax(t[1]);
                thi.setMax(t[2]);
                if (TestAabbAgainstAabb2(tlo, thi, lo, hi)) found = true;
            }
        } any;
        any.lo = mlo;
        any.hi = mhi;
        shape->btBvhTriangleMeshShape::processAllTriangles(&any, mlo, mhi);
        if (any.found) return;
    }
    box.lo = lo;
    box.hi = hi;
    box.clear = true;
}

void LayerDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto& self = static_cast<LayerDispatcher&>(dispatcher);
    const bool discrete = info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE;
    if (discrete && pair.m_algorithm && self.canSkip(pair)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    const btCollisionObject *body, *mesh;
    if (!discrete || !pair.m_algorithm || !bodyAndMesh(pair, body, mesh) || !self.needsCollision(body, mesh)) return;
    ClearBox& box = *self.boxOf(pair.m_algorithm, true);
    const int revision = static_cast<const btCompoundShape*>(body->getCollisionShape())->getUpdateRevision();
    if (box.revision != revision || box.epoch != self._staticEpoch) box.wait = 0;
    // The mesh's bounds as Bullet finds them for the pair's parts (the mesh stays put until the
    // statics change).
    if (box.epoch != self._staticEpoch || box.mesh != mesh) {
        box.mesh = mesh;
        box.shape = dynamic_cast<const MappedTriangleMeshShape*>(mesh->getCollisionShape());
        box.toMesh = mesh->getWorldTransform().inverse();
        box.meshUnturned = box.toMesh.getBasis() == btMatrix3x3::getIdentity();
        mesh->getCollisionShape()->getAabb(mesh->getWorldTransform(), box.meshLo, box.meshHi);
    }
    box.parts = ClearBox::Parts::Unknown;
    box.revision = revision;
    box.epoch = self._staticEpoch;
    box.clear = false;
    if (box.wait > 0) {
        --box.wait;
        return;
    }
    self.findClearBox(box, body);
    // Something of the mesh is near (a wall beside the bike, a crashed bike on the road): Bullet
    // works the pair for a few steps before the box is looked for again.
    if (!box.clear) box.wait = CLEAR_RETRY_STEPS;
}

} // namespace eng::physics
