/*
 * Keeps one Bullet rigid body in step with an object's transform and the colliders attached to it.
 * Attached solid colliders are gathered into a compound shape by rebuildCompound, which also
 * settles the centre of mass and the inertia; updateParts then follows children that move. Bullet
 * puts a body's origin at its centre of mass, so poses passed between the object and Bullet are
 * shifted by _com. The Bullet objects live from createBulletBody to destroyBulletBody; outside
 * that time settings are only stored, and velocity and force calls do nothing.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace eng {

namespace {

// Kinematic bodies read their pose from here each step; Bullet derives their velocity from it.
struct BodyMotionState : btMotionState {
    // The pose of the centre of mass, not of the object.
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    // Poses Bullet hands back are dropped, so the simulated pose must be read from the body
    // itself.
    void setWorldTransform(const btTransform&) override {}
};

// Multiplied on the right it moves a pose along that pose's own axes. An object at (10, 0, 0)
// turned 90° about y, with _com (0, 0, 1), has its centre of mass at (11, 0, 0); shift(-_com)
// leads back.
btTransform shift(Vec3 v) { return btTransform(btQuaternion::getIdentity(), bt::vec(v)); }

} // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (_world) _world->removeBody(this);
}

void RigidBody::awake() {}

void RigidBody::onEnable() { PhysicsWorld::ensure(object().engine()).addBody(this); }

void RigidBody::onDisable() {
    if (_world) _world->removeBody(this);
}

void RigidBody::onDestroy() {
    if (_world) _world->removeBody(this);
}

// Needs _world to be set. The compound starts empty, so unless the inertia is custom the body has
// none, and torque cannot turn it, until rebuildCompound adds the parts.
void RigidBody::createBulletBody() {
    _compound = std::make_unique<btCompoundShape>(false, 4);
    auto motion = std::make_unique<BodyMotionState>();
    Transform& t = transform();
    btTransform com = bt::transform(t.position(), t.rotation()) * shift(_com);
    // Must be set before the body is constructed: Bullet takes the starting pose from the motion
    // state.
    motion->target = com;
    btRigidBody::btRigidBodyConstructionInfo info(_isKinematic ? 0.f : _mass, motion.get(), _compound.get());
    info.m_friction = 0.6f;
    _motion = std::move(motion);
    _body = std::make_unique<btRigidBody>(info);
    _body->setUserPointer(this);
    _body->setUserIndex(physics::OWNER_BODY);
    _body->setUserIndex3(object().layer());
    _writtenPosition = t.position();
    _writtenRotation = t.rotation();
    // Comes before addRigidBody, which would give the body the world's gravity if the flag against
    // it were not yet set.
    applyFlags();
    _compoundDirty = true;
    _massDirty = true;
    _world->_impl->world->addRigidBody(_body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    _body->setGravity(btVector3(0, 0, 0));  // gravity is added at the start of each step
    applyMassProperties();
}

// The body must have left the Bullet world by now. It goes first because it holds plain pointers
// to the motion state and the compound.
void RigidBody::destroyBulletBody() {
    _body.reset();
    _motion.reset();
    _compound.reset();
    _colliders.clear();
    _parts.clear();
    _triggers.clear();
}

void RigidBody::applyFlags() {
    if (!_body) return;
    int flags = _body->getCollisionFlags();
    flags = _isKinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT) : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    _body->setCollisionFlags(flags);
    _body->setFlags(_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    _body->setUserIndex2(_isKinematic ? physics::MOBILITY_KINEMATIC : physics::MOBILITY_DYNAMIC);
    // Forced, because setActivationState cannot take a body out of DISABLE_DEACTIVATION. Kinematic
    // bodies have to stay awake or Bullet stops reading their motion state.
    if (_isKinematic || !_sleepingAllowed) _body->forceActivationState(DISABLE_DEACTIVATION);
    else _body->forceActivationState(ACTIVE_TAG);
    _body->setDamping(0.f, 0.f);
}

void RigidBody::applyMassProperties() {
    _massDirty = false;
    if (!_body) return;
    btVector3 inertia(0, 0, 0);
    // Bullet takes mass 0 as immovable, which is right for a kinematic body; the floor keeps a
    // dynamic one from ending up there.
    float m = _isKinematic ? 0.f : std::max(_mass, 1e-4f);
    if (!_isKinematic) {
        if (_customInertia) inertia = bt::vec(_inertia);
        else if (_compound->getNumChildShapes() > 0) _compound->calculateLocalInertia(m, inertia);
    }
    _body->setMassProps(m, inertia);
    _body->updateInertiaTensor();
    // Each frozen axis gets factor 0, the rest 1. FREEZE_POSITION_Y | FREEZE_ROTATION_X gives
    // linear (1, 0, 1) and angular (0, 1, 1).
    auto f = [this](unsigned bit) { return (_constraints & bit) ? 0.f : 1.f; };
    _body->setLinearFactor(btVector3(f(FREEZE_POSITION_X), f(FREEZE_POSITION_Y), f(FREEZE_POSITION_Z)));
    _body->setAngularFactor(btVector3(f(FREEZE_ROTATION_X), f(FREEZE_ROTATION_Y), f(FREEZE_ROTATION_Z)));
}

// Only files the collider and marks work to do; no shape is built here, so it can run before the
// Bullet body exists.
void RigidBody::attach(Collider* c) {
    c->_body = this;
    if (c->_isTrigger) {
        _triggers.push_back(c);
        c->_shapeDirty = true;  // its own object is made at the next step
        return;
    }
    _colliders.push_back(c);
    _compoundDirty = true;
}

void RigidBody::detach(Collider* c) {
    c->_body = nullptr;
    c->_childIndex = -1;
    // Looked up in the list rather than by _isTrigger, so it is taken out of the list it was
    // really put in.
    if (std::find(_triggers.begin(), _triggers.end(), c) != _triggers.end()) {
        std::erase(_triggers, c);
        if (_world) _world->_impl->removeColliderObject(c);
        return;
    }
    std::erase(_colliders, c);
    // The compound must let go of the part's shape now: it may be freed right after.
    rebuildCompound();
}

// Works in two passes, because a part's place in the compound is measured from the centre of mass,
// which is known only after every shape has been weighed. The old children go first, since
// building a new shape replaces the one the compound points to.
void RigidBody::rebuildCompound() {
    _compoundDirty = false;
    if (!_compound) return;
    while (_compound->getNumChildShapes() > 0) _compound->removeChildShapeByIndex(_compound->getNumChildShapes() - 1);
    _parts.clear();
    Transform& t = transform();
    Vec3 bp = t.position();
    Quat inv = glm::conjugate(t.rotation());
    Vec3 sum(0.f);
    float volume = 0.f;
    for (Collider* c : _colliders) {
        c->_childIndex = -1;
        Transform& ct = c->transform();
        if (c->_shapeDirty || !c->_shape) {
            // A mirrored object has negative scale; shapes are built with positive sizes.
            Vec3 s = glm::abs(ct.lossyScale());
            c->_shapeScale = s;
            c->setAttachedToDynamicBody(!_isKinematic);
            c->_shape = c->buildShape(s);
            c->_shapeDirty = false;
        }
        // A collider on the body's own object cannot move against it, so it needs no links and
        // updateParts skips it.
        if (&c->object() == &object()) {
            c->_relPosition = Vec3(0.f);
            c->_relRotation = Quat(1, 0, 0, 0);
        } else {
            c->_relPosition = inv * (ct.position() - bp);
            c->_relRotation = glm::normalize(inv * ct.rotation());
            recordLinks(*c, t, t.lossyScale());
        }
        c->_lastLocal.scale = ct.localScale();
        // A collider without a shape stays in _colliders with child index -1, and has no weight
        // and no place in _parts.
        if (!c->_shape) continue;
        // The floor keeps the division below valid even when all the shapes are flat.
        float v = std::max(c->volume(c->_shapeScale), 1e-9f);
        // Volumes 1 at x = 0 and 3 at x = 4 give sum 12 over volume 4, a centre at x = 3; the
        // second pass then puts the parts at -3 and +1.
        sum += (c->_relPosition + c->_relRotation * (c->_center * c->_shapeScale)) * v;
        volume += v;
    }
    // Done while the compound is empty, so no child is shifted here; the offsets below already use
    // the new _com.
    if (!_customCom) moveCenterOfMass(volume > 0.f ? sum / volume : Vec3(0.f));
    for (Collider* c : _colliders) {
        if (!c->_shape) continue;
        Vec3 centre = c->_relPosition + c->_relRotation * (c->_center * c->_shapeScale) - _com;
        // Keeps _parts and the compound's children in the same order, so one index serves both.
        c->_childIndex = static_cast<int>(_parts.size());
        _compound->addChildShape(bt::transform(centre, c->_relRotation), c->_shape.get());
        _parts.push_back(c);
        if (_body) {
            // The body's material is its first part's.
            if (_parts.size() == 1) {
                _body->setFriction(c->_friction);
                _body->setRestitution(c->_bounciness);
            }
        }
    }
    _compound->recalculateLocalAabb();
    // Has to follow the adding of parts, as the default inertia comes from the filled compound.
    applyMassProperties();
    refreshAabb();
}

// Tells without computing world poses whether a part may have moved against the body, by comparing
// the local poses from the collider up to the body with those recorded. Comparison is exact, so
// the smallest change counts. A count of -1 never matches, which makes the caller work the pose
// out.
bool RigidBody::linksUnchanged(const Collider& c, const Transform& body, Vec3 bodyScale) {
    if (c._linkCount < 0 || bodyScale != c._linkBodyScale) return false;
    const Transform* x = &c.transform();
    for (int i = 0; i < c._linkCount; ++i, x = x->parent()) {
        const Collider::Link& l = c._links[size_t(i)];
        // The pointer is compared first, so a chain that has become shorter fails here before a
        // null parent is read.
        if (x != l.transform || x->localPosition() != l.position || x->localRotation() != l.rotation ||
            x->localScale() != l.scale)
            return false;
    }
    // Also fails when the chain no longer leads straight to this body, for instance after a new
    // parent was put in between.
    return x == &body;
}

void RigidBody::recordLinks(Collider& c, const Transform& body, Vec3 bodyScale) {
    // Stays -1 if the chain has more than MAX_LINKS links, so such a part is recomputed on each
    // update. A collider whose parent is a child of the body takes two links: itself and that
    // parent.
    c._linkCount = -1;
    c._linkBodyScale = bodyScale;
    int n = 0;
    for (const Transform* x = &c.transform(); x && x != &body; x = x->parent()) {
        if (n == Collider::MAX_LINKS) return;
        c._links[size_t(n++)] = {x, x->localPosition(), x->localRotation(), x->localScale()};
    }
    c._linkCount = n;
}

// Moves only the children whose pose against the body changed. The centre of mass and the inertia
// stay as they were, unless a changed scale calls for a full rebuild.
void RigidBody::updateParts() {
    if (_parts.empty()) return;
    Transform& t = transform();
    bool any = false;
    Vec3 bp{0.f};
    Quat inv{1, 0, 0, 0};
    Vec3 bodyScale{1.f};
    bool have = false, havePose = false;
    for (Collider* c : _parts) {
        if (&c->object() == &object()) continue;
        Transform& ct = c->transform();
        if (ct.localScale() != c->_lastLocal.scale) {
            c->_shapeDirty = true;
            rebuildCompound();
            // The rebuild refilled _parts, which this loop is walking, and brought every offset up
            // to date.
            return;
        }
        // The body's scale and pose are fetched at most once, and the pose only if some part's
        // links changed.
        if (!have) {
            bodyScale = t.lossyScale();
            have = true;
        }
        if (linksUnchanged(*c, t, bodyScale)) continue;
        if (!havePose) {
            bp = t.position();
            inv = glm::conjugate(t.rotation());
            havePose = true;
        }
        recordLinks(*c, t, bodyScale);
        Vec3 rp = inv * (ct.position() - bp);
        Quat rr = glm::normalize(inv * ct.rotation());
        if (rp == c->_relPosition && rr == c->_relRotation) continue;
        c->_relPosition = rp;
        c->_relRotation = rr;
        Vec3 centre = rp + rr * (c->_center * c->_shapeScale) - _com;
        // False puts off the bounds, which are worked out once after the loop.
        _compound->updateChildTransform(c->_childIndex, bt::transform(centre, rr), false);
        any = true;
    }
    if (any) {
        _compound->recalculateLocalAabb();
        refreshAabb();
    }
}

// Leaves the object and its parts where they are in the world: the body's origin moves one way and
// the children the other. Without a Bullet body only _com is kept, for createBulletBody to use.
void RigidBody::moveCenterOfMass(Vec3 local) {
    if (local == _com) return;
    Vec3 old = _com;
    _com = local;
    if (!_body) return;
    btTransform obj = _body->getCenterOfMassTransform() * shift(-old);
    btVector3 oldWorld = _body->getCenterOfMassPosition();
    btTransform com = obj * shift(local);
    // The new centre is another point of the same moving body, so it takes that point's velocity.
    // Spinning at (0, 2, 0), a centre moved 1 m along world x gains (0, 0, -2).
    btVector3 v = _body->getLinearVelocity() + _body->getAngularVelocity().cross(com.getOrigin() - oldWorld);
    _body->setCenterOfMassTransform(com);
    _body->setLinearVelocity(v);
    // Otherwise a kinematic body would be sent back to the old centre's pose at the next step.
    if (auto* ms = static_cast<BodyMotionState*>(_motion.get())) ms->target = com;
    btVector3 delta = bt::vec(old - local);
    for (int i = 0; i < _compound->getNumChildShapes(); ++i) {
        btTransform ct = _compound->getChildTransform(i);
        // Moving _com from y = 0 to y = 1 lowers each child's origin by 1.
        ct.setOrigin(ct.getOrigin() + delta);
        _compound->updateChildTransform(i, ct, false);
    }
    _compound->recalculateLocalAabb();
    if (!_customInertia && !_massDirty) applyMassProperties();
    refreshAabb();
}

void RigidBody::refreshAabb() {
    // Only while Bullet holds the body (not in the middle of re-adding it).
    if (_world && _body && _body->getBroadphaseHandle()) _world->_impl->world->updateSingleAabb(_body.get());
}

void RigidBody::setKinematicTarget(const btTransform& com) {
    if (auto* ms = static_cast<BodyMotionState*>(_motion.get())) ms->target = com;
}

// ---- settings ----

void RigidBody::setMass(float mass) {
    // Written this way round so that NaN is refused too.
    if (!(mass > 0.f)) {
        Log::warningf("RigidBody '{}': mass {} is not positive; keeping {}", object().name(), mass, _mass);
        return;
    }
    _mass = mass;
    applyMassProperties();
}

void RigidBody::setDrag(float d) { _drag = std::max(0.f, d); }
void RigidBody::setAngularDrag(float d) { _angularDrag = std::max(0.f, d); }

void RigidBody::setUseGravity(bool use) { _useGravity = use; }

void RigidBody::setIsKinematic(bool kinematic) {
    if (kinematic == _isKinematic) return;
    _isKinematic = kinematic;
    if (!_body || !_world) return;
    btDiscreteDynamicsWorld* w = _world->_impl->world.get();
    // Bullet sorts bodies into static and moving when they are added, so the body is taken out for
    // the change and added again.
    w->removeRigidBody(_body.get());
    applyFlags();
    if (!kinematic) {
        // Starts from the present pose, so that it is not taken for a teleport.
        _writtenPosition = transform().position();
        _writtenRotation = transform().rotation();
    }
    for (Collider* c : _colliders) c->_shapeDirty = true;  // concave meshes are allowed again, or not
    // Must come before the body is added again: through applyMassProperties it sets or clears
    // Bullet's static flag, which addRigidBody reads.
    rebuildCompound();
    w->addRigidBody(_body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    _body->setGravity(btVector3(0, 0, 0));  // gravity is added at the start of each step
    if (kinematic) {
        _body->setLinearVelocity(btVector3(0, 0, 0));
        _body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

void RigidBody::setConstraints(unsigned c) {
    _constraints = c;
    applyMassProperties();
}

void RigidBody::setFreezeRotation(bool freeze) {
    // Position freezes are kept, but single rotation freezes are not remembered: constraints 20
    // become 116 when frozen and 4 when released.
    setConstraints(freeze ? (_constraints | FREEZE_ROTATION) : (_constraints & ~unsigned(FREEZE_ROTATION)));
}

void RigidBody::setSleepingAllowed(bool allowed) {
    _sleepingAllowed = allowed;
    applyFlags();
}

void RigidBody::setMaxAngularVelocity(float w) { _maxAngularVelocity = std::max(0.f, w); }

Vec3 RigidBody::centerOfMass() const { return _com; }

void RigidBody::setCenterOfMass(Vec3 local) {
    // From here on rebuilds leave the centre of mass alone.
    _customCom = true;
    moveCenterOfMass(local);
}

void RigidBody::resetCenterOfMass() {
    _customCom = false;
    rebuildCompound();
}

Vec3 RigidBody::worldCenterOfMass() const {
    if (_body) return bt::vec(_body->getCenterOfMassPosition());
    return transform().transformPoint(_com);
}

Vec3 RigidBody::inertiaTensor() const {
    if (_customInertia || !_body) return _inertia;
    btVector3 inv = _body->getInvInertiaDiagLocal();
    // An inverse of 0 means the axis cannot be turned and is reported as 0; an inverse of 0.25
    // gives 4.
    auto r = [](btScalar x) { return x > 0 ? 1.f / x : 0.f; };
    return Vec3(r(inv.x()), r(inv.y()), r(inv.z()));
}

void RigidBody::setInertiaTensor(Vec3 inertia) {
    _customInertia = true;
    // A moment of 0 would make Bullet treat the axis as one that cannot turn.
    _inertia = glm::max(inertia, Vec3(1e-6f));
    applyMassProperties();
}

void RigidBody::resetInertiaTensor() {
    _customInertia = false;
    applyMassProperties();
}

// ---- motion ----

Vec3 RigidBody::velocity() const { return _body ? bt::vec(_body->getLinearVelocity()) : Vec3(0.f); }

void RigidBody::setVelocity(Vec3 v) {
    if (!_body || _isKinematic) return;
    _body->activate();
    _body->setLinearVelocity(bt::vec(v));
}

Vec3 RigidBody::angularVelocity() const { return _body ? bt::vec(_body->getAngularVelocity()) : Vec3(0.f); }

void RigidBody::setAngularVelocity(Vec3 w) {
    if (!_body || _isKinematic) return;
    _body->activate();
    _body->setAngularVelocity(bt::vec(w));
}

Vec3 RigidBody::getPointVelocity(Vec3 p) const {
    if (!_body) return Vec3(0.f);
    // Despite Bullet's name for it, the argument is an offset from the centre of mass along world
    // axes.
    return bt::vec(_body->getVelocityInLocalPoint(bt::vec(p) - _body->getCenterOfMassPosition()));
}

Vec3 RigidBody::position() const { return transform().position(); }
Quat RigidBody::rotation() const { return transform().rotation(); }

void RigidBody::setPosition(Vec3 p) {
    transform().setPosition(p);
    placeAtTransform();
}

void RigidBody::setRotation(Quat q) {
    transform().setRotation(q);
    placeAtTransform();
}

// The motion state gets the pose as well, or a kinematic body would read its old target at the
// next step. Recording the written pose marks this move as already handled.
void RigidBody::placeAtTransform() {
    if (!_body) return;
    const Transform& t = transform();
    btTransform com = bt::transform(t.position(), t.rotation()) * shift(_com);
    _body->setCenterOfMassTransform(com);
    setKinematicTarget(com);
    _writtenPosition = t.position();
    _writtenRotation = t.rotation();
    refreshAabb();
}

void RigidBody::movePosition(Vec3 p) {
    if (!_isKinematic) return setPosition(p);
    // The half not asked for is filled from the present pose, and only by the first call, so
    // movePosition and moveRotation can be combined in either order.
    if (!_hasMoveTarget) _moveRotation = transform().rotation();
    _movePosition = p;
    _hasMoveTarget = true;
}

void RigidBody::moveRotation(Quat q) {
    if (!_isKinematic) return setRotation(q);
    if (!_hasMoveTarget) _movePosition = transform().position();
    _moveRotation = glm::normalize(q);
    _hasMoveTarget = true;
}

void RigidBody::addForce(Vec3 f, ForceMode mode) {
    if (!_body || _isKinematic) return;
    _body->activate();
    switch (mode) {
    case ForceMode::Force: _body->applyCentralForce(bt::vec(f)); break;
    // Bullet divides by the mass, so multiplying first cancels it: 3 m/s² on 1000 kg is applied as
    // 3000 N.
    case ForceMode::Acceleration: _body->applyCentralForce(bt::vec(f * _mass)); break;
    case ForceMode::Impulse: _body->applyCentralImpulse(bt::vec(f)); break;
    case ForceMode::VelocityChange: _body->applyCentralImpulse(bt::vec(f * _mass)); break;
    }
}

void RigidBody::addRelativeForce(Vec3 f, ForceMode mode) { addForce(transform().rotation() * f, mode); }

void RigidBody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    if (!_body || _isKinematic) return;
    _body->activate();
    // The lever arm is taken from the centre of mass, so a force whose line passes through it does
    // not turn the body.
    btVector3 rel = bt::vec(p) - _body->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: _body->applyForce(bt::vec(f), rel); break;
    case ForceMode::Acceleration: _body->applyForce(bt::vec(f * _mass), rel); break;
    case ForceMode::Impulse: _body->applyImpulse(bt::vec(f), rel); break;
    case ForceMode::VelocityChange: _body->applyImpulse(bt::vec(f * _mass), rel); break;
    }
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
    if (!_body || _isKinematic) return;
    _body->activate();
    btVector3 tq = bt::vec(torque);
    switch (mode) {
    case ForceMode::Force: _body->applyTorque(tq); break;
    case ForceMode::Impulse: _body->applyTorqueImpulse(tq); break;
    case ForceMode::Acceleration: {
        float dt = object().engine().time().fixedDeltaTime();
        // Changes the spin at once by one step's worth, leaving inertia out: 10 rad/s² with a step
        // of 0.02 s adds 0.2 rad/s. The angular factor is applied by hand because
        // setAngularVelocity ignores frozen axes.
        _body->setAngularVelocity(_body->getAngularVelocity() + tq * _body->getAngularFactor() * dt);
        break;
    }
    case ForceMode::VelocityChange:
        _body->setAngularVelocity(_body->getAngularVelocity() + tq * _body->getAngularFactor());
        break;
    }
}

void RigidBody::addRelativeTorque(Vec3 t, ForceMode mode) { addTorque(transform().rotation() * t, mode); }

} // namespace eng
