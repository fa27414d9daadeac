#pragma once
// Turns the object between two sets of Euler angles (degrees; spinners, wobbles).
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace eng {

class TweenRotation : public UITweener {
public:
    Vec3 from{0.f}, to{0.f};
    // Tweens from the current value to `to` over `duration`, starting now.
    static TweenRotation* begin(Object& object, float duration, Vec3 to);

protected:
    void apply(float eased) override;
};

} // namespace eng
