/*
 * Converts a widget's local rectangle to and from screen space through its transform, and gathers
 * what it inherits from the objects above it. Nothing is cached: each call reads the current
 * transform and hierarchy.
 */
#include "engine/ui/UIWidget.h"

#include "engine/core/Object.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"

#include <algorithm>

namespace eng {

void UIWidget::screenCorners(Vec2 out[4]) const {
    Rect r = localRect();
    const Vec3 local[4] = {{r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x, r.y + r.height, 0}};
    Mat4 m = transform().localToWorldMatrix();
    for (int i = 0; i < 4; ++i) {
        Vec4 w = m * Vec4(local[i], 1.f);
        out[i] = {w.x, w.y};
    }
}

Rect UIWidget::screenRect() const {
    Vec2 c[4];
    screenCorners(c);
    Vec2 mn = c[0], mx = c[0];
    for (const Vec2& p : c) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

Vec2 UIWidget::screenCenter() const {
    Rect r = screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Tests in local space, where the rectangle is upright, so a rotated widget is matched exactly and
// not by its larger screenRect().
bool UIWidget::containsScreenPoint(Vec2 screen) const {
    Mat4 inv = transform().worldToLocalMatrix();
    Vec4 p = inv * Vec4(screen.x, screen.y, 0.f, 1.f);
    Rect r = localRect();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Widgets count from the parent up because finalAlpha() multiplies in this widget's own alpha;
// panels count from this object itself. A parent widget at 0.5 and a panel here at 0.8 give 0.4.
float UIWidget::inheritedAlpha() const {
    float a = 1.f;
    for (Object* o = object().parent(); o; o = o->parent()) {
        if (auto* w = o->getComponent<UIWidget>()) a *= w->color.a;
    }
    for (Object* o = &object(); o; o = o->parent()) {
        if (auto* p = o->getComponent<UIPanel>()) a *= p->alpha;
    }
    return a;
}

UIPanel* UIWidget::panel() const { return object().getComponentInParent<UIPanel>(); }

UIRoot* UIWidget::root() const { return object().getComponentInParent<UIRoot>(); }

} // namespace eng
