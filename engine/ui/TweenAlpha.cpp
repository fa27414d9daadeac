/*
 * Reads and writes one alpha, the widget's if the object has one and otherwise the panel's;
 * value() and apply() must look them up in the same order, or a fade would read one and change the
 * other.
 */
#include "engine/ui/TweenAlpha.h"

#include "engine/core/Object.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

namespace eng {

float TweenAlpha::value() const {
    if (auto* w = object().getComponent<UIWidget>()) return w->color.a;
    if (auto* p = object().getComponent<UIPanel>()) return p->alpha;
    return 1.f;
}

void TweenAlpha::apply(float eased) {
    // From 1 to 0.2, an eased value of 0.5 gives 0.6.
    float a = from + (to - from) * eased;
    if (auto* w = object().getComponent<UIWidget>()) w->color.a = a;
    else if (auto* p = object().getComponent<UIPanel>()) p->alpha = a;
}

TweenAlpha* TweenAlpha::begin(Object& object, float duration, float target) {
    return beginFrom<TweenAlpha>(object, duration, target, [](const TweenAlpha& t) { return t.value(); });
}

} // namespace eng
