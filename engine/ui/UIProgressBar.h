#pragma once
// A bar showing a value from 0 to 1 with its foreground sprite: a Filled sprite fills by the
// value, any other is resized to value × the full length (sliced bars keep their rounded ends).
// UISlider adds dragging: the pointer sets the value along the bar, optionally in steps.
#include "engine/core/Component.h"
#include "engine/ui/UIEventReceiver.h"

#include <functional>

namespace eng {

class UISprite;
class Transform;

class UIProgressBar : public Component {
public:
    enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UISprite* foreground = nullptr;
    Transform* thumb = nullptr;        // placed at the end of the fill, when set
    FillDirection direction = FillDirection::LeftToRight;
    int numberOfSteps = 0;             // 0 or 1: continuous
    std::function<void(float)> onChange;

    float value() const { return _value; }
    void setValue(float v);
    // The length the foreground has at value 1 (taken from it at start unless set).
    float fullLength = -1.f;

    void start() override;

protected:
    void apply();
    float _value = 1.f;
    bool _started = false;
    float _anchor = 0.f;   // the foreground's fixed edge, in its parent's units
};

class UISlider : public UIProgressBar, public UIEventReceiver {
public:
    void awake() override;
    void onPress(bool pressed) override;
    void onDrag(Vec2 delta) override;

private:
    void setFromScreen(Vec2 screen);
};

} // namespace eng
