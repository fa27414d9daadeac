/*
 * Works out the screen rectangle a panel may show its widgets in. Each clipping panel projects its
 * own rectangle to pixels and intersects it with the clip that recursion brings down from the
 * panels above.
 */
#include "engine/ui/UIPanel.h"

#include "engine/core/Object.h"

#include <algorithm>

namespace eng {

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet give size zero, never negative; UIRoot skips widgets under such
    // a clip.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

UIPanel* UIPanel::parentPanel() const {
    Object* p = object().parent();
    return p ? p->getComponentInParent<UIPanel>() : nullptr;
}

std::optional<Rect> UIPanel::screenClip() const {
    std::optional<Rect> result;
    if (UIPanel* parent = parentPanel()) result = parent->screenClip();
    if (!clipping) return result;
    const Rect& r = clipRect;
    const Vec3 local[4] = {{r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x, r.y + r.height, 0}};
    Mat4 m = transform().localToWorldMatrix();
    Vec2 mn(1e30f), mx(-1e30f);
    // All four corners are projected, so a rotated or mirrored panel yields the upright box around
    // it.
    for (const Vec3& c : local) {
        Vec4 w = m * Vec4(c, 1.f);
        mn = glm::min(mn, Vec2(w.x, w.y));
        mx = glm::max(mx, Vec2(w.x, w.y));
    }
    Rect own{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
    return result ? intersect(*result, own) : own;
}

} // namespace eng
