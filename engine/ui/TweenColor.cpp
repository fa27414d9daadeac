#include "engine/ui/TweenColor.h"

#include "engine/core/Object.h"
#include "engine/ui/UIWidget.h"

namespace eng {

void TweenColor::apply(float eased) {
    if (auto* w = object().getComponent<UIWidget>()) w->color = lerpColor(from, to, eased);
}

TweenColor* TweenColor::begin(Object& object, float duration, Color target) {
    TweenColor* t = object.getComponent<TweenColor>();
    if (!t) t = object.addComponent<TweenColor>();
    if (auto* w = object.getComponent<UIWidget>()) t->from = w->color;
    t->to = target;
    t->duration = duration;
    t->play(true);
    t->resetToBeginning();
    return t;
}

} // namespace eng
