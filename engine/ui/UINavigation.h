#pragma once
// Keyboard and gamepad navigation of the UI: the arrow keys and the d-pad (or the left stick) move
// a visible focus ring between the buttons a player could tap now (active, enabled, on screen and
// not covered by a dialog), choosing by their positions on the screen; Return, the keypad's Enter
// and the pad's A press the focused button; the pad's B is the back key (as Escape). The mouse
// keeps working: a click or a mouse move hides the ring until the next navigation key.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace eng {

class Object;
class UIButton;

class UINavigation : public Component {
public:
    // Navigation acts only while this holds (null: always), e.g. only while a race is paused.
    std::function<bool()> activeWhen;
    Color ringColor{1.f, 0.86f, 0.35f, 1.f};

    void update() override;
    void onDestroy() override;

    // The buttons a player could press now, in drawing order.
    static std::vector<UIButton*> focusable(Engine& engine);
    // The best button from `from` in a screen direction (unit vector, y up); null when none lies
    // that way. With no `from`, the one nearest the top-left.
    static UIButton* pick(const std::vector<UIButton*>& candidates, UIButton* from, Vec2 direction);

    UIButton* focused() const;
    void setFocus(UIButton* button);
    // Presses the focused button as a tap would (press, release, click).
    bool pressFocused();

private:
    void placeRing();
    void clearRing();
    Object* _focusObject = nullptr;
    unsigned long long _focusId = 0;
    Object* _ring = nullptr;
    unsigned long long _ringId = 0;
    bool _ringShown = false;
    Vec2 _lastMouse{-1.f};
    float _stickRepeat = 0.f;
};

} // namespace eng
