#include "engine/ui/TweenColor.h"

#include "engine/core/Object.h"
#include "engine/ui/UIWidget.h"

namespace eng {

void TweenColor::apply(float eased) {
    if (auto* w = object().getComponent<UIWidget>()) w->color = lerpColor(from, to, eased);
}

TweenColor* TweenColor::begin(Object& object, float duration, Color target) {
    // Without a widget there is no colour to read: the tween keeps the start it had.
    return beginFrom<TweenColor>(object, duration, target, [&object](const TweenColor& t) {
        const auto* w = object.getComponent<UIWidget>();
        return w ? w->color : t.from;
    });
}

} // namespace eng
