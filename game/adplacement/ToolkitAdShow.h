#pragma once
// The first steps both toolkit ad panels take to show their slot: the slot's ready ad laid out
// against the whole screen in the toolkit's units. False, with the panel's own log line, when the
// slot has no host or no ready ad, or the screen has no size.
#include "engine/core/Log.h"
#include "game/adplacement/ImmersiveInterstitialPanelCanvas.h"
#include "game/host/DeviceUtil.h"
#include "game/immersiveads/ImmersiveOverlayMgr.h"

#include <string>

template <class Layout> bool layOutToolkitAd(Layout& layout, const std::string& tag, const std::string& notReady) {
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    eng::UIWidget* host = ImmersiveInterstitialPanelCanvas::FindHost(overlay, layout.adName);
    if (!overlay || !host || !overlay->IsReady(layout.adName)) {
        eng::Log::info(tag + notReady + layout.adName);
        return false;
    }
    DeviceUtil::refreshIfScreenChanged();
    const float w = DeviceUtil::fullscreenWidth, h = DeviceUtil::fullscreenHeight;
    if (w <= 0.f || h <= 0.f) {
        eng::Log::warning(tag + "Host 尺寸无效");
        return false;
    }
    return layout.TryShow(w, h);
}
