#include "game/bike/BikeTuning.h"

#include "engine/physics/WheelCollider.h"

#include <algorithm>

void BikeTuning::applyTyres(eng::WheelCollider& wheel, float /*motoTorque*/, float /*brakeTorque*/) {
    wheel.grip.reading = eng::WheelGrip::Reading::CoefficientOfLoad;
    // Race tyres on an arcade bike: the bikes take the circuits' bends at speed, as the computer
    // riders' lines and braking points expect.
    wheel.grip.maxSidewaysCoefficient = 3.0f;
    // The tyre forces act at the height of the (lowered) centre of mass, so cornering does not
    // roll the bike over; the lean is the controller's.
    wheel.forceAppPointDistance = std::max(0.f, wheel.radius - 0.225f);
}
