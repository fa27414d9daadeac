/*
 * Blends the scale per axis without clamping, so an eased value of 1.1 takes 1 to 2 as far as 2.1.
 */
#include "engine/ui/TweenScale.h"

#include "engine/core/Object.h"

namespace eng {

void TweenScale::apply(float eased) { transform().setLocalScale(from + (to - from) * eased); }

TweenScale* TweenScale::begin(Object& object, float duration, Vec3 target) {
    return beginFrom<TweenScale>(object, duration, target, [](const TweenScale& t) { return t.transform().localScale(); });
}

} // namespace eng
