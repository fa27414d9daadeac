#include "engine/physics/NearbyTriangles.h"

#include "engine/physics/PhysicsWorldImpl.h"

#include <atomic>

namespace eng::physics {

std::uint64_t nextStaticEpoch() {
    static std::atomic<std::uint64_t> counter{1};
    return ++counter;
}

namespace {

bool staticSolid(const btCollisionObject* o, std::uint32_t mask) {
    if (o->getUserIndex() != OWNER_COLLIDER || o->getUserIndex2() != MOBILITY_STATIC) return false;
    if (!o->hasContactResponse()) return false;
    int layer = o->getUserIndex3();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

struct BoxQuery : btBroadphaseAabbCallback {
    NearbyTriangles& near;
    std::uint32_t mask;
    btVector3 boxMin, boxMax;
    BoxQuery(NearbyTriangles& n, std::uint32_t m, const btVector3& mn, const btVector3& mx)
        : near(n), mask(m), boxMin(mn), boxMax(mx) {}
    bool process(const btBroadphaseProxy* proxy) override;
};

struct TriangleCollector : btTriangleCallback {
    NearbyTriangles& near;
    const btCollisionObject* object;
    const btTransform& tr;
    TriangleCollector(NearbyTriangles& n, const btCollisionObject* o, const btTransform& t)
        : near(n), object(o), tr(t) {}
    void processTriangle(btVector3* t, int, int index) override {
        NearbyTriangles::Triangle w = near.meshFrame
                                          ? NearbyTriangles::Triangle{t[0], t[1], t[2], {}, 0, {}, {}, object, index}
                                          : NearbyTriangles::Triangle{tr(t[0]), tr(t[1]), tr(t[2]), {}, 0, {}, {}, object, index};
        w.n = (w.v1 - w.v0).cross(w.v2 - w.v0);
        w.d = w.v0.dot(w.n);
        w.lo = w.v0;
        w.lo.setMin(w.v1);
        w.lo.setMin(w.v2);
        w.hi = w.v0;
        w.hi.setMax(w.v1);
        w.hi.setMax(w.v2);
        btVector3 size = w.hi - w.lo;
        btScalar pad = btScalar(1e-3) * (size[size.maxAxis()] + btScalar(1));
        w.lo -= btVector3(pad, pad, pad);
        w.hi += btVector3(pad, pad, pad);
        near.triangles.push_back(w);
    }
};

bool BoxQuery::process(const btBroadphaseProxy* proxy) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!staticSolid(o, mask)) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        near.others.push_back(o);
        return true;
    }
    // The box in the mesh's own frame, as the bounds of its corners there.
    const btTransform& tr = o->getWorldTransform();
    btTransform inv = tr.inverse();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < 8; ++i) {
        btVector3 corner((i & 1) ? boxMax.x() : boxMin.x(), (i & 2) ? boxMax.y() : boxMin.y(),
                         (i & 4) ? boxMax.z() : boxMin.z());
        btVector3 l = inv(corner);
        lo.setMin(l);
        hi.setMax(l);
    }
    TriangleCollector collect(near, o, tr);
    static_cast<const btBvhTriangleMeshShape*>(shape)->processAllTriangles(&collect, lo, hi);
    return true;
}

} // namespace

void NearbyTriangles::gather(btCollisionWorld& world, const btVector3& rayMin, const btVector3& rayMax, float margin,
                             std::uint32_t rayMask, std::uint64_t now, bool inMeshFrame) {
    triangles.clear();
    others.clear();
    meshFrame = inMeshFrame;
    btVector3 grow(margin, margin, margin);
    boxMin = rayMin - grow;
    boxMax = rayMax + grow;
    mask = rayMask;
    epoch = now;
    BoxQuery query(*this, rayMask, boxMin, boxMax);
    world.getBroadphase()->aabbTest(boxMin, boxMax, query);
}

void NearbyTriangles::cast(RayCallback& ray) const {
    btVector3 from = ray.from;
    btVector3 to = ray.to;
    btVector3 rayLo = from, rayHi = from;
    rayLo.setMin(to);
    rayHi.setMax(to);
    const btCollisionObject* frameOf = nullptr;
    // The same test, tolerance and normal facing as Bullet's triangle ray cast, in world space or
    // in each mesh's frame (the triangles of one mesh were gathered together).
    for (const Triangle& t : triangles) {
        if (meshFrame && t.object != frameOf) {
            frameOf = t.object;
            const btTransform toMesh = frameOf->getWorldTransform().inverse();
            from = toMesh * ray.from;
            to = toMesh * ray.to;
            rayLo = from;
            rayHi = from;
            rayLo.setMin(to);
            rayHi.setMax(to);
        }
        if (!TestAabbAgainstAabb2(rayLo, rayHi, t.lo, t.hi)) continue;
        btScalar da = t.n.dot(from) - t.d, db = t.n.dot(to) - t.d;
        if (da * db >= btScalar(0)) continue;
        btScalar fraction = da / (da - db);
        if (!(fraction < ray.m_closestHitFraction)) continue;
        btVector3 n = t.n;
        btScalar tolerance = n.length2() * btScalar(-0.0001);
        btVector3 p;
        p.setInterpolate3(from, to, fraction);
        btVector3 p0 = t.v0 - p, p1 = t.v1 - p, p2 = t.v2 - p;
        if (p0.cross(p1).dot(n) < tolerance) continue;
        if (p1.cross(p2).dot(n) < tolerance) continue;
        if (p2.cross(p0).dot(n) < tolerance) continue;
        n.normalize();
        if (da <= btScalar(0)) n = -n;
        if (meshFrame) {
            // Reported as the world's test reports a mesh hit: turned into world space, normalised.
            n = t.object->getWorldTransform().getBasis() * n;
            n.safeNormalize();
        }
        ray.take(t.object, -1, t.index, fraction, n);
    }
    btTransform fromTr(btQuaternion::getIdentity(), from), toTr(btQuaternion::getIdentity(), to);
    for (const btCollisionObject* o : others)
        if (ray.needsCollision(const_cast<btCollisionObject*>(o)->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(fromTr, toTr, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                            o->getWorldTransform(), ray);
}

} // namespace eng::physics
