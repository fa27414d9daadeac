// The work of one physics step around Bullet's own: bringing new things in, syncing transforms
// both ways and the fast-body sweep.
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace eng {

namespace {
// Passes of the wheels' friction solve; enough for two wheels on a body to agree at rest.
constexpr int WHEEL_FRICTION_PASSES = 6;

bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

namespace physics {

Collider* colliderOf(const btCollisionObject* o, int part) {
    if (!o) return nullptr;
    if (o->getUserIndex() == OWNER_COLLIDER) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() == OWNER_BODY) {
        auto* b = static_cast<RigidBody*>(o->getUserPointer());
        const auto& parts = b->compoundParts();
        if (part >= 0 && part < static_cast<int>(parts.size())) return parts[size_t(part)];
        return parts.empty() ? nullptr : parts.front();
    }
    return nullptr;
}

RigidBody* bodyOf(const btCollisionObject* o) {
    if (!o) return nullptr;
    if (o->getUserIndex() == OWNER_BODY) return static_cast<RigidBody*>(o->getUserPointer());
    if (o->getUserIndex() == OWNER_COLLIDER) return static_cast<Collider*>(o->getUserPointer())->attachedRigidbody();
    return nullptr;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    int ma = a->getUserIndex2(), mb = b->getUserIndex2();
    if (ma == MOBILITY_STATIC && mb == MOBILITY_STATIC) return false;
    bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
    if (ma != MOBILITY_DYNAMIC && mb != MOBILITY_DYNAMIC && !trigger) return false;
    RigidBody* ba = bodyOf(a);
    if (ba && ba == bodyOf(b)) return false;
    return a->checkCollideWith(b) && b->checkCollideWith(a);
}

void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
    if (getDispatchInfo().m_useContinuous) {
        btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
        return;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        // Undamped (our bodies never take Bullet's extra damping), Bullet's damping multiplies by
        // exactly one, and the pose it predicts here is read only by the motion-state sync below.
        if (body->getUserIndex() == OWNER_BODY && body->getLinearDamping() == 0 && body->getAngularDamping() == 0)
            continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void StepWorld::createPredictiveContacts(btScalar timeStep) {
    if (getDispatchInfo().m_useContinuous) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    // Without continuous collision Bullet's pass only resets each body's hit fraction; the pose
    // it predicts for the motion threshold is thrown away.
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.f);
}

void StepWorld::synchronizeMotionStates() {
    if (m_synchronizeAllMotionStates) {
        btDiscreteDynamicsWorld::synchronizeMotionStates();
        return;
    }
    // Our bodies' motion states only feed kinematic poses in and drop what Bullet hands back.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive() && body->getUserIndex() != OWNER_BODY) synchronizeSingleMotionState(body);
    }
}

} // namespace physics

int PhysicsWorld::Impl::mobilityOf(const Collider* c) const {
    if (!c->_body) return physics::MOBILITY_STATIC;
    return physics::MOBILITY_KINEMATIC;  // a body's trigger follows it
}

void PhysicsWorld::Impl::placeColliderObject(Collider* c) {
    Transform& t = c->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    Vec3 worldCenter = p + q * (c->_center * c->_shapeScale);
    c->_object->setWorldTransform(bt::transform(worldCenter, q));
    c->_object->setInterpolationWorldTransform(c->_object->getWorldTransform());
    c->_lastLocal = {t.localPosition(), t.localRotation(), t.localScale(), t.parent()};
    c->_placed = true;
    if (!c->_body) staticEpoch = physics::nextStaticEpoch();
}

