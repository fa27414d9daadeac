/*
 * Follows the stored pointers from a contact or ray hit to its object, body and transform, giving
 * null when there is none; a hit's transform is the attached body's before the collider's own.
 */
#include "engine/physics/Collision.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"

namespace eng {

Transform* Collision::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Object* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }

Transform* RaycastHit::transform() const {
    if (RigidBody* b = rigidbody()) return &b->transform();
    return collider ? &collider->transform() : nullptr;
}

} // namespace eng
