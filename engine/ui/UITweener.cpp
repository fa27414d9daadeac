/*
 * Moves a factor between 0 and 1 over time and passes its eased value to apply(), which the
 * concrete tween supplies. play() sets the direction and enables the component, update() advances
 * the factor, and finish() ends a one-shot run. The factor survives a change of direction, so
 * reversing midway continues from the current position.
 */
#include "engine/ui/UITweener.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <cmath>

namespace eng {

float UITweener::ease(Method m, float t) {
    t = math::clamp01(t);
    auto bounceOut = [](float x) {
        const float n = 7.5625f, d = 2.75f;
        if (x < 1 / d) return n * x * x;
        if (x < 2 / d) { x -= 1.5f / d; return n * x * x + 0.75f; }
        if (x < 2.5f / d) { x -= 2.25f / d; return n * x * x + 0.9375f; }
        x -= 2.625f / d;
        return n * x * x + 0.984375f;
    };
    switch (m) {
    case Method::Linear: return t;
    case Method::EaseIn: return t * t * t;
    case Method::EaseOut: { float u = 1 - t; return 1 - u * u * u; }
    case Method::EaseInOut: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Method::BounceIn: return 1 - bounceOut(1 - t);
    case Method::BounceOut: return bounceOut(t);
    // Passes the end value before settling: t = 0.5 gives about 1.088, so apply() must accept
    // values above 1.
    case Method::BackOut: { const float c = 1.70158f; float u = t - 1; return 1 + (c + 1) * u * u * u + c * u * u; }
    }
    return t;
}

void UITweener::setTweenFactor(float f) {
    _factor = math::clamp01(f);
    sample(_factor);
}

void UITweener::sample(float factor) { apply(ease(method, factor)); }

void UITweener::play(bool forward) {
    _forward = forward;
    _done = false;
    _delayLeft = delay;
    // Cleared before enabling so that onEnable() leaves the factor where it stands; onEnable()
    // then sets it again for the next switch-on by hand.
    _restart = false;
    if (!enabled()) setEnabled(true);
}

void UITweener::resetToBeginning() {
    _factor = _forward ? 0.f : 1.f;
    _done = false;
    _delayLeft = delay;
    sample(_factor);
}

void UITweener::onEnable() {
    // Switched on by hand (or just added): play forward from wherever the factor stands, from the
    // start when the last run ended.
    if (_restart) {
        if (_done) _factor = _forward ? 0.f : 1.f;
        _done = false;
        _delayLeft = delay;
    }
    _restart = true;
}

void UITweener::update() {
    if (_done) return;
    const TimeState& t = object().engine().time();
    float dt = ignoreTimeScale ? t.unscaledDeltaTime() : t.deltaTime();
    if (_delayLeft > 0) {
        _delayLeft -= dt;
        if (_delayLeft > 0) return;
        // Time left over from the delay counts towards the tween: with 0.02 s to wait and a 0.05 s
        // frame, 0.03 s is played.
        dt = -_delayLeft;
        _delayLeft = 0;
    }
    float step = duration > 0 ? dt / duration : 1.f;
    _factor += _forward ? step : -step;
    switch (style) {
    case Style::Once:
        if ((_forward && _factor >= 1.f) || (!_forward && _factor <= 0.f)) {
            _factor = math::clamp01(_factor);
            sample(_factor);
            finish();
            return;
        }
        break;
    case Style::Loop:
        // Keeps the overshoot so that the loop holds its pace: 2.3 becomes 0.3, and -0.3 becomes
        // 0.7.
        if (_factor > 1.f) _factor -= std::floor(_factor);
        if (_factor < 0.f) _factor += std::ceil(-_factor);
        break;
    case Style::PingPong:
        if (_factor > 1.f) {
            // Reflects the overshoot at the end, so 1.2 becomes 0.8 heading back. A step too long
            // for one reflection is caught by the clamp below.
            _factor = 2.f - _factor;
            _forward = !_forward;
        } else if (_factor < 0.f) {
            _factor = -_factor;
            _forward = !_forward;
        }
        _factor = math::clamp01(_factor);
        break;
    }
    sample(_factor);
}

void UITweener::finish() {
    // The state is settled before the handlers run, so a play() called from one of them is not
    // undone here.
    _done = true;
    setEnabled(false);
    // Handlers may start the tween again (or another one).
    auto handlers = _finished;
    for (auto& h : handlers)
        if (h) h();
}

} // namespace eng