void PhysicsWorld::Impl::addColliderObject(Collider* c) {
    removeColliderObject(c);
    Vec3 s = glm::abs(c->transform().lossyScale());
    c->_shapeScale = s;
    c->_shape = c->buildShape(s);
    c->_shapeDirty = false;
    c->_placed = true;  // tried: a collider without a shape waits for its next change
    if (!c->_shape) return;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c->_shape.get());
    obj->setUserPointer(c);
    obj->setUserIndex(physics::OWNER_COLLIDER);
    int mobility = mobilityOf(c);
    obj->setUserIndex2(mobility);
    c->_layer = c->object().layer();
    obj->setUserIndex3(c->_layer);
    int flags = obj->getCollisionFlags();
    flags |= mobility == physics::MOBILITY_STATIC ? btCollisionObject::CF_STATIC_OBJECT
                                                  : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c->_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setFriction(c->_friction);
    obj->setRestitution(c->_bounciness);
    // Static objects "sleep" so that Bullet leaves their bounds alone every step (they are updated
    // when they move); they still collide with anything awake.
    obj->forceActivationState(mobility == physics::MOBILITY_STATIC ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    c->_object = std::move(obj);
    placeColliderObject(c);
    world->addCollisionObject(c->_object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Impl::removeColliderObject(Collider* c) {
    if (!c->_object) return;
    staticEpoch = physics::nextStaticEpoch();
    world->removeCollisionObject(c->_object.get());
    c->_object.reset();
}

void PhysicsWorld::Impl::bringIn() {
    for (Collider* c : colliders) {
        bool ownObject = !c->_body || c->_isTrigger;
        if (!ownObject) continue;
        if (c->_shapeDirty || (!c->_object && !c->_placed)) addColliderObject(c);
    }
    for (RigidBody* b : bodies)
        if (b->_compoundDirty) b->rebuildCompound();
    for (Joint* j : joints)
        if (!j->_constraint && j->isActiveAndEnabled()) j->create();
}

void PhysicsWorld::Impl::syncBeforeStep(float dt) {
    for (RigidBody* b : bodies) {
        btRigidBody* rb = b->_body.get();
        if (!rb) continue;
        Transform& t = b->transform();
        int layer = b->object().layer();
        if (rb->getUserIndex3() != layer) rb->setUserIndex3(layer);
        b->updateParts();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (b->_isKinematic) {
            if (b->_hasMoveTarget) {
                p = b->_movePosition;
                q = b->_moveRotation;
                b->_hasMoveTarget = false;
                t.setPositionAndRotation(p, q);
            }
            b->setKinematicTarget(bt::transform(p, q) * btTransform(btQuaternion::getIdentity(), bt::vec(b->_com)));
            b->_writtenPosition = t.position();
            b->_writtenRotation = t.rotation();
            continue;
        }
        if (!finite(rb->getLinearVelocity()) || !finite(rb->getAngularVelocity()) || !finite(rb->getTotalForce()) ||
            !finite(rb->getTotalTorque()) || !finite(p) || !std::isfinite(q.w + q.x + q.y + q.z)) {
            // A broken value from game code would poison Bullet's whole world: drop it here.
            Log::errorf("RigidBody '{}': non-finite pose, velocity or force; stopping it where it was",
                        b->object().name());
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->clearForces();
            p = b->_writtenPosition;
            q = b->_writtenRotation;
            t.setPositionAndRotation(p, q);
            b->_writtenPosition = p + Vec3(1.f);  // forces the teleport below
        }
        if (p != b->_writtenPosition || q != b->_writtenRotation) {
            // Moved by game code since the last step: teleport, keeping the velocities.
            btTransform com = bt::transform(p, q) * btTransform(btQuaternion::getIdentity(), bt::vec(b->_com));
            rb->setCenterOfMassTransform(com);
            rb->activate();
            world->updateSingleAabb(rb);
            b->_writtenPosition = p;
            b->_writtenRotation = q;
        }
        // Per-second drag, applied here so it means the same at any step length.
        if (b->_drag > 0.f) rb->setLinearVelocity(rb->getLinearVelocity() * std::max(0.f, 1.f - b->_drag * dt));
        btVector3 w = rb->getAngularVelocity();
        if (b->_angularDrag > 0.f) w *= std::max(0.f, 1.f - b->_angularDrag * dt);
        btScalar wl = w.length();
        if (wl > b->_maxAngularVelocity && wl > 0) w *= b->_maxAngularVelocity / wl;
        rb->setAngularVelocity(w);
        // Gravity goes in here rather than in Bullet's solver, so that the wheels, which push
        // before the solver, hold against it (a braked bike on a slope would creep otherwise).
        if (b->_useGravity) rb->setLinearVelocity(rb->getLinearVelocity() + bt::vec(gravity * dt) * rb->getLinearFactor());
        b->_prevCom = bt::vec(rb->getCenterOfMassPosition());
        b->_prevVelocity = bt::vec(rb->getLinearVelocity());
        b->_prevAngular = bt::vec(rb->getAngularVelocity());
    }
    for (Collider* c : colliders) {
        btCollisionObject* o = c->_object.get();
        if (!o) continue;
        int layer = c->object().layer();
        if (layer != c->_layer) {
            c->_layer = layer;
            o->setUserIndex3(layer);
            if (!c->_body) staticEpoch = physics::nextStaticEpoch();
        }
        Transform& t = c->transform();
        if (c->_body) {
            placeColliderObject(c);  // a body's trigger follows it
            world->updateSingleAabb(o);
            continue;
        }
        const Collider::Pose& last = c->_lastLocal;
        if (t.localScale() != last.scale) {
            addColliderObject(c);
            continue;
        }
        if (t.localPosition() != last.position || t.localRotation() != last.rotation || t.parent() != last.parent) {
            placeColliderObject(c);
            world->updateSingleAabb(o);
        }
    }
    for (WheelCollider* w : wheels) w->prepare();
}

void PhysicsWorld::Impl::stepWheels(float dt) {
    wheelBodyFrame.body = nullptr;
    wheelBodyFrame.gravity = glm::length(gravity);
    groupWheelsByBody();
    groundedWheels.clear();
    for (WheelCollider* w : wheels)
        if (w->beginStep(dt)) groundedWheels.push_back(w);
    WheelCollider::solveFriction(groundedWheels, WHEEL_FRICTION_PASSES);
    for (WheelCollider* w : wheels) w->endStep(dt);
}

void PhysicsWorld::Impl::groupWheelsByBody() {
    if (wheelGroupsVersion == wheelsVersion) return;
    // The wheels of one body cast into one gathered strip of ground, the first wheel's, and
    // each knows the next wheel on its body.
    wheelGroupsVersion = wheelsVersion;
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* w = wheels[i];
        w->_nearHolder = w;
        w->_nextOnBody = nullptr;
        for (size_t k = 0; k < i; ++k)
            if (wheels[k]->_body == w->_body) {
                w->_nearHolder = wheels[k];
                break;
            }
        for (size_t k = i + 1; k < wheels.size(); ++k)
            if (wheels[k]->_body == w->_body) {
                w->_nextOnBody = wheels[k];
                break;
            }
    }
}

void PhysicsWorld::Impl::computeSprungMasses() {
    // Each body's weight shared among its wheels so that their loads balance about the centre of
    // mass: the least-squares split around an even share, clamped to non-negative. The body's
    // first wheel shares it out among the wheels of its chain.
    groupWheelsByBody();
    for (WheelCollider* first : wheels) {
        RigidBody* b = first->_body;
        if (!b || !b->_body) {
            first->_sprungMass = 0.f;
            continue;
        }
        if (first->_nearHolder != first) continue;
        WheelCollider* group[16];
        int n = 0;
        for (WheelCollider* w = first; w && n < 16; w = w->_nextOnBody)
            if (!w->isDestroyed()) group[n++] = w;
        float mass = b->_isKinematic ? 0.f : b->_mass;
        if (n == 0) continue;
        if (n == 1) {
            group[0]->_sprungMass = mass;
            continue;
        }
        Vec2 mean(0.f);
        Vec2 pts[16];
        for (int k = 0; k < n; ++k) {
            Vec3 lp = group[k]->_localMount - b->_com;
            pts[k] = Vec2(lp.x, lp.z);
            mean += pts[k];
        }
        mean /= float(n);
        Vec2 target = Vec2(0.f) - mean;
        float sxx = 0, sxz = 0, szz = 0;
        for (int k = 0; k < n; ++k) {
            Vec2 d = pts[k] - mean;
            sxx += d.x * d.x;
            sxz += d.x * d.y;
            szz += d.y * d.y;
        }
        float det = sxx * szz - sxz * sxz;
        Vec2 lambda(0.f);
        if (std::fabs(det) > 1e-8f) {
            lambda = Vec2(szz * target.x - sxz * target.y, -sxz * target.x + sxx * target.y) * (mass / det);
        } else {
            // Wheels in a line (a bike): split along that line.
            Vec2 dir = sxx >= szz ? Vec2(1, 0) : Vec2(0, 1);
            for (int k = 0; k < n; ++k)
                if (glm::length(pts[k] - mean) > 1e-6f) {
                    dir = glm::normalize(pts[k] - mean);
                    break;
                }
            float s = 0;
            for (int k = 0; k < n; ++k) s += glm::dot(pts[k] - mean, dir) * glm::dot(pts[k] - mean, dir);
            if (s > 1e-8f) lambda = dir * (mass * glm::dot(target, dir) / s);
        }
        float total = 0.f;
        float share[16];
        for (int k = 0; k < n; ++k) {
            share[k] = std::max(0.f, mass / float(n) + glm::dot(lambda, pts[k] - mean));
            total += share[k];
        }
        for (int k = 0; k < n; ++k) group[k]->_sprungMass = total > 0 ? share[k] * mass / total : mass / float(n);
    }
}

void PhysicsWorld::Impl::sortParentsFirst(std::vector<RigidBody*>& order) {
    for (RigidBody* b : order) {
        int depth = 0;
        for (Object* o = b->object().parent(); o; o = o->parent()) ++depth;
        b->_depth = depth;
    }
    physics::stableSortInPlace(order.begin(), order.end(), [](const RigidBody* a, const RigidBody* b) { return a->_depth < b->_depth; });
}

void PhysicsWorld::Impl::writeBack() {
    writeOrder.clear();
    for (RigidBody* b : bodies)
        if (b->_body && !b->_isKinematic) writeOrder.push_back(b);
    sortParentsFirst(writeOrder);
    for (RigidBody* b : writeOrder) {
        const btTransform& com = b->_body->getCenterOfMassTransform();
        btTransform obj = com * btTransform(btQuaternion::getIdentity(), bt::vec(-b->_com));
        Transform& t = b->transform();
        t.setPositionAndRotation(bt::vec(obj.getOrigin()), glm::normalize(bt::quat(obj.getRotation())));
        b->_stepFromPosition = b->_writtenPosition;
        b->_stepFromRotation = b->_writtenRotation;
        // Read back what the hierarchy made of it, so that the teleport test compares like with like.
        b->_writtenPosition = t.position();
        b->_writtenRotation = t.rotation();
    }
}

namespace {

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self,
                  const physics::LayerMatrix& m, int layer)
        : ClosestConvexResultCallback(from, to), _self(self), _matrix(m), _layer(layer) {
        m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == _self || !o->hasContactResponse() || o->getUserIndex2() != physics::MOBILITY_STATIC) return false;
        return physics::layersCollide(_matrix, _layer, o->getUserIndex3());
    }
    const btCollisionObject* _self;
    const physics::LayerMatrix& _matrix;
    int _layer;
};

} // namespace

