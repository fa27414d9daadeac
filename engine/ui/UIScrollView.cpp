/*
 * Scrolls a content object behind a clipped viewport by moving its local position. Drags, the
 * wheel and centerOn all go through moveContent, which drops movement on a locked axis, and
 * overshoot measures how far the content must shift to sit within its ends again. A released drag
 * sets _settling, and update then glides and springs until the content rests. awake must run
 * before update, since it supplies the panel whose clip rectangle update refreshes.
 */
#include "engine/ui/UIScrollView.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

#include <cmath>

namespace eng {

void UIScrollView::awake() {
    _panel = object().getComponent<UIPanel>();
    if (!_panel) _panel = object().addComponent<UIPanel>();
    _panel->clipping = true;
    _panel->clipRect = viewport;
}

Object* UIScrollView::content() {
    // A content object destroyed elsewhere is forgotten here, then found again by name or created.
    if (_content && !object().engine().isAlive(_content)) _content = nullptr;
    if (!_content) {
        if (Transform* t = transform().find("Content")) _content = &t->object();
        else _content = object().engine().createObject("Content", &object());
    }
    return _content;
}

void UIScrollView::setContent(Object* c) { _content = c; }

Vec2 UIScrollView::axisMask() const {
    switch (movement) {
    case Movement::Horizontal: return {1.f, 0.f};
    case Movement::Vertical: return {0.f, 1.f};
    default: return {1.f, 1.f};
    }
}

Rect UIScrollView::contentBounds() {
    Object* c = content();
    bool any = false;
    Vec2 mn(0.f), mx(0.f);
    for (UIWidget* w : c->getComponentsInChildren<UIWidget>()) {
        if (!w->enabled()) continue;
        Vec2 corners[4];
        w->screenCorners(corners);
        for (Vec2 s : corners) {
            // Corners are brought into this object's local space, the space viewport is given in.
            // With no enabled widget the result is an empty rectangle at the origin.
            Vec3 l = transform().inverseTransformPoint(Vec3(s, 0.f));
            Vec2 p{l.x, l.y};
            if (!any) {
                mn = mx = p;
                any = true;
            }
            mn = glm::min(mn, p);
            mx = glm::max(mx, p);
        }
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

bool UIScrollView::canMove() {
    if (!scrollEnabled) return false;
    Rect b = contentBounds();
    Vec2 m = axisMask();
    return (m.x > 0 && b.width > viewport.width + 0.5f) || (m.y > 0 && b.height > viewport.height + 0.5f);
}

// Returns the shift that brings the content back, zero when it is in place. With a viewport from 0
// to 100 and content from -130 to 70, the right edge falls short by 30, so shift.x is 30.
Vec2 UIScrollView::overshoot() {
    Rect b = contentBounds();
    Vec2 shift(0.f);
    // Horizontal lists start at the left, vertical ones at the top.
    if (b.width <= viewport.width) shift.x = viewport.x - b.x;
    else if (b.x > viewport.x) shift.x = viewport.x - b.x;
    else if (b.x + b.width < viewport.x + viewport.width) shift.x = viewport.x + viewport.width - (b.x + b.width);
    float vTop = viewport.y + viewport.height, bTop = b.y + b.height;
    if (b.height <= viewport.height) shift.y = vTop - bTop;
    else if (bTop < vTop) shift.y = vTop - bTop;
    else if (b.y > viewport.y) shift.y = viewport.y - b.y;
    return shift * axisMask();
}

void UIScrollView::moveContent(Vec2 delta) {
    Transform& t = content()->transform();
    t.setLocalPosition(t.localPosition() + Vec3(delta * axisMask(), 0.f));
}

void UIScrollView::centerOn(Object& child) {
    UIWidget* w = child.getComponent<UIWidget>();
    Vec2 centre;
    if (w) centre = w->screenCenter();
    else centre = Vec2(child.transform().position());
    Vec3 l = transform().inverseTransformPoint(Vec3(centre, 0.f));
    Vec2 target{viewport.x + viewport.width / 2, viewport.y + viewport.height / 2};
    // The move is not limited to the content's ends; a caller that wants that calls
    // restrictWithinBounds afterwards.
    moveContent(target - Vec2(l.x, l.y));
    _momentum = Vec2(0.f);
}

void UIScrollView::resetPosition() {
    content()->transform().setLocalPosition(Vec3(0.f));
    restrictWithinBounds();
}

void UIScrollView::restrictWithinBounds() {
    moveContent(overshoot());
    _momentum = Vec2(0.f);
}

void UIScrollView::beginDrag() {
    _dragging = true;
    _momentum = Vec2(0.f);
}

void UIScrollView::drag(Vec2 screenDelta) {
    if (!scrollEnabled) return;
    Vec3 s = transform().lossyScale();
    Vec2 d{screenDelta.x / (s.x != 0 ? s.x : 1.f), screenDelta.y / (s.y != 0 ? s.y : 1.f)};
    d *= axisMask();
    // Past an end the content follows the finger at half speed: a rubber band.
    Vec2 over = overshoot();
    // over points back into range, so only a drag against it is halved; dragging back runs at full
    // speed.
    if (over.x != 0 && (over.x > 0) != (d.x > 0)) d.x *= 0.5f;
    if (over.y != 0 && (over.y > 0) != (d.y > 0)) d.y *= 0.5f;
    moveContent(d);
    // The floor avoids dividing by zero when no time has passed. From rest, a move of 10 in 0.02 s
    // is a speed of 500, and averaging with the old momentum stores 250.
    float dt = std::max(1e-3f, object().engine().time().unscaledDeltaTime());
    _momentum = (_momentum + d / dt) * 0.5f;
}

void UIScrollView::endDrag() {
    _dragging = false;
    _settling = true;
    if (onDragFinished) onDragFinished();
}

void UIScrollView::scrollWheel(float notches) {
    if (!scrollEnabled) return;
    Vec2 d = movement == Movement::Horizontal ? Vec2(-notches * wheelStep, 0.f) : Vec2(0.f, -notches * wheelStep);
    moveContent(d);
    restrictWithinBounds();
}

void UIScrollView::update() {
    _panel->clipRect = viewport;
    // Content placed by code stays where it was put; only a released drag glides and springs.
    if (_dragging || !_settling) return;
    float dt = object().engine().time().unscaledDeltaTime();
    if (dt <= 0) return;
    if (glm::length(_momentum) > 1.f) {
        moveContent(_momentum * dt);
        _momentum *= std::exp(-momentumDamping * dt);
    } else {
        _momentum = Vec2(0.f);
    }
    Vec2 over = overshoot();
    if (over != Vec2(0.f)) {
        // Springing back: the glide stops on the axis that hit the end.
        if (over.x != 0) _momentum.x = 0;
        if (over.y != 0) _momentum.y = 0;
        // The exponential makes the spring's pace independent of the frame rate. It would only
        // approach the end, so the last half unit is covered in one step and settling can finish.
        float k = 1.f - std::exp(-springStrength * dt);
        Vec2 step = over * k;
        if (glm::length(over) < 0.5f) step = over;
        moveContent(step);
    } else if (_momentum == Vec2(0.f)) {
        _settling = false;
    }
}

} // namespace eng
