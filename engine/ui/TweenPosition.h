#pragma once
// Moves the object's local position (design units under a UI root).
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace eng {

class TweenPosition : public UITweener {
public:
    Vec3 from{0.f}, to{0.f};
    // Tweens from the current value to `to` over `duration`, starting now.
    static TweenPosition* begin(Object& object, float duration, Vec3 to);

protected:
    void apply(float eased) override;
};

} // namespace eng
