#include "game/bike/BikeTuning.h"

#include "engine/physics/WheelCollider.h"

void BikeTuning::applyTyres(eng::WheelCollider& wheel, float /*motoTorque*/, float /*brakeTorque*/) {
    wheel.grip.reading = eng::WheelGrip::Reading::CoefficientOfLoad;
}
