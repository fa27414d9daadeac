#pragma once
// A tyre's grip against slip: rising from (0, 0) to (extremumSlip, extremumValue), then moving to
// (asymptoteSlip, asymptoteValue) and staying flat beyond; each segment is a cubic with zero slope
// at both ends. Values are scaled by `stiffness`.
namespace eng {

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.f;

    // Value at |slip| (stiffness applied).
    float evaluate(float slip) const;
};

// A spring–damper: `spring` N/m, `damper` N·s/m, `targetPosition` the rest point along the
// suspension travel (0 fully extended, 1 fully compressed).
struct JointSpring {
    float spring = 0.f;
    float damper = 0.f;
    float targetPosition = 0.f;
};

} // namespace eng
