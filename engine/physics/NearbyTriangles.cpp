#include "engine/physics/NearbyTriangles.h"

#include "engine/physics/MappedTriangleMeshShape.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/TriangleIndex.h"

#include <atomic>
#include <cmath>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace eng::physics {

std::uint64_t nextStaticEpoch() {
    static std::atomic<std::uint64_t> counter{1};
    return ++counter;
}

namespace {

constexpr size_t RESERVED_TRIANGLES = 512;

bool staticSolid(const btCollisionObject* o, std::uint32_t mask) {
    if (o->getUserIndex() != OWNER_COLLIDER || o->getUserIndex2() != MOBILITY_STATIC) return false;
    if (!o->hasContactResponse()) return false;
    int layer = o->getUserIndex3();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// Fills the triangle list and its blocks of bounds, a new run (and block) for each mesh when the
// triangles stay in their meshes' frames.
struct Filler {
    NearbyTriangles& near;
    int slot = 4;  // next free slot of the last block
    explicit Filler(NearbyTriangles& n) : near(n) {}
    void add(const NearbyTriangles::Triangle& t, const btCollisionObject* object, const btVector3& lo,
             const btVector3& hi) {
        if (near.runs.empty() || (near.meshFrame && near.runs.back().object != object)) {
            near.runs.push_back({object, near.blocks.size(), near.blocks.size()});
            slot = 4;
        }
        if (slot == 4) {
            constexpr float INF = std::numeric_limits<float>::infinity();
            NearbyTriangles::Block& b = near.blocks.emplace_back();
            for (int k = 0; k < 4; ++k) {
                b.loX[k] = b.loY[k] = b.loZ[k] = INF;
                b.hiX[k] = b.hiY[k] = b.hiZ[k] = -INF;
                b.triangle[k] = -1;
            }
            ++near.runs.back().endBlock;
            slot = 0;
        }
        NearbyTriangles::Block& b = near.blocks.back();
        b.loX[slot] = lo.x();
        b.loY[slot] = lo.y();
        b.loZ[slot] = lo.z();
        b.hiX[slot] = hi.x();
        b.hiY[slot] = hi.y();
        b.hiZ[slot] = hi.z();
        b.triangle[slot] = static_cast<int>(near.triangles.size());
        ++slot;
        near.triangles.push_back(t);
        near.triangles.back().object = object;
    }
};

struct BoxQuery : btBroadphaseAabbCallback {
    NearbyTriangles& near;
    Filler fill;
    std::uint32_t mask;
    btVector3 boxMin, boxMax;
    bool finiteBox;
    BoxQuery(NearbyTriangles& n, std::uint32_t m, const btVector3& mn, const btVector3& mx)
        : near(n), fill(n), mask(m), boxMin(mn), boxMax(mx), finiteBox(finite(mn) && finite(mx)) {}
    bool process(const btBroadphaseProxy* proxy) override;
    static bool finite(const btVector3& v) {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    }
};

// Whether the transform is the identity: taking a finite point into its frame then gives the point
// back (a zero's sign aside, which no box test or quantizing tells apart).
bool placedAsIs(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != btScalar(r == c ? 1 : 0)) return false;
    return t.getOrigin().x() == 0 && t.getOrigin().y() == 0 && t.getOrigin().z() == 0;
}

struct TriangleCollector : btTriangleCallback {
    Filler& fill;
    const btCollisionObject* object;
    const btTransform& tr;
    TriangleCollector(Filler& f, const btCollisionObject* o, const btTransform& t) : fill(f), object(o), tr(t) {}
    void processTriangle(btVector3* t, int, int index) override {
        GatheredTriangle g;
        if (fill.near.meshFrame)
            gatheredBounds(t[0], t[1], t[2], g);
        else
            gatheredBounds(tr(t[0]), tr(t[1]), tr(t[2]), g);
        // The tree's boxes are coarse: a world-space triangle whose bounds miss the gathered box
        // can meet no ray the box covers, so it is not kept.
        if (!fill.near.meshFrame && !TestAabbAgainstAabb2(g.lo, g.hi, fill.near.boxMin, fill.near.boxMax)) return;
        gatheredPlane(index, g);
        fill.add(g.triangle, object, g.lo, g.hi);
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
    // The box in the mesh's own frame, as the bounds of its corners there (a mesh placed as it is
    // has the world's box, most of a track's do).
    const btTransform& tr = o->getWorldTransform();
    btVector3 lo = boxMin, hi = boxMax;
    if (!finiteBox || !placedAsIs(tr)) {
        btTransform inv = tr.inverse();
        lo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        hi = -lo;
        for (int i = 0; i < 8; ++i) {
            btVector3 corner((i & 1) ? boxMax.x() : boxMin.x(), (i & 2) ? boxMax.y() : boxMin.y(),
                             (i & 4) ? boxMax.z() : boxMin.z());
            btVector3 l = inv(corner);
            lo.setMin(l);
            hi.setMax(l);
        }
    }
    // A mesh with an index gives the triangles its tree's walk would, in the same order, without
    // the walk or a call into the mesh for each triangle's corners.
    if (const MappedTriangleMeshShape* mapped = MappedTriangleMeshShape::of(shape))
        if (const TriangleIndex* index = mapped->index()) {
            if (!mapped->mayHoldTriangles(lo, hi)) return true;
            index->query(*mapped->tree(), lo, hi, !near.meshFrame, o, near.boxMin, near.boxMax, near.order,
                         [&](const GatheredTriangle& g) { fill.add(g.triangle, o, g.lo, g.hi); });
            return true;
        }
    TriangleCollector collect(fill, o, tr);
    static_cast<const btBvhTriangleMeshShape*>(shape)->processAllTriangles(&collect, lo, hi);
    return true;
}

// Which of a block's four boxes the ray's box meets, one bit each (the same comparisons as
// Bullet's box test, so the same answer, NaN included).
inline unsigned meets(const NearbyTriangles::Block& b, const btVector3& lo, const btVector3& hi) {
#if defined(__SSE__) && !defined(BT_USE_DOUBLE_PRECISION)
    __m128 miss = _mm_or_ps(_mm_cmpgt_ps(_mm_set1_ps(lo.x()), _mm_loadu_ps(b.hiX)),
                            _mm_cmplt_ps(_mm_set1_ps(hi.x()), _mm_loadu_ps(b.loX)));
    miss = _mm_or_ps(miss, _mm_cmpgt_ps(_mm_set1_ps(lo.z()), _mm_loadu_ps(b.hiZ)));
    miss = _mm_or_ps(miss, _mm_cmplt_ps(_mm_set1_ps(hi.z()), _mm_loadu_ps(b.loZ)));
    miss = _mm_or_ps(miss, _mm_cmpgt_ps(_mm_set1_ps(lo.y()), _mm_loadu_ps(b.hiY)));
    miss = _mm_or_ps(miss, _mm_cmplt_ps(_mm_set1_ps(hi.y()), _mm_loadu_ps(b.loY)));
    return ~unsigned(_mm_movemask_ps(miss)) & 15u;
#else
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k) {
        bool miss = lo.x() > b.hiX[k] || hi.x() < b.loX[k] || lo.z() > b.hiZ[k] || hi.z() < b.loZ[k] ||
                    lo.y() > b.hiY[k] || hi.y() < b.loY[k];
        if (!miss) bits |= 1u << k;
    }
    return bits;
#endif
}

} // namespace

