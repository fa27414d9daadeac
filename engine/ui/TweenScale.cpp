#include "engine/ui/TweenScale.h"

#include "engine/core/Object.h"

namespace eng {

void TweenScale::apply(float eased) { transform().setLocalScale(from + (to - from) * eased); }

TweenScale* TweenScale::begin(Object& object, float duration, Vec3 target) {
    TweenScale* t = object.getComponent<TweenScale>();
    if (!t) t = object.addComponent<TweenScale>();
    t->from = t->transform().localScale();
    t->to = target;
    t->duration = duration;
    t->play(true);
    t->resetToBeginning();
    return t;
}

} // namespace eng
