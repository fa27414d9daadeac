#pragma once
// The tyre set-up of a bike, derived from its table figures so that the simulated bike rides to
// them. The bike table promises a 0-100 km/h time and a 100-0 km/h distance; with the drive
// limited by rear-tyre grip (the torque far exceeds it) and the brakes locking both wheels, those
// figures are set by the tyres' longitudinal grip: `driveGrip` on the driven wheel while the
// throttle is open, `brakeGrip` on both wheels while the brakes are on. Both follow from the
// bike's torque and brake torque, which the table's figures were turned into.
namespace eng {
class WheelCollider;
class RigidBody;
} // namespace eng

class BikeTuning {
public:
    // Slip ratio the drive is held to: the tyre's peak, where it grips best (traction control).
    static constexpr float DRIVE_SLIP = 0.15f;

    static float driveGrip(float motoTorque);
    static float brakeGrip(float brakeTorque);
    // Curves and limits at wheel build (and when the bike's figures change).
    static void applyTyres(eng::WheelCollider& wheel, float motoTorque, float brakeTorque);
    // Each physics step: the grip limit of this phase, and the spin of a driven wheel held at its
    // peak slip so it does not run away under a torque the tyre cannot pass to the road.
    static void step(eng::WheelCollider& wheel, const eng::RigidBody& body, bool braking, bool driven,
                     float motoTorque, float brakeTorque);
    // The calibration of the two grips (the measuring tool overrides them to fit).
    static float driveGripA, driveGripB, driveGripC;
    static float brakeGripA, brakeGripB, brakeGripC;
};
