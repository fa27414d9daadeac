#pragma once
// Scales the object (pops, pulses).
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace eng {

class TweenScale : public UITweener {
public:
    Vec3 from{1.f}, to{1.f};
    // Tweens from the current value to `to` over `duration`, starting now.
    static TweenScale* begin(Object& object, float duration, Vec3 to);

protected:
    void apply(float eased) override;
};

} // namespace eng
