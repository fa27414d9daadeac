/*
 * Blends Euler angles one component at a time, so 350 to 10 turns back through 180 instead of
 * crossing 360.
 */
#include "engine/ui/TweenRotation.h"

#include "engine/core/Object.h"

namespace eng {

void TweenRotation::apply(float eased) { transform().setLocalEulerAngles(from + (to - from) * eased); }

TweenRotation* TweenRotation::begin(Object& object, float duration, Vec3 target) {
    return beginFrom<TweenRotation>(object, duration, target, [](const TweenRotation& t) { return t.transform().localEulerAngles(); });
}

} // namespace eng
