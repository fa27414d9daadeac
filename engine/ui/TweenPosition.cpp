/*
 * Blends the local position linearly between `from` and `to`; begin() passes beginFrom a reader
 * for the position the object has now.
 */
#include "engine/ui/TweenPosition.h"

#include "engine/core/Object.h"

namespace eng {

void TweenPosition::apply(float eased) { transform().setLocalPosition(from + (to - from) * eased); }

TweenPosition* TweenPosition::begin(Object& object, float duration, Vec3 target) {
    return beginFrom<TweenPosition>(object, duration, target, [](const TweenPosition& t) { return t.transform().localPosition(); });
}

} // namespace eng