void PhysicsWorld::Impl::sweepFastBodies() {
    for (RigidBody* b : bodies) {
        if (b->_ccd != CollisionDetectionMode::Continuous || !b->_body || b->_isKinematic) continue;
        btRigidBody* rb = b->_body.get();
        btVector3 from = bt::vec(b->_prevCom);
        btVector3 to = rb->getCenterOfMassPosition();
        btVector3 motion = to - from;
        btVector3 mn, mx;
        b->_compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = (mx - mn) * 0.5f;
        float radius = std::max(0.05f, std::min({ext.x(), ext.y(), ext.z()}) * 0.9f);
        if (b->_compound->getNumChildShapes() == 0) continue;
        if (motion.length2() < radius * radius) continue;  // cannot skip over anything thicker than 0
        btSphereShape sphere(radius);
        SweepCallback cb(from, to, rb, matrix, rb->getUserIndex3());
        world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), cb);
        if (!cb.hasHit()) continue;
        btVector3 n = cb.m_hitNormalWorld.normalized();
        btScalar back = std::min<btScalar>(cb.m_closestHitFraction, btScalar(1));
        btVector3 stop = from + motion * back + n * 0.01f;
        btTransform tr = rb->getCenterOfMassTransform();
        tr.setOrigin(stop);
        rb->setCenterOfMassTransform(tr);
        btVector3 v = rb->getLinearVelocity();
        btScalar vn = v.dot(n);
        if (vn < 0) rb->setLinearVelocity(v - n * vn);
        world->updateSingleAabb(rb);
        btTransform obj = tr * btTransform(btQuaternion::getIdentity(), bt::vec(-b->_com));
        Transform& t = b->transform();
        t.setPosition(bt::vec(obj.getOrigin()));
        b->_writtenPosition = t.position();
        b->_writtenRotation = t.rotation();
    }
}

} // namespace eng

