/*
 * Keeps a bar's value between 0 and 1 and shows it by filling or resizing the foreground and
 * moving the thumb. Values pass through setValue, which clamps, snaps and stores before apply()
 * redraws. Drawing waits for start(), which measures the full length and the fixed edge that later
 * resizing and the slider's pointer arithmetic both depend on.
 */
#include "engine/ui/UIProgressBar.h"

#include "engine/core/Object.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UISprite.h"

#include <cmath>

namespace eng {

namespace {
bool horizontal(UIProgressBar::FillDirection d) {
    return d == UIProgressBar::FillDirection::LeftToRight || d == UIProgressBar::FillDirection::RightToLeft;
}
bool inverted(UIProgressBar::FillDirection d) {
    return d == UIProgressBar::FillDirection::RightToLeft || d == UIProgressBar::FillDirection::TopToBottom;
}
} // namespace

void UIProgressBar::setValue(float v) {
    v = math::clamp01(v);
    // N steps leave N - 1 intervals: with 5 steps, 0.6 becomes round(2.4) / 4 = 0.5.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    bool changed = v != _value;
    _value = v;
    apply();
    // The callback runs after the value is stored and drawn, and only when the snapped value
    // differs, so a drag within one step stays silent.
    if (changed && onChange) onChange(_value);
}

void UIProgressBar::start() {
    // A negative length means "measure it". This has to precede apply(), which overwrites the
    // width or height with the scaled length.
    if (foreground && fullLength < 0) fullLength = horizontal(direction) ? foreground->width : foreground->height;
    if (foreground) {
        // Remember the edge the bar grows from, so resizing keeps it in place.
        Rect r = foreground->localRect();
        Vec3 p = foreground->transform().localPosition();
        if (horizontal(direction)) _anchor = p.x + (inverted(direction) ? r.x + r.width : r.x);
        else _anchor = p.y + (inverted(direction) ? r.y + r.height : r.y);
    }
    _started = true;
    apply();
}

void UIProgressBar::apply() {
    // Before start() the anchor and perhaps the length are unset, so a value set early is only
    // stored; start() draws it.
    if (!foreground || !_started) return;
    bool h = horizontal(direction), inv = inverted(direction);
    if (foreground->type == UISprite::Type::Filled) {
        foreground->fillDirection = h ? UISprite::FillDirection::Horizontal : UISprite::FillDirection::Vertical;
        foreground->invertFill = inv;
        foreground->fillAmount = _value;
    } else {
        float length = fullLength * _value;
        // An empty bar hides its foreground rather than drawing a sliver of its rounded ends.
        Vec3 p = foreground->transform().localPosition();
        Vec2 pivot = foreground->pivot;
        if (h) {
            foreground->width = length;
            // The position is that of the pivot, so it is offset from the fixed edge by the
            // pivot's share of the length. With the edge at -100, length 50 and pivot 0.5, x is
            // -75; inverted from an edge at 100, it is 75.
            p.x = inv ? _anchor - length * (1.f - pivot.x) : _anchor + length * pivot.x;
        } else {
            foreground->height = length;
            p.y = inv ? _anchor - length * (1.f - pivot.y) : _anchor + length * pivot.y;
        }
        foreground->transform().setLocalPosition(p);
        foreground->object().setActive(_value > 0.f);
    }
    if (thumb) {
        Vec3 p = thumb->localPosition();
        // The anchor is in the units of the foreground's parent, so the thumb needs to share that
        // parent's space to line up.
        float end = _anchor + (inv ? -1.f : 1.f) * fullLength * _value;
        if (h) p.x = end;
        else p.y = end;
        thumb->setLocalPosition(p);
    }
}

void UISlider::awake() { makeRaycastTarget(object()); }

void UISlider::onPress(bool pressed) {
    if (pressed) setFromScreen(UIEventSystem::currentPosition());
}

// The absolute pointer position is used rather than the delta, so clamping or snapping never
// builds up an offset from the pointer.
void UISlider::onDrag(Vec2) { setFromScreen(UIEventSystem::currentPosition()); }

void UISlider::setFromScreen(Vec2 screen) {
    // Also rejects the initial length of -1, which would otherwise be a divisor below.
    if (!foreground || fullLength <= 0) return;
    // The pointer in the units of the foreground's parent, where the anchor lives.
    Transform* parent = foreground->transform().parent();
    Vec3 local = parent ? parent->inverseTransformPoint(Vec3(screen, 0.f)) : Vec3(screen, 0.f);
    bool h = direction == FillDirection::LeftToRight || direction == FillDirection::RightToLeft;
    bool inv = direction == FillDirection::RightToLeft || direction == FillDirection::TopToBottom;
    float along = (h ? local.x : local.y) - _anchor;
    // From right to left with the edge at 100 and length 200, a pointer at 50 gives 50 / 200 =
    // 0.25. Positions past either end are clamped by setValue.
    setValue((inv ? -along : along) / fullLength);
}

} // namespace eng
