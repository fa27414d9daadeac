#pragma once
// A simulated body. Every collider on this object and on its descendants (down to the next
// RigidBody) is one part of its compound shape. A dynamic body writes its object's world pose
// after each physics step; setting the object's transform in between teleports the body (its
// velocities are kept). A kinematic body follows its transform and pushes dynamic bodies.
//
// Drag and angularDrag are per second: each step the velocity is multiplied by max(0, 1 − drag·dt).
// Angular velocities are radians per second. Bodies never fall asleep unless allowed to.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;
class btMotionState;
class btTransform;

namespace eng {

class Collider;
class PhysicsWorld;
class WheelCollider;

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // m/s², over the next step, whatever the mass
    Impulse,         // N·s, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

// Freezing is along and about world axes.
enum RigidbodyConstraints : unsigned {
    FREEZE_NONE = 0,
    FREEZE_POSITION_X = 1u << 1,
    FREEZE_POSITION_Y = 1u << 2,
    FREEZE_POSITION_Z = 1u << 3,
    FREEZE_ROTATION_X = 1u << 4,
    FREEZE_ROTATION_Y = 1u << 5,
    FREEZE_ROTATION_Z = 1u << 6,
    FREEZE_POSITION = FREEZE_POSITION_X | FREEZE_POSITION_Y | FREEZE_POSITION_Z,
    FREEZE_ROTATION = FREEZE_ROTATION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z,
    FREEZE_ALL = FREEZE_POSITION | FREEZE_ROTATION,
};

enum class CollisionDetectionMode {
    Discrete,
    // Also sweeps a sphere along each step's motion against static colliders, so a fast body
    // cannot pass through a thin wall or the road between two steps.
    Continuous,
};

class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass() const { return _mass; }
    void setMass(float mass);
    float drag() const { return _drag; }
    void setDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void setAngularDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void setUseGravity(bool use);
    bool isKinematic() const { return _isKinematic; }
    void setIsKinematic(bool kinematic);
    unsigned constraints() const { return _constraints; }
    void setConstraints(unsigned constraints);
    void setFreezeRotation(bool freeze);
    bool sleepingAllowed() const { return _sleepingAllowed; }
    void setSleepingAllowed(bool allowed);
    float maxAngularVelocity() const { return _maxAngularVelocity; }
    void setMaxAngularVelocity(float radiansPerSecond);
    CollisionDetectionMode collisionDetectionMode() const { return _ccd; }
    void setCollisionDetectionMode(CollisionDetectionMode mode) { _ccd = mode; }

    // Centre of mass in the object's local space. Until set it is the volume-weighted centre of
    // the colliders; resetCenterOfMass() returns to that.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    // Principal moments of inertia (kg·m²); by default from the compound's bounds and the mass.
    Vec3 inertiaTensor() const;
    void setInertiaTensor(Vec3 inertia);
    void resetInertiaTensor();

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    // Velocity of a world point moving with the body.
    Vec3 getPointVelocity(Vec3 worldPoint) const;

    // The body's pose (its object's world pose). Setting it moves the object as well.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    // Kinematic bodies: reach this pose at the next step, pushing what is in the way.
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);

    bool isInWorld() const { return _body != nullptr; }
    const std::vector<Collider*>& colliders() const { return _colliders; }
    // The colliders with a shape, in the order of the compound's parts.
    const std::vector<Collider*>& compoundParts() const { return _parts; }
    btRigidBody* bulletBody() const { return _body.get(); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class WheelCollider;
    friend class Joint;
    void createBulletBody();
    void destroyBulletBody();
    void applyMassProperties();
    void applyFlags();
    void rebuildCompound();
    // Moves the centre of mass without moving the object (parts shift the other way).
    void moveCenterOfMass(Vec3 local);
    // Follows parts on child objects that moved relative to the body.
    void updateParts();
    static bool linksUnchanged(const Collider& c, const Transform& body, Vec3 bodyScale);
    static void recordLinks(Collider& c, const Transform& body, Vec3 bodyScale);
    void setKinematicTarget(const btTransform& com);
    void refreshAabb();
    // Moves the body to where its transform now is, keeping its velocity (a teleport).
    void placeAtTransform();
    void attach(Collider* c);
    void detach(Collider* c);

    float _mass = 1.f;
    float _drag = 0.f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    unsigned _constraints = FREEZE_NONE;
    bool _sleepingAllowed = false;
    float _maxAngularVelocity = 50.f;
    CollisionDetectionMode _ccd = CollisionDetectionMode::Discrete;
    bool _customCom = false;
    Vec3 _com{0.f};            // applied centre of mass (local)
    bool _customInertia = false;
    Vec3 _inertia{1.f};

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<btMotionState> _motion;
    std::unique_ptr<btRigidBody> _body;
    std::vector<Collider*> _colliders;      // attached non-trigger colliders
    std::vector<Collider*> _parts;          // those with a shape, in compound child order
    std::vector<Collider*> _triggers;       // triggers that report as parts of this body
    bool _compoundDirty = true;
    bool _massDirty = true;
    // The object pose written after the last step, to notice teleports in between.
    Vec3 _writtenPosition{0.f};
    Quat _writtenRotation{1.f, 0.f, 0.f, 0.f};
    // The pose at the start of the last step; a drawn frame shows the body between it and the
    // written one, and puts the step's own local pose back before anything steps again.
    Vec3 _stepFromPosition{0.f};
    Quat _stepFromRotation{1.f, 0.f, 0.f, 0.f};
    bool _shown = false;
    Vec3 _keptLocalPosition{0.f}, _shownLocalPosition{0.f};
    Quat _keptLocalRotation{1.f, 0.f, 0.f, 0.f}, _shownLocalRotation{1.f, 0.f, 0.f, 0.f};
    bool _hasMoveTarget = false;
    Vec3 _movePosition{0.f};
    Quat _moveRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 _prevCom{0.f};         // world centre of mass before the step (continuous mode)
    Vec3 _prevVelocity{0.f};    // velocities before the step, for the speed of an impact
    Vec3 _prevAngular{0.f};
    int _depth = 0;             // hierarchy depth, so parents are written before children
    std::uint32_t _id = 0;
};

} // namespace eng
