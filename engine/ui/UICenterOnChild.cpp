/*
 * When a drag ends, recenter() picks the nearest active child and centerOn() makes it the target.
 * update() then moves the content a share of the remaining offset each frame until the child is
 * centred. offsetTo() measures that offset afresh each time, so the glide follows the child's real
 * position.
 */
#include "engine/ui/UICenterOnChild.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIWidget.h"

#include <cmath>

namespace eng {

UIScrollView* UICenterOnChild::scrollView() {
    if (!_scroll) _scroll = object().getComponentInParent<UIScrollView>();
    return _scroll;
}

void UICenterOnChild::start() {
    if (UIScrollView* sv = scrollView()) sv->onDragFinished = [this] {
        if (isActiveAndEnabled()) recenter();
    };
}

// The callback captures this component, so it must not stay installed after the component is gone.
void UICenterOnChild::onDestroy() {
    if (_scroll && object().engine().isAlive(&_scroll->object())) _scroll->onDragFinished = nullptr;
}

// The result is the move that brings the child to the viewport's centre, in the scroll view's
// local space: centre 0 and child at 60 give -60. Callers check that a scroll view exists first.
Vec2 UICenterOnChild::offsetTo(Object& child) {
    UIScrollView* sv = scrollView();
    UIWidget* w = child.getComponent<UIWidget>();
    Vec2 centre = w ? w->screenCenter() : Vec2(child.transform().position());
    Vec3 local = sv->transform().inverseTransformPoint(Vec3(centre, 0.f));
    const Rect& v = sv->viewport;
    Vec2 d = Vec2(v.x + v.width / 2, v.y + v.height / 2) - Vec2(local.x, local.y);
    if (sv->movement == UIScrollView::Movement::Horizontal) d.y = 0;
    if (sv->movement == UIScrollView::Movement::Vertical) d.x = 0;
    return d;
}

void UICenterOnChild::recenter() {
    UIScrollView* sv = scrollView();
    if (!sv) return;
    Object* best = nullptr;
    float bestDistance = 1e30f;
    for (Transform* c : transform().children()) {
        if (!c->object().activeSelf()) continue;
        float d = glm::length(offsetTo(c->object()));
        if (d < bestDistance) {
            bestDistance = d;
            best = &c->object();
        }
    }
    if (best) centerOn(*best);
}

void UICenterOnChild::centerOn(Object& child, bool instant) {
    UIScrollView* sv = scrollView();
    if (!sv) return;
    sv->stopMovement();
    _centered = &child;
    if (instant) {
        sv->moveContent(offsetTo(child));
        _target = nullptr;
    } else {
        _target = &child;
    }
    // Runs when the child is chosen, before a glide has arrived.
    if (onCenter) onCenter(&child);
}

void UICenterOnChild::update() {
    if (!_target) return;
    UIScrollView* sv = scrollView();
    // A new drag cancels the glide; its end picks a child again.
    if (!sv || !object().engine().isAlive(_target) || sv->isDragging()) {
        _target = nullptr;
        return;
    }
    float dt = object().engine().time().unscaledDeltaTime();
    Vec2 d = offsetTo(*_target);
    if (glm::length(d) < 0.5f) {
        sv->moveContent(d);
        _target = nullptr;
        return;
    }
    // Exponential easing covers the same distance at any frame rate: strength 10 over 0.1 s closes
    // 1 - e^-1, about 63% of the gap.
    sv->moveContent(d * (1.f - std::exp(-springStrength * dt)));
}

} // namespace eng
