/*
 * Measures the screen and derives the factors that map the UI design onto it. A change of
 * orientation first picks the design size, then updateByScreenResize() divides the measured size
 * by it. The results are shared static values that UI elements read directly, so they must be
 * refreshed before an element is fitted.
 */
#include "game/host/DeviceUtil.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UIScreen.h"

namespace {
// The screen as the engine knows it (the UI may not have looked yet when the ads start up).
void screenSize(int& w, int& h) {
    if (eng::Engine* e = eng::Engine::current()) {
        w = e->systemInfo().screenWidth;
        h = e->systemInfo().screenHeight;
        return;
    }
    w = static_cast<int>(eng::UIScreen::width());
    h = static_cast<int>(eng::UIScreen::height());
}
} // namespace

bool DeviceUtil::isLandscape = true;
// The starting values describe an 800 by 480 screen at scale 1, so readers get consistent factors
// before the first measurement.
float DeviceUtil::fullscreenWidth = 800.f;
float DeviceUtil::fullscreenHeight = 480.f;
float DeviceUtil::width = 800.f;
float DeviceUtil::height = 480.f;
float DeviceUtil::scaleX = 1.f;
float DeviceUtil::scaleY = 1.f;
float DeviceUtil::ngui_Scale_Height = 480.f;
float DeviceUtil::ngui_Scale = 1.f;
float DeviceUtil::adjustScaleX = 1.f;
float DeviceUtil::adjustScaleY = 1.f;
bool DeviceUtil::inited = false;

void DeviceUtil::Init() {
    if (inited) return;
    inited = true;
    ApplyDesignResolution();
    updateByScreenResize();
}

void DeviceUtil::SetLandscape(bool landscape) {
    isLandscape = landscape;
    // The design size must be set first, because the measurement divides by it.
    ApplyDesignResolution();
    updateByScreenResize();
}

void DeviceUtil::ApplyDesignResolution() {
    if (isLandscape) {
        fullscreenWidth = 800.f;
        fullscreenHeight = 480.f;
        ngui_Scale_Height = 480.f;
    } else {
        fullscreenWidth = 480.f;
        fullscreenHeight = 800.f;
        ngui_Scale_Height = 800.f;
    }
}

void DeviceUtil::updateByScreenResize() {
    int w = 0, h = 0;
    screenSize(w, h);
    eng::Log::error("updateByScreenResize: width=" + std::to_string(w) + " height=" + std::to_string(h) +
                    " isLandscape=" + (isLandscape ? "True" : "False"));
    if (w <= 0 || h <= 0) {
        // A minimised window reports no size; dividing by it would stretch the UI to infinity.
        eng::Log::warning("updateByScreenResize: the screen has no size; keeping the last scale factors");
        return;
    }
    width = static_cast<float>(w);
    height = static_cast<float>(h);
    scaleX = width / fullscreenWidth;
    scaleY = height / fullscreenHeight;
    ngui_Scale = height / ngui_Scale_Height;
    // On a 1920 by 1080 landscape screen scaleX is 2.4 and ngui_Scale 2.25, so adjustScaleX is
    // about 1.067. adjustScaleY comes out as 1, since both orientations use the same design height
    // for scaleY and ngui_Scale.
    adjustScaleX = scaleX / ngui_Scale;
    adjustScaleY = scaleY / ngui_Scale;
}

void DeviceUtil::refreshIfScreenChanged() {
    int w = 0, h = 0;
    screenSize(w, h);
    // A screen without a size is ignored here, so a minimised window does not log a warning at
    // each call.
    if (w > 0 && h > 0 && (static_cast<float>(w) != width || static_cast<float>(h) != height)) updateByScreenResize();
}
