/*
 * Computes a rectangle from its anchors and its parent's rectangle, then writes the result to the
 * object's position and its widgets' size and pivot. Sizes are recomputed up the parent chain on
 * each call, so a chain of these components does not depend on which one was applied first.
 */
#include "engine/ui/UIRectTransform.h"

#include "engine/core/Object.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

namespace eng {

Rect UIRectTransform::parentRect() const {
    Object* parent = object().parent();
    if (!parent) return {0, 0, 0, 0};
    if (auto* pr = parent->getComponent<UIRectTransform>()) return pr->rect();
    if (auto* root = parent->getComponent<UIRoot>()) {
        float w = root->activeWidth(), h = root->activeHeight();
        return {-w / 2, -h / 2, w, h};
    }
    if (auto* w = parent->getComponent<UIWidget>()) return w->localRect();
    // With nothing to measure against, the parent counts as a zero-sized rectangle at its origin,
    // leaving sizeDelta as the whole size.
    return {0, 0, 0, 0};
}

Rect UIRectTransform::rect() const {
    Rect p = parentRect();
    // Anchors 0 and 1 in an 800-wide parent with sizeDelta -40 give 760; equal anchors give
    // sizeDelta alone.
    float w = p.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    float h = p.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

void UIRectTransform::apply() {
    Rect p = parentRect();
    Rect r = rect();
    // The reference point between the anchors, weighted by the pivot.
    float ax = p.x + p.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x);
    float ay = p.y + p.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
    transform().setLocalPosition({ax + anchoredPosition.x, ay + anchoredPosition.y, anchoredPosition.z});
    for (UIWidget* w : object().getComponents<UIWidget>()) {
        w->width = r.width;
        w->height = r.height;
        w->pivot = pivot;
    }
}

void UIRectTransform::forceUpdate(Object& root) {
    if (auto* r = root.getComponent<UIRectTransform>()) r->apply();
    for (Transform* child : root.transform().children()) forceUpdate(child->object());
}

} // namespace eng
