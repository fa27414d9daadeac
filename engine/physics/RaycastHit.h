#pragma once
// The result of a ray or sphere cast.
#include "engine/core/Math.h"

namespace eng {

class Collider;
class RigidBody;
class Object;
class Transform;

struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};          // faces the ray's origin (triangle meshes are hit from both sides)
    float distance = 0.f;      // along the cast from its origin
    Collider* collider = nullptr;
    int triangleIndex = -1;    // mesh colliders only

    RigidBody* rigidbody() const;
    // The hit collider's object (its layer and tag are the collider's own).
    Object* object() const;
    // The rigid body's transform when the collider belongs to one, else the collider's.
    Transform* transform() const;
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

} // namespace eng
