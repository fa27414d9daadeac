/*
 * Pointer events and enable changes set state flags, save the colour on screen in _from and
 * restart the fade by zeroing _t. update() then blends from _from towards the colour stateColor()
 * picks for the current flags. start() has to run first, since it captures the normal colour and
 * scale; until then update() leaves the widget alone.
 */
#include "engine/ui/UIButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIWidget.h"

namespace eng {

UIButton* UIButton::current = nullptr;

UIWidget* UIButton::target() const { return tweenTarget ? tweenTarget : object().getComponent<UIWidget>(); }

void UIButton::awake() { makeRaycastTarget(object()); }

void UIButton::start() {
    if (UIWidget* w = target()) _default = w->color;
    _normalScale = transform().localScale();
    _started = true;
    // _default has to be read before this, because stateColor() derives the enabled colours from
    // it.
    _from = stateColor();
    _t = 1.f;
    if (UIWidget* w = target()) w->color = _from;
}

int UIButton::addOnClick(std::function<void()> handler) {
    int id = _nextHandler++;
    _handlers.emplace_back(id, std::move(handler));
    return id;
}

void UIButton::removeOnClick(int id) {
    std::erase_if(_handlers, [id](auto& h) { return h.first == id; });
}

void UIButton::clearOnClick() { _handlers.clear(); }

void UIButton::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (!enabled) {
        _pressed = false;
        _hovered = false;
    }
    // The widget stays a raycast target while disabled, so a press on a disabled button still
    // stops here instead of reaching what lies behind it.
    if (UIWidget* w = object().getComponent<UIWidget>()) w->raycastTarget = true;
    if (UIWidget* w = target()) _from = w->color;
    _t = 0.f;
}

void UIButton::setDefaultColor(Color c) {
    _default = c;
    if (UIWidget* w = target()) _from = w->color;
    _t = 0.f;
}

Color UIButton::stateColor() const {
    // Disabled wins over pressed, and pressed over hovered. disabledColor replaces the normal
    // colour, the other two multiply it: a red of 0.5 under a pressed tint of 0.72 gives 0.36.
    if (!_enabled) return disabledColor;
    if (_pressed) return _default * pressedColor;
    if (_hovered) return _default * hoverColor;
    return _default;
}

void UIButton::update() {
    UIWidget* w = target();
    if (!w || !_started) return;
    float dt = object().engine().time().unscaledDeltaTime();
    // With a duration of 0.12 and a frame of 0.03 s, _t grows by 0.25 and the fade takes four
    // frames. A zero duration jumps to the end and avoids the division.
    _t = duration > 0 ? math::clamp01(_t + dt / duration) : 1.f;
    w->color = lerpColor(_from, stateColor(), _t);
    if (pressedScale != 1.f) {
        Vec3 want = _pressed ? _normalScale * Vec3(pressedScale, pressedScale, 1.f) : _normalScale;
        transform().setLocalScale(math::lerp(transform().localScale(), want, duration > 0 ? math::clamp01(dt / duration * 2.f) : 1.f));
    }
}

void UIButton::onDisable() {
    // A button hidden while held comes back unpressed.
    _pressed = false;
    _hovered = false;
    if (_started) {
        if (UIWidget* w = target()) w->color = stateColor();
        if (pressedScale != 1.f) transform().setLocalScale(_normalScale);
        _t = 1.f;
    }
}

void UIButton::onPress(bool pressed) {
    if (!_enabled) return;
    _pressed = pressed;
    // Fading from the colour on screen keeps an interrupted fade from jumping.
    if (UIWidget* w = target()) _from = w->color;
    _t = 0.f;
}

void UIButton::onHover(bool over) {
    if (!_enabled) return;
    _hovered = over;
    if (UIWidget* w = target()) _from = w->color;
    _t = 0.f;
}

void UIButton::onClick() {
    if (!_enabled) return;
    // Put back afterwards, so a click triggered inside another button's handler leaves the outer
    // button as current.
    UIButton* previous = current;
    current = this;
    // A handler may add or remove handlers; run the ones present at the click.
    auto handlers = _handlers;
    for (auto& [id, fn] : handlers)
        if (fn) fn();
    current = previous;
}

} // namespace eng
