#include "game/bike/BikeTuning.h"

#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

// Quadratics in the torque, fitted with tools/bikemeasure over the bike table's range.
float BikeTuning::driveGripA = 3.03484f, BikeTuning::driveGripB = -0.021138f, BikeTuning::driveGripC = 5.59663e-05f;
float BikeTuning::brakeGripA = 1.55487f, BikeTuning::brakeGripB = -0.00474841f, BikeTuning::brakeGripC = 7.30772e-06f;

float BikeTuning::driveGrip(float t) { return std::clamp(driveGripA + driveGripB * t + driveGripC * t * t, 0.3f, 4.f); }

float BikeTuning::brakeGrip(float t) { return std::clamp(brakeGripA + brakeGripB * t + brakeGripC * t * t, 0.3f, 4.f); }

void BikeTuning::applyTyres(eng::WheelCollider& wheel, float motoTorque, float brakeTorque) {
    wheel.grip.reading = eng::WheelGrip::Reading::CoefficientOfLoad;
    // A road tyre: full grip from a small slip on, a little less when it slides; the limits of
    // each phase cap it.
    const float peak = std::max(driveGrip(motoTorque), brakeGrip(brakeTorque));
    wheel.forwardFriction = {DRIVE_SLIP, peak, 0.8f, peak, 1.f};
    wheel.grip.maxForwardCoefficient = driveGrip(motoTorque);
    // Race tyres on an arcade bike: the bikes take the circuits' bends at speed, as the computer
    // riders' lines and braking points expect.
    wheel.grip.maxSidewaysCoefficient = 3.0f;
    // The tyre forces act at the height of the (lowered) centre of mass, so cornering does not
    // roll the bike over; the lean is the controller's.
    wheel.forceAppPointDistance = std::max(0.f, wheel.radius - 0.225f);
}

void BikeTuning::step(eng::WheelCollider& wheel, const eng::RigidBody& body, bool braking, bool driven,
                      float motoTorque, float brakeTorque) {
    wheel.grip.maxForwardCoefficient = braking ? brakeGrip(brakeTorque) : driveGrip(motoTorque);
    if (!driven || braking || wheel.motorTorque <= 0.f || wheel.radius <= 0.f) return;
    eng::WheelHit hit;
    if (!wheel.getGroundHit(hit)) return;
    const float vL = glm::dot(body.getPointVelocity(hit.point), hit.forwardDir);
    const float maxOmega = (std::fabs(vL) / (1.f - DRIVE_SLIP) + 0.5f) / wheel.radius;
    if (wheel.angularVelocity() > maxOmega) wheel.setAngularVelocity(maxOmega);
}
