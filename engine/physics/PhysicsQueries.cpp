// Ray, sphere and overlap queries.
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RayCache.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace physics {

namespace {

// Answers ray, sphere and overlap queries against the Bullet world and turns what Bullet reports
// into collider hits. Each query checks its arguments, then builds a callback that carries the
// layer mask, the trigger choice and the results so far, and passes it to a Bullet test or to the
// cached triangles and the body list. Filtering has two stages: needsCollision judges a whole
// object, and partPasses judges the compound child that was hit. Rays settle plain boxes and
// spheres inside needsCollision itself, so an object it turns away may already have recorded a
// hit.
bool objectPasses(const btCollisionObject* o, std::uint32_t mask, bool triggers, const RigidBody* exclude) {
    if (!triggers && !o->hasContactResponse()) return false;
    if (exclude && bodyOf(o) == exclude) return false;
    if (o->getUserIndex() == OWNER_COLLIDER) {
        int layer = o->getUserIndex3();
        // The range is tested before the shift because shifting 32 bits by a negative count or by
        // 32 and more is undefined. With mask 4, layer 2 gives (4 >> 2) & 1 = 1 and passes, while
        // layer 3 gives 0.
        return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
    }
    return o->getUserIndex() == OWNER_BODY;  // compound parts are checked one by one
}

// Layer test for one child of a compound body; other objects had their layer tested in
// objectPasses and pass straight through. For an index outside the parts, colliderOf falls back to
// the first part, so that part's layer decides; a body without parts is rejected.
bool partPasses(const btCollisionObject* o, int part, std::uint32_t mask) {
    if (o->getUserIndex() != OWNER_BODY) return true;
    Collider* c = colliderOf(o, part);
    if (!c) return false;
    int layer = c->object().layer();
    return (mask >> layer) & 1u;
}

} // namespace

RayCallback::RayCallback(const btVector3& f, const btVector3& t, std::uint32_t m, bool trig, const RigidBody* ex)
    : from(f), to(t), mask(m), triggers(trig), exclude(ex) {
    // Bullet's own group and mask are left wide open: the overridden needsCollision decides by
    // layer instead.
    m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    // Hit fractions run from 0 to 1 along the segment; take multiplies them by this to get
    // distances.
    length = static_cast<float>((t - f).length());
}

namespace {

// Boxes and spheres are answered here in closed form: Bullet's general convex cast for them costs
// several times as much, and bikes are boxes that every computer rider's rays sweep past.
bool analyticShape(const btCollisionShape* s) {
    return s->getShapeType() == BOX_SHAPE_PROXYTYPE || s->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

// The segment from → to against a shape in frame `tr`: the entry fraction and the normal facing
// the segment's start. A segment starting inside does not hit, as with Bullet's own casts.
bool segmentHits(const btCollisionShape* shape, const btTransform& tr, const btVector3& from, const btVector3& to,
                 btScalar& fraction, btVector3& normal) {
    // In the shape's own frame the shape is centred on the origin and its axes are aligned. A
    // rigid transform keeps lengths, so the fraction found there also holds in the world; only the
    // normal has to be rotated back.
    btTransform inv = tr.inverse();
    btVector3 a = inv(from), d = inv(to) - a;
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        // Solves |a + d*t| = r, a quadratic in t with coefficients dd, 2*ad and c. For r = 1, a =
        // (-5,0,0) and d = (10,0,0): dd = 100, ad = -50, c = 24, disc = 100, so t = (50 - 10) /
        // 100 = 0.4, which is the point x = -1.
        btScalar dd = d.dot(d), ad = a.dot(d), c = a.dot(a) - r * r;
        // c is zero or less when the start is inside or on the sphere; dd is zero for a segment
        // without length, which would divide by zero below.
        if (c <= 0 || dd <= 0) return false;
        btScalar disc = ad * ad - dd * c;
        if (disc < 0) return false;
        btScalar t = (-ad - btSqrt(disc)) / dd;
        if (t < 0 || t > 1) return false;
        fraction = t;
        normal = tr.getBasis() * (a + d * t).normalized();
        return true;
    }
    btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    // Slab test: each axis narrows the stretch [tmin, tmax] of the segment that lies between its
    // two faces. Starting from [0, 1] keeps the answer on the segment. With h = 1, a.x = -5 and
    // d.x = 10, x gives 0.4 to 0.6, entered through the -x face.
    btScalar tmin = 0, tmax = 1, sign = 0;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces there is nothing to divide by: the segment is either
        // outside them for its whole length or not limited by them.
        if (btFabs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        btScalar t1 = (-h[i] - a[i]) / d[i], t2 = (h[i] - a[i]) / d[i], s = -1;
        // Running towards negative, the segment enters through the +h face, so the ends swap and
        // the normal's sign turns positive.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // The latest entry among the axes is where the box is really entered, and its axis gives
        // the normal.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // No face was crossed after the start, so the segment began inside the box or on its surface.
    if (axis < 0) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = tmin;
    normal = tr.getBasis() * n;
    return true;
}

} // namespace

// Returns true only when Bullet must run its own cast on the object. Closed-form hits are stored
// through take and then answered with false, so that Bullet does not test the same shape again.
bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!objectPasses(o, mask, triggers, exclude)) return false;
    const btCollisionShape* shape = o->getCollisionShape();
    // Bullet declares this method const, yet hits have to be recorded from it.
    auto* self = const_cast<RayCallback*>(this);
    btScalar f;
    btVector3 n;
    if (o->getUserIndex() == OWNER_BODY) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        int count = compound->getNumChildShapes();
        // One child of another kind hands the whole compound to Bullet. This is settled before any
        // hit is taken; otherwise the boxes and spheres would be reported twice in a query that
        // collects all hits.
        for (int i = 0; i < count; ++i)
            if (!analyticShape(compound->getChildShape(i))) return true;
        for (int i = 0; i < count; ++i) {
            if (!partPasses(o, i, mask)) continue;
            btTransform tr = o->getWorldTransform() * compound->getChildTransform(i);
            if (segmentHits(compound->getChildShape(i), tr, from, to, f, n)) self->take(o, i, -1, f, n);
        }
        return false;
    }
    if (!analyticShape(shape)) return true;
    if (segmentHits(shape, o->getWorldTransform(), from, to, f, n)) self->take(o, -1, -1, f, n);
    return false;
}

