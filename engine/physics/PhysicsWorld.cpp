#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

#include <algorithm>

namespace eng {

namespace {

// Owns the world that ensure() makes, on an object that survives scene changes; the world goes
// with the engine's objects.
class PhysicsWorldOwner : public Component {
public:
    std::unique_ptr<PhysicsWorld> world;
    void onDestroy() override { world.reset(); }
};

constexpr float LONG_STEP = 0.02f;

} // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    physics::useBulletPool();
    matrix.fill(0xFFFFFFFFu);
    dispatcher = std::make_unique<physics::LayerDispatcher>(&config, matrix, staticEpoch);
    pairCache = std::make_unique<physics::SortedPairCache>();
    broadphase = std::make_unique<btDbvtBroadphase>(pairCache.get());
    // A moving body's box is kept a body-length ahead along its motion, so that a bike's box is
    // refitted (and paired again) every few steps rather than every step.
    broadphase->m_prediction = 1.f;
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    world = std::make_unique<physics::StepWorld>(dispatcher.get(), broadphase.get(), &solver, &config);
    world->setGravity(bt::vec(gravity));
    world->getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Resting contacts stay put; the solver's order is never randomised.
    world->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    world->getSolverInfo().m_numIterations = 10;
    world->setForceUpdateAllAabbs(false);
    // No body uses Bullet's own continuous collision (fast bodies are swept by us after the
    // step), so their bounds need not reach out to where Bullet predicts them next; they already
    // hold the contact threshold.
    world->getDispatchInfo().m_useContinuous = false;
}

PhysicsWorld::Impl::~Impl() = default;

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine), _impl(std::make_unique<Impl>(*this)) {
    engine.addSystem(this);
    if (!engine.service<PhysicsWorld>()) engine.setService<PhysicsWorld>(this);
}

PhysicsWorld::~PhysicsWorld() {
    _engine.removeSystem(this);
    if (_engine.service<PhysicsWorld>() == this) _engine.setService<PhysicsWorld>(nullptr);
    Impl& m = *_impl;
    // Components may outlive the world (the engine destroys objects in its own order): take
    // their Bullet objects out and leave them inert.
    for (Joint* j : m.joints) {
        j->release();
        j->_world = nullptr;
    }
    for (WheelCollider* w : m.wheels) {
        w->_world = nullptr;
        w->_body = nullptr;
    }
    for (Collider* c : m.colliders) {
        m.removeColliderObject(c);
        c->_world = nullptr;
        c->_body = nullptr;
        c->_childIndex = -1;
    }
    for (RigidBody* b : m.bodies) {
        if (b->_body) m.world->removeRigidBody(b->_body.get());
        b->_world = nullptr;
        b->destroyBulletBody();
    }
    m.joints.clear();
    m.wheels.clear();
    m.colliders.clear();
    m.bodies.clear();
}

PhysicsWorld* PhysicsWorld::current() {
    Engine* e = Engine::current();
    return e ? e->service<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::ensure(Engine& engine) {
    if (PhysicsWorld* w = engine.service<PhysicsWorld>()) return *w;
    Object* holder = engine.createObject("__PhysicsWorld");
    holder->dontDestroyOnLoad();
    auto* owner = holder->addComponent<PhysicsWorldOwner>();
    owner->world = std::make_unique<PhysicsWorld>(engine);
    return *owner->world;
}

Vec3 PhysicsWorld::gravity() const { return _impl->gravity; }

void PhysicsWorld::setGravity(Vec3 g) {
    _impl->gravity = g;
    _impl->world->setGravity(bt::vec(g));
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::errorf("PhysicsWorld: layer out of range in ignoreLayerCollision({}, {})", a, b);
        return;
    }
    auto& m = _impl->matrix;
    if (ignore) {
        m[size_t(a)] &= ~(1u << b);
        m[size_t(b)] &= ~(1u << a);
    } else {
        m[size_t(a)] |= 1u << b;
        m[size_t(b)] |= 1u << a;
    }
    if (!ignore) return;
    // The dispatcher skips such pairs from now on; their cached contacts must go too, or the
    // solver would keep pushing on them.
    btDispatcher* d = _impl->world->getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        btPersistentManifold* pm = d->getManifoldByIndexInternal(i);
        int la = pm->getBody0()->getUserIndex3(), lb = pm->getBody1()->getUserIndex3();
        if (!physics::layersCollide(m, la, lb)) pm->clearManifold();
    }
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !physics::layersCollide(_impl->matrix, a, b);
}

std::uint32_t PhysicsWorld::layerCollisionMask(int layer) const {
    if (layer < 0 || layer > 31) return LayerMask::ALL;
    return _impl->matrix[size_t(layer)];
}

