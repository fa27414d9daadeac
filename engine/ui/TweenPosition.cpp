#include "engine/ui/TweenPosition.h"

#include "engine/core/Object.h"

namespace eng {

void TweenPosition::apply(float eased) { transform().setLocalPosition(from + (to - from) * eased); }

TweenPosition* TweenPosition::begin(Object& object, float duration, Vec3 target) {
    TweenPosition* t = object.getComponent<TweenPosition>();
    if (!t) t = object.addComponent<TweenPosition>();
    t->from = t->transform().localPosition();
    t->to = target;
    t->duration = duration;
    t->play(true);
    t->resetToBeginning();
    return t;
}

} // namespace eng