void RayCallback::take(const btCollisionObject* o, int p, int tri, btScalar fraction, const btVector3& n) {
    btVector3 point = from.lerp(to, fraction);
    // Collecting mode leaves m_closestHitFraction alone, so hits farther along are not cut off.
    if (all) {
        RaycastHit h;
        h.point = bt::vec(point);
        h.normal = bt::vec(n);
        h.distance = float(fraction) * length;
        h.collider = colliderOf(o, p);
        h.triangleIndex = tri;
        // raycastAll's sort reads the collider of every hit, so a hit without one must not enter
        // the list.
        if (h.collider) all->push_back(h);
        m_collisionObject = o;
        return;
    }
    // Closed-form hits arrive here without Bullet having compared them to the best so far, so
    // farther ones are dropped here. At equal fractions the later one wins.
    if (fraction > m_closestHitFraction) return;
    m_closestHitFraction = fraction;
    m_collisionObject = o;
    hitPoint = point;
    hitNormal = n;
    part = p;
    triangle = tri;
}

btScalar RayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    const btCollisionObject* o = r.m_collisionObject;
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    // For a compound body the index names the child that was hit, not a triangle; it becomes the
    // part, and the triangle is reported as -1.
    int p = o->getUserIndex() == OWNER_BODY ? index : -1;
    // Returning the unchanged fraction lets the search go on as if this part were not there.
    if (!partPasses(o, p, mask)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    n.safeNormalize();
    take(o, p, o->getUserIndex() == OWNER_BODY ? -1 : index, r.m_hitFraction, n);
    return m_closestHitFraction;  // with `all` this stays 1: every hit is wanted
}