long long PhysicsWorld::stepCount() const { return _impl->steps; }
int PhysicsWorld::bodyCount() const { return static_cast<int>(_impl->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(_impl->colliders.size()); }
int PhysicsWorld::wheelCount() const { return static_cast<int>(_impl->wheels.size()); }
btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() const { return _impl->world.get(); }

void PhysicsWorld::physicsStep(float dt) {
    if (dt <= 0.f) return;
    Impl& m = *_impl;
    if (dt > LONG_STEP && !m.warnedLongStep) {
        m.warnedLongStep = true;
        Log::warningf("PhysicsWorld: a physics step of {} s is longer than {} s; wheels and springs may "
                      "become unstable", dt, LONG_STEP);
    }
    ++m.steps;
    m.bringIn();
    m.syncBeforeStep(dt);
    m.computeSprungMasses();
    // Wheels push before the solver, so that their impulses and gravity meet in the same step
    // and a resting bike reads zero velocity between steps.
    m.stepWheels(dt);
    // Exactly one internal step of dt: no interpolation, no catching up.
    m.world->stepSimulation(dt, 0, dt);
    m.writeBack();
    m.sweepFastBodies();
    m.collectContacts();
    m.deliverEvents();
}

// ---- registration ----

RigidBody* PhysicsWorld::Impl::nearestBody(Object& from, const RigidBody* excluding) const {
    for (Object* o = &from; o; o = o->parent())
        for (RigidBody* rb : o->getComponents<RigidBody>())
            if (rb != excluding && rb->_world == &owner && rb->_body) return rb;
    return nullptr;
}

void PhysicsWorld::addCollider(Collider* c) {
    Impl& m = *_impl;
    if (c->_world == this) return;
    c->_world = this;
    if (c->_id == 0) c->_id = m.nextId++;
    c->_placed = false;
    c->_shapeDirty = true;
    c->_layer = -1;
    m.colliders.push_back(c);
    if (RigidBody* b = m.nearestBody(c->object(), nullptr)) b->attach(c);
}

void PhysicsWorld::removeCollider(Collider* c) {
    Impl& m = *_impl;
    if (c->_world != this) return;
    m.forget(c);
    if (c->_body) c->_body->detach(c);
    m.removeColliderObject(c);
    c->_shape.reset();
    c->_shapeDirty = true;
    std::erase(m.colliders, c);
    c->_world = nullptr;
}

void PhysicsWorld::colliderChanged(Collider* c) {
    if (c->_world != this) return;
    c->_shapeDirty = true;
    // A part that became a trigger (or back) moves between the compound and an object of its own.
    if (RigidBody* b = c->_body) {
        b->detach(c);
        b->attach(c);
    }
}

void PhysicsWorld::addBody(RigidBody* b) {
    Impl& m = *_impl;
    if (b->_world == this) return;
    b->_world = this;
    if (b->_id == 0) b->_id = m.nextId++;
    m.bodies.push_back(b);
    b->createBulletBody();
    // Colliders below this body that were static (or parts of a body above it) join it.
    for (Collider* c : b->object().getComponentsInChildren<Collider>())
        if (c->_world == this && c->_body != b) {
            if (m.nearestBody(c->object(), nullptr) != b) continue;
            m.forget(c);
            if (c->_body) c->_body->detach(c);
            m.removeColliderObject(c);
            b->attach(c);
        }
    for (WheelCollider* w : m.wheels) w->_body = nullptr;  // re-resolved before the next step
}

void PhysicsWorld::removeBody(RigidBody* b) {
    Impl& m = *_impl;
    if (b->_world != this) return;
    for (Joint* j : m.joints)
        if (j->_constraint && (j->_bodyA == b->_body.get() || j->_bodyB == b->_body.get())) j->release();
    std::vector<Collider*> parts = b->_colliders;
    parts.insert(parts.end(), b->_triggers.begin(), b->_triggers.end());
    for (Collider* c : parts) {
        m.forget(c);
        b->detach(c);
    }
    if (b->_body) m.world->removeRigidBody(b->_body.get());
    std::erase(m.bodies, b);
    std::erase(m.writeOrder, b);
    b->_world = nullptr;
    b->destroyBulletBody();
    for (WheelCollider* w : m.wheels)
        if (w->_body == b) w->_body = nullptr;
    // Its colliders fall back to a body further up, or become static.
    for (Collider* c : parts) {
        if (c->_world != this) continue;
        RigidBody* nearest = m.nearestBody(c->object(), b);
        c->_shapeDirty = true;
        c->_placed = false;
        if (nearest) nearest->attach(c);
    }
}

void PhysicsWorld::addWheel(WheelCollider* w) {
    if (w->_world == this) return;
    w->_world = this;
    if (w->_id == 0) w->_id = _impl->nextId++;
    w->_body = nullptr;
    _impl->wheels.push_back(w);
    ++_impl->wheelsVersion;
}

void PhysicsWorld::removeWheel(WheelCollider* w) {
    if (w->_world != this) return;
    std::erase(_impl->wheels, w);
    ++_impl->wheelsVersion;
    w->_world = nullptr;
    w->_body = nullptr;
}

void PhysicsWorld::addJoint(Joint* j) {
    if (j->_world == this) return;
    j->_world = this;
    _impl->joints.push_back(j);
}

void PhysicsWorld::removeJoint(Joint* j) {
    if (j->_world != this) return;
    j->release();
    std::erase(_impl->joints, j);
    j->_world = nullptr;
}

} // namespace eng
