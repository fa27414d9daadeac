/*
 * Fits its element once at start and again after each screen resize, using the factors held by
 * DeviceUtil.
 */
#include "game/host/FullScreenAdaptor.h"

#include "engine/core/Transform.h"
#include "engine/ui/UIScreen.h"
#include "game/host/DeviceUtil.h"

#include <algorithm>

void FullScreenAdaptor::Resize() {
    eng::Transform& t = transform();
    eng::Vec3 s = t.localScale();
    if (keepAspectRatio) {
        // The larger factor covers both directions: with 0.8 and 1 the element stays at 1.
        float m = std::max(DeviceUtil::adjustScaleX, DeviceUtil::adjustScaleY);
        t.setLocalScale({m, m, s.z});
    } else {
        t.setLocalScale({DeviceUtil::adjustScaleX, 1.f, s.z});
    }
}

void FullScreenAdaptor::start() {
    Resize();
    _resizeListener = eng::UIScreen::addResizeListener([this] {
        DeviceUtil::refreshIfScreenChanged();
        Resize();
    });
}

void FullScreenAdaptor::onDestroy() {
    // The listener captures `this`, so it must be gone before the component is.
    if (_resizeListener) eng::UIScreen::removeResizeListener(_resizeListener);
    _resizeListener = 0;
}
