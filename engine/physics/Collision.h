#pragma once
// What a contact event tells the components of each side. Each side sees the other side as
// `collider`, with normals pointing from the other side towards this one.
#include "engine/core/Math.h"

#include <vector>

namespace eng {

class Collider;
class RigidBody;
class Object;
class Transform;

struct ContactPoint {
    Vec3 point{0.f};
    Vec3 normal{0.f};          // from the other collider towards this one
    float separation = 0.f;    // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;     // the other collider
    RigidBody* rigidbody = nullptr;   // its rigid body; null for a static collider
    // The other side's object: its rigid body's object when it has one (so a bike reads the tag
    // and layer of the other bike's root), else the collider's own object.
    Object* gameObject = nullptr;
    // Velocity of this side relative to the other at the first contact point (this − other).
    Vec3 relativeVelocity{0.f};
    std::vector<ContactPoint> contacts;  // empty in exit events

    int contactCount() const { return static_cast<int>(contacts.size()); }
    Transform* transform() const;
};

} // namespace eng
