#pragma once
// A ray-cast wheel on the RigidBody above it, stepped at every physics step just before the solver.
//
// Model, per step, with up/forward the wheel object's axes (forward turned by steerAngle about up):
//  - Suspension: a ray from the mount point (the object's position + center, lifted by `castLift`
//    so that a wheel that sank below the road in one step still finds it) down `travel + radius`.
//    Compression x = travel + radius − distance in [0, travel]. The contact load is
//    N = max(0, m_s·g·(n·up) + k·(x − targetPosition·travel) + c·ẋ), where m_s is the wheel's
//    share of the body's mass (from the wheels' positions around the centre of mass): the m_s·g
//    preload holds a stiff, short suspension at its target at rest instead of on its stop. Beyond
//    full travel a bump stop cancels the closing velocity (and eases out the overlap), and what
//    it takes counts as load too.
//  - Tyre: slip ratio κ = (ωr − vL) / max(|vL|, |ωr|, minSlipSpeed) and slip angle
//    α = atan(vS / max(|vL|, minSlipSpeed)) (radians). The curves read as coefficients of the
//    load: Fx = sign(κ)·min(forward(|κ|), maxForwardCoefficient)·N, likewise sideways with
//    maxSidewaysCoefficient, then kept inside the friction circle of the larger limit. These are
//    the limits (the curve's peak while the slip speed is below holdSlipSpeed: static friction)
//    of friction impulses solved over a few passes across all wheels (accumulated and
//    clamped, as a contact solver does): a sliding tyre pulls with its limit, a gripping one with
//    just what stops its slip, so a braked bike at rest holds without jitter or creep.
//  - Spin: I = ½·mass·r²; motor torque spins the wheel, the brake slows it without reversing it
//    (and holds it while the tyre pulls on it), the road's reaction −Fx·r and the damping rate act
//    on it, all per step.
//  - The load, Fx and Fy act on the body at the contact point (raised by forceAppPointDistance),
//    the opposite on a dynamic ground body.
// With the 1/50 s step this stays stable for a 150 kg body on 20 kg wheels, a 7000 N/m spring with
// 100 N·s/m damping and 0.05 m travel, from rest to 300 km/h.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/WheelFrictionCurve.h"

#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;

namespace eng {

class Collider;
class RigidBody;
class PhysicsWorld;
namespace physics {
struct NearbyTriangles;
}

struct WheelHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    Vec3 forwardDir{0.f};
    Vec3 sidewaysDir{0.f};
    float force = 0.f;          // the load N, newtons
    float forwardSlip = 0.f;    // κ: positive while the wheel spins faster than the ground moves
    float sidewaysSlip = 0.f;   // α, radians: positive while the wheel slides to its right
    Collider* collider = nullptr;
};

// How the friction curves' values turn into forces.
struct WheelGrip {
    enum class Reading {
        CoefficientOfLoad,   // value × load, clamped by the coefficients below
        Force,               // value in newtons (clamped by the coefficients × load all the same)
    };
    Reading reading = Reading::CoefficientOfLoad;
    float maxForwardCoefficient = 1.2f;    // both wheels locked: 100→0 in ~35 m; rear drive: 0→100 in ~5 s
    float maxSidewaysCoefficient = 1.2f;
    float minSlipSpeed = 0.05f;            // m/s, keeps slips finite near standstill
    // Below this slip speed a tyre holds with its curve's peak (static friction), so a braked
    // bike stands on a slope instead of creeping down it.
    float holdSlipSpeed = 0.1f;
    bool frictionCircle = true;
};

class WheelCollider : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    // Settings, read every step.
    float radius = 0.5f;             // fitted to the object's mesh when it wakes, if it has one
    float mass = 20.f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring{35000.f, 4500.f, 0.5f};
    WheelFrictionCurve forwardFriction{0.4f, 1.f, 0.8f, 0.5f, 1.f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.f, 0.5f, 0.75f, 1.f};
    WheelGrip grip;
    Vec3 center{0.f};                // mount point offset in the object's local space
    float forceAppPointDistance = 0.f;
    float wheelDampingRate = 0.25f;
    float castLift = -1.f;           // < 0: the radius
    float maxAngularSpeed = 1000.f;  // rad/s

    // Controls.
    float motorTorque = 0.f;         // N·m, positive drives forwards
    float brakeTorque = 0.f;         // N·m, ≥ 0
    float steerAngle = 0.f;          // degrees about the wheel's up axis, positive to the right

    // Read-back.
    float rpm() const;
    float angularVelocity() const { return _omega; }   // rad/s
    bool isGrounded() const { return _grounded; }
    bool getGroundHit(WheelHit& hit) const;
    float sprungMass() const { return _sprungMass; }
    float compression() const { return _compression; } // metres, 0 … suspensionDistance
    // Where the visual wheel should be: the wheel centre and its spin and steer.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    RigidBody* attachedRigidbody() const { return _body; }

    void setAngularVelocity(float radiansPerSecond) { _omega = radiansPerSecond; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    struct Frame;
    // Before the step: find the body, read the mount pose relative to it.
    void prepare();
    // The step in three phases: cast, suspension and tyre limits (true: the wheel is on the
    // ground and takes part in the friction passes); friction passes over the grounded wheels, in
    // their order; spin and read-back.
    bool beginStep(float dt);
    static void solveFriction(const std::vector<WheelCollider*>& grounded, int passes);
    // One pass of this wheel: on its body itself, or on velocities of the body held by the caller.
    struct BodyVelocity;
    void solveFrictionPass();
    void solveFrictionPass(BodyVelocity& v);
    // The pass's change of the accumulated impulses, from the slip velocities at the contact.
    void frictionImpulse(float vL, float vS, float& dx, float& dy);
    void endStep(float dt);
    void fitRadiusToMesh();

    PhysicsWorld* _world = nullptr;
    RigidBody* _body = nullptr;
    std::uint32_t _id = 0;
    // Mount pose relative to the body's object, refreshed before each step.
    Vec3 _localPosition{0.f};
    Quat _localRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 _localMount{0.f};           // the mount point (center) in the body's object's space
    float _omega = 0.f;
    float _spinAngle = 0.f;          // radians
    float _sprungMass = 0.f;
    float _compression = 0.f;
    bool _grounded = false;
    bool _warnedBadInput = false;
    // The steer turn's half-angle sine and cosine, and the angle's bits they are for (0°).
    struct SteerTurn {
        std::uint32_t bits = 0;
        float sinHalf = 0.f, cosHalf = 1.f;
    } _steerTurn;
    WheelHit _hit;
    // Working values of the step in progress.
    struct Contact;
    std::unique_ptr<Contact> _c;
    // The static ground around the suspension rays of the body's wheels, reused while they stay
    // inside it: this wheel's own when it is the body's first (`_nearHolder`, set by the world).
    std::unique_ptr<physics::NearbyTriangles> _near;
    WheelCollider* _nearHolder = nullptr;
    WheelCollider* _nextOnBody = nullptr;
    // The box of this step's suspension ray, for the body's other wheels' next gather.
    Vec3 _rayMin{0.f}, _rayMax{0.f};
    bool _hasRay = false;
};

} // namespace eng
