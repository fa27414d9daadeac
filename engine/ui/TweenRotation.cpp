#include "engine/ui/TweenRotation.h"

#include "engine/core/Object.h"

namespace eng {

void TweenRotation::apply(float eased) { transform().setLocalEulerAngles(from + (to - from) * eased); }

TweenRotation* TweenRotation::begin(Object& object, float duration, Vec3 target) {
    TweenRotation* t = object.getComponent<TweenRotation>();
    if (!t) t = object.addComponent<TweenRotation>();
    t->from = t->transform().localEulerAngles();
    t->to = target;
    t->duration = duration;
    t->play(true);
    t->resetToBeginning();
    return t;
}

} // namespace eng