namespace {

// Keeps the closest hit of a swept sphere. `object` stays null until a part passes the filters,
// which is how sphereCast recognises a miss.
struct SphereCallback : btCollisionWorld::ConvexResultCallback {
    std::uint32_t mask;
    bool triggers;
    btVector3 hitPoint{0, 0, 0}, hitNormal{0, 0, 0};
    const btCollisionObject* object = nullptr;
    int part = -1;
    int triangle = -1;

    SphereCallback(std::uint32_t m, bool t) : mask(m), triggers(t) {
        m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers, nullptr);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_hitCollisionObject;
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int p = o->getUserIndex() == OWNER_BODY ? index : -1;
        if (!partPasses(o, p, mask)) return m_closestHitFraction;
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        object = o;
        part = p;
        triangle = o->getUserIndex() == OWNER_BODY ? -1 : index;
        hitNormal = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hitNormal.safeNormalize();
        // Despite the field's name, Bullet's convex sweeps give this point in world space.
        hitPoint = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

// Gathers the colliders that touch the probe. It is called for each contact point, so one collider
// can be added several times; overlapSphere removes the repeats.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    std::uint32_t mask;
    bool triggers;
    const btCollisionObject* probe;
    std::vector<Collider*>* out;
    OverlapCallback(std::uint32_t m, bool t, const btCollisionObject* p, std::vector<Collider*>* o)
        : mask(m), triggers(t), probe(p), out(o) {
        m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && objectPasses(o, mask, triggers, nullptr);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may pass the pair in either order, so the probe's side is looked up before the
        // other object and its index are read.
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = firstIsProbe ? index1 : index0;
        // A positive distance is a gap: the shapes are near each other but do not touch.
        if (cp.getDistance() > 0) return 0;
        int p = o->getUserIndex() == OWNER_BODY ? index : -1;
        if (!partPasses(o, p, mask)) return 0;
        if (Collider* c = colliderOf(o, p)) out->push_back(c);
        return 0;
    }
};

} // namespace
} // namespace physics

namespace {
bool wantTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}
// Refuses NaN and infinity, and directions no longer than about 1e-6, which could not be
// normalised reliably. An infinite maxDistance fails too, so callers must pass a finite one.
bool validRay(Vec3 direction, float maxDistance) {
    return std::isfinite(maxDistance) && maxDistance > 0.f && glm::dot(direction, direction) > 1e-12f &&
           std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z);
}
// Bullet's tree walk loses precision with endless rays; nothing in a level is this far away.
constexpr float MAX_QUERY_DISTANCE = 1e5f;

// A closest hit as the caller sees it; the ray and the sphere callbacks keep the same fields.
template <class Callback>
void fillHit(RaycastHit& hit, const Callback& cb, const btCollisionObject* object, float len) {
    hit.point = bt::vec(cb.hitPoint);
    hit.normal = bt::vec(cb.hitNormal);
    // `len` must be the length the segment was built with, after capping: fraction 0.25 of a
    // length of 40 is a distance of 10.
    hit.distance = float(cb.m_closestHitFraction) * len;
    hit.collider = physics::colliderOf(object, cb.part);
    hit.triangleIndex = cb.triangle;
}

// `hit` may be null when the caller wants only a yes or no; on a miss it is left untouched.
bool reportRay(const physics::RayCallback& cb, float len, RaycastHit* hit) {
    if (!cb.hasHit()) return false;
    if (hit) fillHit(*hit, cb, cb.m_collisionObject, len);
    return true;
}

