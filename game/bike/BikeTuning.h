#pragma once
// The tyre set-up of a bike, derived from its table figures so that the simulated bike rides to
// them: the grip of the forward curve and its limits.
namespace eng { class WheelCollider; }

class BikeTuning {
public:
    static void applyTyres(eng::WheelCollider& wheel, float motoTorque, float brakeTorque);
};
