#pragma once
// The common base of every collider. A collider on an object below a RigidBody (the body's own
// object included) becomes one part of that body's compound shape; a collider with no body above
// it is static: it is placed when it enters the world (at the next physics step after it is
// enabled) and follows later changes of its own object's local pose, but not of its parents'
// (call syncTransform() after moving a parent, or give the moving thing a kinematic RigidBody).
// Triggers never push: they only report onTriggerEnter/Exit to both sides.
//
// Disabling the component or its object takes the collider out of the world at once; that ends
// its contacts without exit events.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <array>
#include <memory>

class btCollisionShape;
class btCollisionObject;

namespace eng {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void setIsTrigger(bool trigger);
    // Offset of the shape in the object's local space.
    Vec3 center() const { return _center; }
    void setCenter(Vec3 center);
    // Contact friction and restitution, each multiplied with the other side's. A body takes the
    // material of its first part.
    float friction() const { return _friction; }
    void setFriction(float friction);
    float bounciness() const { return _bounciness; }
    void setBounciness(float bounciness);

    // The body this collider is a part of; null for a static collider.
    RigidBody* attachedRigidbody() const { return _body; }
    // World-space bounds of the shape; empty bounds while not in a world.
    Bounds bounds() const;
    bool isInWorld() const;
    // Re-reads the object's world pose now (static colliders).
    void syncTransform();
    // Stable per-world serial number; events are ordered by it.
    std::uint32_t physicsId() const { return _id; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // The shape in the collider's own frame (centre not included), for an object of that world
    // scale. Null when there is nothing to collide with (for example a mesh collider without a mesh).
    virtual std::unique_ptr<btCollisionShape> buildShape(Vec3 scale) = 0;
    // Volume, used to weigh each part's centre for a body's automatic centre of mass.
    virtual float volume(Vec3 scale) const = 0;
    // Derived classes call this when a field that shapes the collider changes.
    void shapeChanged();
    // A dynamic body cannot carry a concave mesh; mesh colliders switch to their hull then.
    virtual void setAttachedToDynamicBody(bool /*dynamic*/) {}

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    struct Pose {
        Vec3 position{0.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};
        Vec3 scale{1.f};
        Transform* parent = nullptr;
    };

    bool _isTrigger = false;
    Vec3 _center{0.f};
    float _friction = 0.6f;
    float _bounciness = 0.f;

    PhysicsWorld* _world = nullptr;
    RigidBody* _body = nullptr;
    std::uint32_t _id = 0;
    std::unique_ptr<btCollisionShape> _shape;
    Vec3 _shapeScale{1.f};
    // Own collision object: static colliders and triggers (a trigger of a body follows it).
    std::unique_ptr<btCollisionObject> _object;
    bool _placed = false;      // pose read from the transform at least once
    bool _shapeDirty = true;
    Pose _lastLocal;           // static colliders: the local pose last read
    int _childIndex = -1;      // part index in the body's compound
    Vec3 _relPosition{0.f};    // pose relative to the body's object, last applied
    Quat _relRotation{1.f, 0.f, 0.f, 0.f};
    // The local poses from a part's object up to the body's object, and the body's scale, when the
    // relative pose was last read: while none of them changes, neither does the relative pose, and
    // reading it again from world poses would only add rounding noise and an update per step.
    struct Link {
        const Transform* transform = nullptr;
        Vec3 position{0.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};
        Vec3 scale{1.f};
    };
    static constexpr int MAX_LINKS = 4;
    std::array<Link, MAX_LINKS> _links;
    int _linkCount = -1;       // -1: not recorded (deeper than MAX_LINKS, or not yet read)
    Vec3 _linkBodyScale{1.f};
    int _layer = -1;           // layer last given to the broadphase
};

} // namespace eng