// A caller's wide box reaches this far around its ray and the stretch ahead; a narrow box this
// far around the ray and a short way ahead: re-cut every few casts, it holds the few triangles
// that a ray that moves a step at a time can still reach. (Gathering costs more than the box's
// size in proportion: small boxes gathered more often cost a rider's look-ahead least.)
constexpr float WIDE_MARGIN = 2.f;
constexpr float NARROW_MARGIN = 1.5f;
constexpr float NARROW_AHEAD = 2.f;
// Taken into a mesh's frame, a ray inside the narrow box may stray this far past the box's own
// bounds there by rounding: a triangle that close is kept.
constexpr btScalar CUT_SLACK = btScalar(0.01);

// The box [lo, hi] grown to take in itself moved by `ahead` as well.
void stretch(btVector3& lo, btVector3& hi, const btVector3& ahead) {
    // Works axis by axis, so each side only grows: ahead = (3, -2, 0) lowers lo.y by 2 and raises
    // hi.x by 3.
    lo.setMin(lo + ahead);
    hi.setMax(hi + ahead);
}

} // namespace

// Takes one of three routes: bodies alone when the mask holds no static layer, the world's shared
// neighbourhoods when triggers are ignored, and Bullet's full ray test when triggers count.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, std::uint32_t mask,
                           QueryTriggerInteraction q, const RigidBody* exclude) const {
    if (!validRay(direction, maxDistance)) return false;
    float len = std::min(maxDistance, MAX_QUERY_DISTANCE);
    btVector3 from = bt::vec(origin), to = bt::vec(origin + glm::normalize(direction) * len);
    physics::RayCallback cb(from, to, mask, wantTriggers(q, queriesHitTriggers), exclude);
    // Rays that look only for bikes and the like skip the level's trees altogether.
    if ((mask & _impl->staticLayers()) == 0)
        _impl->castBodies(cb);
    else if (!cb.triggers)
        _impl->castCached(cb);
    else
        _impl->world->rayTest(from, to, cb);
    return reportRay(cb, len, hit);
}

// Same query with triangles kept by the caller between casts. A small set is tried first; when it
// no longer covers the ray it is cut again from a wider one, which is gathered from the world only
// when it falls short itself.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, std::uint32_t mask,
                           RayCache& cache, QueryTriggerInteraction q, const RigidBody* exclude) const {
    if (!validRay(direction, maxDistance)) return false;
    float len = std::min(maxDistance, MAX_QUERY_DISTANCE);
    btVector3 from = bt::vec(origin), to = bt::vec(origin + glm::normalize(direction) * len);
    physics::RayCallback cb(from, to, mask, wantTriggers(q, queriesHitTriggers), exclude);
    if ((mask & _impl->staticLayers()) == 0) {
        _impl->castBodies(cb);
        return reportRay(cb, len, hit);
    }
    if (cb.triggers) {
        _impl->world->rayTest(from, to, cb);
        return reportRay(cb, len, hit);
    }
    // Both sets are created together, so testing one is enough.
    if (!cache._wide) {
        cache._wide = std::make_unique<physics::NearbyTriangles>();
        cache._narrow = std::make_unique<physics::NearbyTriangles>();
    }
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    // The epoch is renewed when a static collider is placed, removed or changes layer; passing it
    // along ties the kept triangles to the static world they came from.
    const std::uint64_t now = _impl->staticEpoch;
    const btVector3 unit = (to - from) / btScalar(len);
    if (!cache._narrow->covers(lo, hi, mask, now)) {
        // The wide set has to cover the ray before the narrow one is cut from it.
        if (!cache._wide->covers(lo, hi, mask, now)) {
            btVector3 wideLo = lo, wideHi = hi;
            // The wide box runs ahead along the ray by the caller's reach; a negative reach counts
            // as none.
            stretch(wideLo, wideHi, unit * btScalar(std::max(cache.reach, 0.f)));
            cache._wide->gather(*_impl->world, wideLo, wideHi, WIDE_MARGIN, mask, now, true);
            ++cache._wideGathers;
        }
        btVector3 narrowLo = lo, narrowHi = hi;
        stretch(narrowLo, narrowHi, unit * btScalar(NARROW_AHEAD));
        const btVector3 grow(NARROW_MARGIN, NARROW_MARGIN, NARROW_MARGIN);
        // For a ray along x from 0 to 10, the box runs from -1.5 to 10 + 2 + 1.5 = 13.5 in x and
        // 1.5 to either side in y and z.
        cache._narrow->cutFrom(*cache._wide, narrowLo - grow, narrowHi + grow, btScalar(CUT_SLACK));
        ++cache._narrowCuts;
    }
    // Mostly nothing static is near the ray at all.
    if (!cache._narrow->triangles.empty() || !cache._narrow->others.empty()) cache._narrow->cast(cb);
    // Moving bodies are tried where they are now, after the static triangles; a body's hit
    // replaces the static one only if it is no farther away.
    _impl->castBodies(cb);
    return reportRay(cb, len, hit);
}

int PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                             std::uint32_t mask, QueryTriggerInteraction q) const {
    hits.clear();
    if (!validRay(direction, maxDistance)) return 0;
    float len = std::min(maxDistance, MAX_QUERY_DISTANCE);
    btVector3 from = bt::vec(origin), to = bt::vec(origin + glm::normalize(direction) * len);
    physics::RayCallback cb(from, to, mask, wantTriggers(q, queriesHitTriggers), nullptr);
    // Must be set before the cast: it switches take from keeping the closest hit to appending each
    // one.
    cb.all = &hits;
    _impl->world->rayTest(from, to, cb);
    // Hits arrive in the order Bullet visits objects. They are sorted by distance, with the
    // collider's id deciding ties.
    physics::stableSortInPlace(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->physicsId() < b.collider->physicsId();
    });
    return static_cast<int>(hits.size());
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance,
                              std::uint32_t mask, QueryTriggerInteraction q) const {
    // Written as a negated comparison so that a NaN radius is refused too.
    if (!validRay(direction, maxDistance) || !(radius > 0.f)) return false;
    float len = std::min(maxDistance, MAX_QUERY_DISTANCE);
    Vec3 end = origin + glm::normalize(direction) * len;
    btSphereShape sphere(radius);
    physics::SphereCallback cb(mask, wantTriggers(q, queriesHitTriggers));
    _impl->world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), bt::vec(origin)),
                                  btTransform(btQuaternion::getIdentity(), bt::vec(end)), cb);
    if (!cb.object) return false;
    // The distance is how far the sphere's centre travels, not how far the hit point is: radius 1
    // towards a wall 10 away gives about 9.
    if (hit) fillHit(*hit, cb, cb.object, len);
    return hit ? hit->collider != nullptr : true;
}

bool PhysicsWorld::linecast(Vec3 start, Vec3 end, RaycastHit* hit, std::uint32_t mask, QueryTriggerInteraction q) const {
    Vec3 d = end - start;
    float len = glm::length(d);
    if (len <= 0.f) return false;
    // raycast normalises d itself, and passing the length as the maximum distance ends the ray at
    // `end`.
    return raycast(start, d, hit, len, mask, q);
}

int PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, std::uint32_t mask,
                                QueryTriggerInteraction q) const {
    out.clear();
    if (!(radius > 0.f)) return 0;
    btSphereShape sphere(radius);
    // The probe is never added to the world; it lives only for this one contact test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::vec(center)));
    physics::OverlapCallback cb(mask, wantTriggers(q, queriesHitTriggers), &probe, &out);
    _impl->world->contactTest(&probe, cb);
    // std::unique drops only neighbouring repeats, so the sort must come first; it also keeps the
    // result independent of the order of contacts.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->physicsId() < b->physicsId(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return static_cast<int>(out.size());
}

} // namespace eng
