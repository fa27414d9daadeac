#pragma once
// The base of everything visible in the UI: a rectangle of `width` × `height` design units around
// the object's position (placed by `pivot`: (0.5, 0.5) centres it, (0, 0) puts the position at its
// bottom-left corner), a colour whose alpha multiplies with every widget and panel above it, and a
// depth that orders drawing inside its panel. A plain UIWidget draws nothing; it serves as a
// container, a hit area, or the rectangle a layout measures.
//
// `raycastTarget` makes the widget receive the pointer (buttons, toggles, sliders and event
// listeners switch it on for their widget); the topmost target under a touch takes it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIGeometry.h"

namespace eng {

class UIPanel;
class UIRoot;

class UIWidget : public Component {
public:
    float width = 100.f;
    float height = 100.f;
    Vec2 pivot{0.5f, 0.5f};
    Color color = Color::white();
    int depth = 0;
    bool raycastTarget = false;

    Vec2 size() const { return {width, height}; }
    void setSize(Vec2 s) {
        width = s.x;
        height = s.y;
    }
    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }

    // The rectangle in local units.
    Rect localRect() const { return {-pivot.x * width, -pivot.y * height, width, height}; }
    // Corners on the screen in pixels (bottom-left, bottom-right, top-right, top-left).
    void screenCorners(Vec2 out[4]) const;
    // The screen rectangle that holds the corners.
    Rect screenRect() const;
    Vec2 screenCenter() const;
    // Whether a screen point lies on the widget (any rotation or scale).
    bool containsScreenPoint(Vec2 screen) const;

    // Alpha of this widget times every widget and panel above it.
    float finalAlpha() const { return color.a * inheritedAlpha(); }
    // The alpha of the widgets and panels above (and a panel on this object).
    float inheritedAlpha() const;
    // The nearest panel above (or on) this object, or null.
    UIPanel* panel() const;
    UIRoot* root() const;

    // Brings the widget's size up to date before it is measured for drawing (labels lay out).
    virtual void prepare() {}
    // Fills `out` with what to draw, in local units. Colours include `color` but not the alpha
    // of the widgets and panels above (the root applies those).
    virtual void fill(UIGeometry& /*out*/) {}
};

} // namespace eng
