/*
 * Places child transforms in cells or in a stacked list by writing their local positions, leaving
 * z alone. Both components gather their children through one helper, then walk a cursor over them
 * with y going down. The pass runs at start and again from update when the flag is set; reposition
 * clears the flag first, so one request gives one pass.
 */
#include "engine/ui/UIGrid.h"

#include "engine/core/Object.h"
#include "engine/ui/UIWidget.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {
std::vector<Transform*> layoutChildren(Transform& t, bool hideInactive, bool alphabetic) {
    std::vector<Transform*> out;
    for (Transform* c : t.children())
        if (!hideInactive || c->object().activeSelf()) out.push_back(c);
    // A stable sort keeps children with equal names in child order.
    if (alphabetic)
        std::stable_sort(out.begin(), out.end(), [](Transform* a, Transform* b) { return a->object().name() < b->object().name(); });
    return out;
}
} // namespace

void UIGrid::reposition() {
    repositionNow = false;
    int x = 0, y = 0;
    for (Transform* c : layoutChildren(transform(), hideInactive, sorting == Sorting::Alphabetic)) {
        Vec3 p = c->localPosition();
        c->setLocalPosition({x * cellWidth, -y * cellHeight, p.z});
        if (arrangement == Arrangement::Horizontal) {
            // With maxPerLine 3 the fourth child goes to x 0, y 1; at 0 the second test fails and
            // the line never ends.
            if (++x >= maxPerLine && maxPerLine > 0) {
                x = 0;
                ++y;
            }
        } else {
            if (++y >= maxPerLine && maxPerLine > 0) {
                y = 0;
                ++x;
            }
        }
    }
}

void UIGrid::start() { reposition(); }

void UIGrid::update() {
    if (repositionNow) reposition();
}

void UITable::reposition() {
    repositionNow = false;
    float y = 0;
    for (Transform* c : layoutChildren(transform(), hideInactive, false)) {
        UIWidget* w = c->object().getComponent<UIWidget>();
        float h = w ? w->height * c->localScale().y : 0.f;
        // With h 40 and pivotY 0.5 the first child lands at -20, and padding 8 puts the next top
        // edge at -48. A child with no widget has height 0 but still takes up the padding.
        float pivotY = w ? w->pivot.y : 0.5f;
        Vec3 p = c->localPosition();
        // Each row's top edge sits where the previous one ended.
        c->setLocalPosition({p.x, y - h * (1.f - pivotY), p.z});
        y -= h + padding;
    }
}

void UITable::start() { reposition(); }

void UITable::update() {
    if (repositionNow) reposition();
}

} // namespace eng
