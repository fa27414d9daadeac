/*
 * Turns the component's settings into one Bullet constraint between this object's body and either
 * a second body or the world. Enabling registers the joint with the physics world; create() builds
 * the constraint once the bodies it needs are there and otherwise returns without effect, so it
 * can be tried again; release() undoes it.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace eng {

Joint::Joint() = default;

Joint::~Joint() {
    if (_world) _world->removeJoint(this);
}

void Joint::onEnable() { PhysicsWorld::ensure(object().engine()).addJoint(this); }

void Joint::onDisable() {
    if (_world) _world->removeJoint(this);
}

void Joint::onDestroy() {
    if (_world) _world->removeJoint(this);
}

// Only drops the constraint: with _constraint null, the next create() reads the fields afresh.
void Joint::rebuild() { release(); }

void Joint::release() {
    if (!_constraint) return;
    // Bullet's world keeps a raw pointer, so the constraint has to leave it before being freed.
    if (_world) _world->_impl->world->removeConstraint(_constraint.get());
    _constraint.reset();
    _bodyA = _bodyB = nullptr;
}

void Joint::create() {
    if (_constraint || !_world) return;
    RigidBody* self = object().getComponent<RigidBody>();
    if (!self || !self->bulletBody() || self->_world != _world) return;
    btRigidBody* a = self->bulletBody();
    btRigidBody* b = nullptr;
    if (connectedBody) {
        if (!connectedBody->bulletBody() || connectedBody->_world != _world) return;
        b = connectedBody->bulletBody();
    }
    // Frames in each body's centre-of-mass space.
    Transform& t = transform();
    Vec3 worldAnchor = t.transformPoint(anchor);
    // Normalising a zero axis would give NaNs, hence the fallback to X.
    Vec3 worldAxis = glm::normalize(t.transformDirection(glm::length(axis) > 0 ? axis : Vec3(1, 0, 0)));
    btTransform invA = a->getCenterOfMassTransform().inverse();
    btVector3 pivotA = invA * bt::vec(worldAnchor);
    btVector3 axisA = invA.getBasis() * bt::vec(worldAxis);
    // Without a second body, frame B is world space itself.
    btTransform invB = b ? b->getCenterOfMassTransform().inverse() : btTransform::getIdentity();
    btVector3 pivotB = invB * bt::vec(worldAnchor);
    btVector3 axisB = invB.getBasis() * bt::vec(worldAxis);

    switch (type) {
    case Type::Point:
        if (b) _constraint = std::make_unique<btPoint2PointConstraint>(*a, *b, pivotA, pivotB);
        else _constraint = std::make_unique<btPoint2PointConstraint>(*a, pivotA);
        break;
    case Type::Hinge: {
        std::unique_ptr<btHingeConstraint> h;
        if (b) h = std::make_unique<btHingeConstraint>(*a, *b, pivotA, pivotB, axisA, axisB);
        else h = std::make_unique<btHingeConstraint>(*a, pivotA, axisA);
        if (useLimits) h->setLimit(minAngle * math::DEG2RAD, maxAngle * math::DEG2RAD);
        _constraint = std::move(h);
        break;
    }
    case Type::Fixed: {
        // Both frames take body A's rotation at the anchor, so they coincide in the world now and
        // the joint holds the bodies' present relative pose.
        btTransform frameA = invA * btTransform(a->getCenterOfMassTransform().getRotation(), bt::vec(worldAnchor));
        btTransform frameB = invB * btTransform(a->getCenterOfMassTransform().getRotation(), bt::vec(worldAnchor));
        if (b) _constraint = std::make_unique<btFixedConstraint>(*a, *b, frameA, frameB);
        else _constraint = std::make_unique<btFixedConstraint>(*a, btTypedConstraint::getFixedBody(), frameA, frameB);
        break;
    }
    }
    _bodyA = a;
    _bodyB = b;
    // Bullet's flag means "disable collisions between the linked bodies", hence the negation.
    _world->_impl->world->addConstraint(_constraint.get(), !enableCollision);
}

} // namespace eng
