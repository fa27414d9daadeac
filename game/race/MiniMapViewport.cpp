/*
 * Recomputes a camera's viewport each frame from the unchanged design rectangle, so the narrowing
 * never accumulates.
 */
#include "game/race/MiniMapViewport.h"

#include "engine/core/Object.h"
#include "game/host/DeviceUtil.h"

eng::Rect MiniMapViewport::fitted(const eng::Rect& design, float adjustScaleX, float rightMarginUnits) {
    const float stretch = adjustScaleX > 0.f ? adjustScaleX : 1.f;
    eng::Rect r = design;
    r.width = design.width / stretch;
    // At stretch 1, x is 1 - 0.25 - 0.01 = 0.74; at 1.25 the width is 0.2 and x 0.792.
    r.x = 1.f - r.width - rightMarginUnits / (800.f * stretch);
    return r;
}

void MiniMapViewport::awake() {
    // The design rectangle is in place when the camera starts, so UICameraAdjust measures it.
    if (auto* cam = object().getComponent<eng::Camera>()) cam->rect = designRect;
}

void MiniMapViewport::lateUpdate() {
    auto* cam = object().getComponent<eng::Camera>();
    if (!cam) return;
    DeviceUtil::refreshIfScreenChanged();
    cam->rect = fitted(designRect, DeviceUtil::adjustScaleX, rightMargin);
}
