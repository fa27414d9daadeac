#pragma once
// Fades the object's widget (or, without one, its panel) between two alphas.
#include "engine/ui/UITweener.h"

namespace eng {

class TweenAlpha : public UITweener {
public:
    float from = 1.f, to = 1.f;
    static TweenAlpha* begin(Object& object, float duration, float to);
    float value() const;

protected:
    void apply(float eased) override;
};

} // namespace eng