namespace eng {

void PhysicsWorld::Impl::castNear(physics::NearbyTriangles& near, physics::RayCallback& ray, float margin,
                                  const btVector3& ahead, const btVector3& alsoMin, const btVector3& alsoMax) {
    btVector3 lo = ray.from, hi = ray.from;
    lo.setMin(ray.to);
    hi.setMax(ray.to);
    if (!near.covers(lo, hi, ray.mask, staticEpoch)) {
        btVector3 glo = lo, ghi = hi;
        glo.setMin(alsoMin);
        ghi.setMax(alsoMax);
        glo.setMin(glo + ahead);
        ghi.setMax(ghi + ahead);
        near.gather(*world, glo, ghi, margin, ray.mask, staticEpoch);
    }
    near.cast(ray);
    castBodies(ray);
}

namespace {
// How far a cached ray neighbourhood reaches beyond the ray that gathered it: a rider's look-ahead
// re-gathers about every twenty steps at racing speed.
constexpr float RAY_NEIGHBOURHOOD_MARGIN = 6.f;
// Past this many triangles a walk over them costs more than the world's trees.
constexpr size_t RAY_NEIGHBOURHOOD_TRIANGLES = 384;
} // namespace

void PhysicsWorld::Impl::castCached(physics::RayCallback& ray) {
    btVector3 lo = ray.from, hi = ray.from;
    lo.setMin(ray.to);
    hi.setMax(ray.to);
    RayNeighbourhood* use = nullptr;
    for (RayNeighbourhood& n : rayNeighbourhoods)
        if (n.near.covers(lo, hi, ray.mask, staticEpoch)) {
            use = &n;
            break;
        }
    if (!use) {
        use = &rayNeighbourhoods[0];
        for (RayNeighbourhood& n : rayNeighbourhoods)
            if (n.lastUse < use->lastUse) use = &n;
        use->near.gather(*world, lo, hi, RAY_NEIGHBOURHOOD_MARGIN, ray.mask, staticEpoch, true);
        use->crowded = use->near.triangles.size() > RAY_NEIGHBOURHOOD_TRIANGLES;
        if (use->crowded) use->near.clear();
    }
    use->lastUse = ++rayUses;
    if (use->crowded) {
        world->rayTest(ray.from, ray.to, ray);
        return;
    }
    use->near.cast(ray);
    castBodies(ray);
}

std::uint32_t PhysicsWorld::Impl::staticLayers() {
    if (staticLayersEpoch != staticEpoch) {
        staticLayersEpoch = staticEpoch;
        staticLayerBits = 0;
        for (Collider* c : colliders)
            if (c->_object && c->_object->getUserIndex2() == physics::MOBILITY_STATIC) {
                int layer = c->_object->getUserIndex3();
                staticLayerBits |= (layer >= 0 && layer < 32) ? 1u << layer : LayerMask::ALL;
            }
    }
    return staticLayerBits;
}

void PhysicsWorld::Impl::castBodies(physics::RayCallback& ray) {
    btVector3 lo = ray.from, hi = ray.from;
    lo.setMin(ray.to);
    hi.setMax(ray.to);
    // Bodies move every step: each is tried where it is now, as the world's own ray test would.
    // The ray's ends as transforms only for a body its box meets.
    btTransform fromTr, toTr;
    bool transforms = false;
#if defined(__SSE__) && !defined(BT_USE_DOUBLE_PRECISION)
    // The same comparisons as Bullet's box test, three axes at once (NaN included).
    const __m128 rayLo = _mm_setr_ps(lo.x(), lo.y(), lo.z(), 0.f), rayHi = _mm_setr_ps(hi.x(), hi.y(), hi.z(), 0.f);
    auto meets = [&](const btBroadphaseProxy* p) {
        const __m128 miss = _mm_or_ps(_mm_cmpgt_ps(rayLo, _mm_loadu_ps(p->m_aabbMax.m_floats)),
                                      _mm_cmplt_ps(rayHi, _mm_loadu_ps(p->m_aabbMin.m_floats)));
        return (_mm_movemask_ps(miss) & 7) == 0;
    };
#else
    auto meets = [&](const btBroadphaseProxy* p) { return TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax); };
#endif
    auto tryObject = [&](btCollisionObject* o) {
        btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (!proxy || !meets(proxy)) return;
        if (ray.needsCollision(proxy)) {
            if (!transforms) {
                fromTr = btTransform(btQuaternion::getIdentity(), ray.from);
                toTr = btTransform(btQuaternion::getIdentity(), ray.to);
                transforms = true;
            }
            btCollisionWorld::rayTestSingle(fromTr, toTr, o, o->getCollisionShape(), o->getWorldTransform(), ray);
        }
    };
    if (!ray.triggers) {
        // The ray's own body never passes its filter.
        for (RigidBody* b : bodies)
            if (b != ray.exclude && b->_body) tryObject(b->_body.get());
        return;
    }
    for (RigidBody* b : bodies) {
        // The ray's own body never passes its filter (its triggers are still asked).
        if (b->_body && b != ray.exclude) tryObject(b->_body.get());
        if (ray.triggers)
            for (Collider* t : b->_triggers)
                if (t->_object) tryObject(t->_object.get());
    }
}

} // namespace eng
