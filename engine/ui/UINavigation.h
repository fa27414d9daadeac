#pragma once
// Keyboard and gamepad navigation of the UI: the arrow keys and the d-pad (or the left stick) move
// a visible focus ring between the controls a player could tap now (buttons, toggles, sliders and
// text fields that are active, enabled, on screen and not covered by a dialog), choosing by their
// positions on the screen; Return and the pad's A press the focused control (Left / Right move a
// focused slider); the pad's B is the back key, as Escape. The mouse keeps working: a click or a
// mouse move hides the ring until the next navigation key.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace eng {

class Object;
class UIWidget;

class UINavigation : public Component {
public:
    // Navigation acts only while this holds (null: always), e.g. only while a race is paused.
    std::function<bool()> activeWhen;
    Color ringColor{1.f, 0.84f, 0.3f, 1.f};

    void update() override;
    void onDestroy() override;

    // The controls a player could press now, in drawing order.
    static std::vector<UIWidget*> focusable(Engine& engine);
    // The best control from `from` in a screen direction (unit vector, y up); null when none lies
    // that way. With no `from`, the one nearest the top-left corner.
    static UIWidget* pick(const std::vector<UIWidget*>& candidates, const UIWidget* from, Vec2 direction);
    // Presses a control as a tap would (press, release, click).
    static void press(UIWidget* control);

    UIWidget* focused() const;
    void setFocus(UIWidget* control);
    bool ringShown() const { return _ringShown; }

private:
    void move(Vec2 direction);
    void placeRing();
    void hideRing();
    Object* _focusObject = nullptr;
    unsigned long long _focusId = 0;
    Object* _ring = nullptr;
    unsigned long long _ringId = 0;
    bool _ringShown = false;
    Vec2 _lastMouse{-1.f};
    float _stickRepeat = 0.f;
    bool _pendingBackRelease = false;
};

} // namespace eng
