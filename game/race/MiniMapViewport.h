#pragma once
// Keeps the minimap's camera viewport the same size in UI units on every screen, pinned to the
// top-right corner below the pause button. The viewport is laid out on the 800 × 480 design;
// a wider screen would stretch it sideways, so its width is divided by the stretch that remains
// after the UI's height fit (DeviceUtil.adjustScaleX). With UICameraAdjust giving the camera the
// design rectangle's aspect, the map keeps its proportions from 4:3 to 21:9.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

class MiniMapViewport : public eng::Component {
public:
    // On the design screen, in normalised units: the rectangle the minimap has at 5:3.
    eng::Rect designRect{0.74f, 0.495f, 0.25f, 0.34f};
    // Gap to the right edge of the screen, in design units.
    float rightMargin = 8.f;

    // The viewport for the design rectangle on a screen whose leftover horizontal stretch is
    // adjustScaleX.
    static eng::Rect fitted(const eng::Rect& design, float adjustScaleX, float rightMarginUnits);

    void awake() override;
    void lateUpdate() override;
};
