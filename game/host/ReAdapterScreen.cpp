/*
 * Starts each pass from the element's original scale, measures the world scale its parents
 * produce, and shrinks the longer axis; start and later screen resizes run the same pass.
 */
#include "game/host/ReAdapterScreen.h"

#include "engine/core/Transform.h"
#include "engine/ui/UIScreen.h"
#include "game/host/DeviceUtil.h"

void ReAdapterScreen::Resize() {
    eng::Transform& t = transform();
    if (!initedOriginScale) {
        originScale = t.localScale();
        initedOriginScale = true;
    }
    // Measuring from the original scale keeps repeated resizes from compounding an earlier
    // correction.
    t.setLocalScale(originScale);
    eng::Vec3 world = t.lossyScale();
    eng::Vec3 local = originScale;
    if (world.x < world.y && isSnapHeight) {
        // With world scales 1 and 1.25 and an original y of 1, local y becomes 0.8.
        local.y = (world.x / world.y) * originScale.y;
    } else if (world.x > world.y && isSnapWidth) {
        local.x = (world.y / world.x) * originScale.x;
    }
    t.setLocalScale(local);
}

void ReAdapterScreen::start() {
    // The scale the element starts with is the one it keeps coming back to.
    initedOriginScale = false;
    Resize();
    _resizeListener = eng::UIScreen::addResizeListener([this] {
        DeviceUtil::refreshIfScreenChanged();
        Resize();
    });
}

void ReAdapterScreen::onDestroy() {
    // The listener captures this component, so it must not outlive it.
    if (_resizeListener) eng::UIScreen::removeResizeListener(_resizeListener);
    _resizeListener = 0;
}
