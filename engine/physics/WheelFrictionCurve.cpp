#include "engine/physics/WheelFrictionCurve.h"

#include <cmath>

namespace eng {

namespace {
// Cubic from y0 to y1 with zero slope at both ends.
float ease(float y0, float y1, float t) { return y0 + (y1 - y0) * t * t * (3.f - 2.f * t); }
} // namespace

float WheelFrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    float v;
    if (s <= extremumSlip) {
        v = extremumSlip > 0.f ? ease(0.f, extremumValue, s / extremumSlip) : 0.f;
    } else if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) {
        v = asymptoteValue;
    } else {
        v = ease(extremumValue, asymptoteValue, (s - extremumSlip) / (asymptoteSlip - extremumSlip));
    }
    return v * stiffness;
}

} // namespace eng
