#pragma once
// A rectangle laid out against its parent's, as canvas layouts are written: anchors (fractions of
// the parent's rectangle; equal anchors pin a point, different ones stretch with the parent), a
// pivot, an anchored position from the anchors' reference point and a size delta. It places its
// object and sizes the widget on it every frame. The parent's rectangle is the parent's own
// UIRectTransform, else its widget, else the UI root's visible screen area.
//
//   auto* r = host->addComponent<eng::UIRectTransform>();
//   r->anchorMin = {0, 0}; r->anchorMax = {1, 1}; r->sizeDelta = {-40, -40};   // full screen, 20 in
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace eng {

class Object;

class UIRectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec3 anchoredPosition{0.f};
    Vec2 sizeDelta{100.f, 100.f};

    // The rectangle in this object's local units, around its pivot.
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // The parent's rectangle in the parent's local units.
    Rect parentRect() const;

    // Places the object and sizes its widget now.
    void apply();
    // Applies every rectangle under (and on) `root`, parents first: the layout is current at once.
    static void forceUpdate(Object& root);

    void awake() override { apply(); }
    void update() override { apply(); }
};

} // namespace eng
