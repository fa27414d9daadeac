/*
 * Ties a collider component to the physics world: enabling it registers it, and disabling or
 * destroying it withdraws it. A new centre or trigger flag is reported to the world as a shape
 * change, while friction and bounciness are written straight to the live Bullet objects. A
 * collider is present either through its own _object or as child _childIndex of its body's
 * compound, and the queries check for both.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace eng {

Collider::Collider() = default;

Collider::~Collider() {
    if (_world) _world->removeCollider(this);
}

void Collider::awake() {}

void Collider::onEnable() { PhysicsWorld::ensure(object().engine()).addCollider(this); }

void Collider::onDisable() {
    if (_world) _world->removeCollider(this);
}

void Collider::onDestroy() {
    if (_world) _world->removeCollider(this);
}

void Collider::shapeChanged() {
    if (_world) _world->colliderChanged(this);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    shapeChanged();
}

void Collider::setCenter(Vec3 c) {
    if (c == _center) return;
    _center = c;
    shapeChanged();
}

void Collider::setFriction(float f) {
    _friction = std::max(0.f, f);
    if (_object) _object->setFriction(_friction);
    // The body has one material for all its parts, so only the first part writes to it; a change
    // to another part is just stored.
    if (_body && _body->bulletBody() && !_body->compoundParts().empty() && _body->compoundParts().front() == this)
        _body->bulletBody()->setFriction(_friction);
}

void Collider::setBounciness(float b) {
    _bounciness = std::clamp(b, 0.f, 1.f);
    if (_object) _object->setRestitution(_bounciness);
    if (_body && _body->bulletBody() && !_body->compoundParts().empty() && _body->compoundParts().front() == this)
        _body->bulletBody()->setRestitution(_bounciness);
}

bool Collider::isInWorld() const {
    return _world && (_object || (_body && _childIndex >= 0));
}

Bounds Collider::bounds() const {
    Bounds b;
    if (!_world || !_shape) return b;
    btTransform tr;
    if (_object) {
        tr = _object->getWorldTransform();
    } else if (_body && _body->bulletBody() && _childIndex >= 0) {
        auto* compound = static_cast<const btCompoundShape*>(_body->bulletBody()->getCollisionShape());
        // Child transforms are relative to the body: with an unrotated body at x = 10 and a child
        // at x = 2, the shape sits at x = 12.
        tr = _body->bulletBody()->getWorldTransform() * compound->getChildTransform(_childIndex);
    } else {
        return b;
    }
    btVector3 mn, mx;
    _shape->getAabb(tr, mn, mx);
    b.min = bt::vec(mn);
    b.max = bt::vec(mx);
    return b;
}

void Collider::syncTransform() {
    if (!_world || !_object) return;
    _world->_impl->placeColliderObject(this);
    // Moving the object leaves its broadphase box at the old place until this refresh.
    _world->_impl->world->updateSingleAabb(_object.get());
}

} // namespace eng
