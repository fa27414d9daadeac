#pragma once
// Shifts the object's widget colour between two colours (flashes, warnings).
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace eng {

class TweenColor : public UITweener {
public:
    Color from = Color::white(), to = Color::white();
    static TweenColor* begin(Object& object, float duration, Color to);

protected:
    void apply(float eased) override;
};

} // namespace eng
