#pragma once
// A button: tints its target widget on hover and press (fading over `duration` seconds of real
// time, so it reacts while the game is paused), optionally shrinks while pressed, and runs its
// click handlers once per tap. A disabled button shows `disabledColor` and ignores the pointer.
#include "engine/core/Component.h"
#include "engine/ui/UIEventReceiver.h"

#include <functional>
#include <vector>

namespace eng {

class UIWidget;

class UIButton : public Component, public UIEventReceiver {
public:
    UIWidget* tweenTarget = nullptr;   // default: the widget on this object
    Color hoverColor{0.9f, 0.95f, 1.f, 1.f};
    Color pressedColor{0.72f, 0.72f, 0.78f, 1.f};
    Color disabledColor{0.5f, 0.5f, 0.5f, 0.8f};
    float duration = 0.12f;
    float pressedScale = 1.f;          // e.g. 0.94 for a button that gives under the finger

    // The button whose handlers are running (null outside them).
    static UIButton* current;

    int addOnClick(std::function<void()> handler);
    void removeOnClick(int id);
    void clearOnClick();

    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled);
    // The normal colour: taken from the target when the button starts; set it to recolour.
    Color defaultColor() const { return _default; }
    void setDefaultColor(Color c);
    bool isPressed() const { return _pressed; }

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onPress(bool pressed) override;
    void onClick() override;
    void onHover(bool over) override;

private:
    Color stateColor() const;
    UIWidget* target() const;

    std::vector<std::pair<int, std::function<void()>>> _handlers;
    int _nextHandler = 1;
    bool _enabled = true;
    bool _pressed = false;
    bool _hovered = false;
    bool _started = false;
    Color _default = Color::white();
    Color _from = Color::white();
    float _t = 1.f;
    Vec3 _normalScale{1.f};
};

} // namespace eng
