/*
 * Re-pins the object at start and on each update: `side` and `offset` give a point from the root's
 * centre, which goes through screen space into the parent's space.
 */
#include "engine/ui/UIAnchor.h"

#include "engine/core/Object.h"
#include "engine/ui/UIRoot.h"

namespace eng {

void UIAnchor::apply() {
    UIRoot* root = object().getComponentInParent<UIRoot>();
    if (!root) return;
    Vec2 local{(side.x - 0.5f) * root->activeWidth() + offset.x, (side.y - 0.5f) * root->activeHeight() + offset.y};
    Vec2 screen = root->localToScreen(local);
    Transform& t = transform();
    Vec3 p = t.parent() ? t.parent()->inverseTransformPoint(Vec3(screen, 0.f)) : Vec3(screen, 0.f);
    t.setLocalPosition({p.x, p.y, t.localPosition().z});
}

} // namespace eng
