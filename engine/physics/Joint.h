#pragma once
// Joins this object's RigidBody to another (or to the world when `connectedBody` is null): a
// point joint (ball), a hinge about `axis` with optional angle limits, or a fixed joint. Used for
// the rider's rag doll. The joint is made at the next physics step once both bodies are in the
// world, and remade after either leaves and comes back.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

class btTypedConstraint;

namespace eng {

class RigidBody;
class PhysicsWorld;

class Joint : public Component {
public:
    enum class Type { Point, Hinge, Fixed };

    Joint();
    ~Joint() override;

    Type type = Type::Point;
    RigidBody* connectedBody = nullptr;
    Vec3 anchor{0.f};             // in this object's local space
    Vec3 axis{1.f, 0.f, 0.f};     // hinge axis, this object's local space
    bool useLimits = false;
    float minAngle = -45.f;       // degrees, hinges
    float maxAngle = 45.f;
    bool enableCollision = false; // between the two joined bodies

    bool isActive() const { return _constraint != nullptr; }
    // Changes to the fields above take effect after this (or when the joint is next remade).
    void rebuild();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    void create();
    void release();

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btTypedConstraint> _constraint;
    const void* _bodyA = nullptr;   // the Bullet bodies the constraint was made on
    const void* _bodyB = nullptr;
};

} // namespace eng