void NearbyTriangles::makeRoom() {
    if (triangles.capacity() != 0) return;
    // Room for a crowded neighbourhood from the start, so that the lists do not grow (and
    // allocate) in the middle of a race.
    triangles.reserve(RESERVED_TRIANGLES);
    blocks.reserve(RESERVED_TRIANGLES / 4);
    runs.reserve(16);
    others.reserve(16);
    order.reserve(RESERVED_TRIANGLES);
}

void NearbyTriangles::clear() {
    triangles.clear();
    blocks.clear();
    runs.clear();
    others.clear();
}

void NearbyTriangles::gather(btCollisionWorld& world, const btVector3& rayMin, const btVector3& rayMax, float margin,
                             std::uint32_t rayMask, std::uint64_t now, bool inMeshFrame) {
    clear();
    makeRoom();
    meshFrame = inMeshFrame;
    btVector3 grow(margin, margin, margin);
    boxMin = rayMin - grow;
    boxMax = rayMax + grow;
    mask = rayMask;
    epoch = now;
    BoxQuery query(*this, rayMask, boxMin, boxMax);
    world.getBroadphase()->aabbTest(boxMin, boxMax, query);
}

void NearbyTriangles::cutFrom(const NearbyTriangles& wide, btVector3 lo, btVector3 hi, btScalar slack) {
    clear();
    makeRoom();
    lo.setMax(wide.boxMin);
    hi.setMin(wide.boxMax);
    boxMin = lo;
    boxMax = hi;
    meshFrame = wide.meshFrame;
    mask = wide.mask;
    epoch = wide.epoch;
    others = wide.others;  // few, and each is tested against the ray itself
    const btVector3 grow(slack, slack, slack);
    btVector3 boxLo = lo - grow, boxHi = hi + grow;
    Filler fill(*this);
    for (const Run& run : wide.runs) {
        if (wide.meshFrame) {
            // The box in the mesh's own frame, as the bounds of its corners there.
            const btTransform toMesh = run.object->getWorldTransform().inverse();
            boxLo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
            boxHi = -boxLo;
            for (int i = 0; i < 8; ++i) {
                const btVector3 c = toMesh * btVector3((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(),
                                                       (i & 4) ? hi.z() : lo.z());
                boxLo.setMin(c);
                boxHi.setMax(c);
            }
            boxLo -= grow;
            boxHi += grow;
        }
        for (size_t k = run.firstBlock; k < run.endBlock; ++k) {
            const Block& b = wide.blocks[k];
            for (unsigned bits = meets(b, boxLo, boxHi); bits; bits &= bits - 1) {
                const int slot = __builtin_ctz(bits);
                const int i = b.triangle[slot];
                if (i < 0) continue;
                const Triangle& t = wide.triangles[size_t(i)];
                fill.add(t, t.object, btVector3(b.loX[slot], b.loY[slot], b.loZ[slot]),
                         btVector3(b.hiX[slot], b.hiY[slot], b.hiZ[slot]));
            }
        }
    }
}

void NearbyTriangles::cast(RayCallback& ray) const {
    btVector3 from = ray.from;
    btVector3 to = ray.to;
    btVector3 rayLo = from, rayHi = from;
    rayLo.setMin(to);
    rayHi.setMax(to);
    // The same test, tolerance and normal facing as Bullet's triangle ray cast, in world space or
    // in each mesh's frame.
    for (const Run& run : runs) {
        if (meshFrame) {
            const btTransform toMesh = run.object->getWorldTransform().inverse();
            from = toMesh * ray.from;
            to = toMesh * ray.to;
            rayLo = from;
            rayHi = from;
            rayLo.setMin(to);
            rayHi.setMax(to);
        }
        for (size_t k = run.firstBlock; k < run.endBlock; ++k) {
            const Block& b = blocks[k];
            for (unsigned bits = meets(b, rayLo, rayHi); bits; bits &= bits - 1) {
                const int i = b.triangle[__builtin_ctz(bits)];
                if (i < 0) continue;
                const Triangle& t = triangles[size_t(i)];
                btScalar da = t.n.dot(from) - t.d, db = t.n.dot(to) - t.d;
                if (da * db >= btScalar(0)) continue;
                btScalar fraction = da / (da - db);
                if (!(fraction < ray.m_closestHitFraction)) continue;
                btVector3 p;
                p.setInterpolate3(from, to, fraction);
                btVector3 p0 = t.v0 - p, p1 = t.v1 - p, p2 = t.v2 - p;
                if (p0.cross(p1).dot(t.n) < t.tolerance) continue;
                if (p1.cross(p2).dot(t.n) < t.tolerance) continue;
                if (p2.cross(p0).dot(t.n) < t.tolerance) continue;
                // Most gathered triangles are never hit: the unit normal is worked out here.
                btVector3 unit = t.n;
                if (unit.length2() > btScalar(0)) unit.normalize();
                btVector3 n = da <= btScalar(0) ? -unit : unit;
                if (meshFrame) {
                    // Reported as the world's test reports a mesh hit: turned into world space, normalised.
                    n = t.object->getWorldTransform().getBasis() * n;
                    n.safeNormalize();
                }
                ray.take(t.object, -1, t.index, fraction, n);
            }
        }
    }
    if (others.empty()) return;
    // Other objects take the ray in world space, whatever frame the meshes' triangles were in.
    btTransform fromTr(btQuaternion::getIdentity(), ray.from), toTr(btQuaternion::getIdentity(), ray.to);
    for (const btCollisionObject* o : others)
        if (ray.needsCollision(const_cast<btCollisionObject*>(o)->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(fromTr, toTr, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                            o->getWorldTransform(), ray);
}

} // namespace eng::physics
