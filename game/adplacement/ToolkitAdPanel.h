#pragma once
// What the two ad panels drawn with the UI toolkit share: the slot's ad laid out against the whole
// screen and the panel put on top, the callback run once when the panel hides, and the hide step
// that belongs to the panel's object going away (a switched-off component leaves it on screen).
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/adplacement/ImmersiveInterstitialPanelCanvas.h"
#include "game/host/DeviceUtil.h"
#include "game/immersiveads/ImmersiveOverlayMgr.h"

#include <functional>
#include <string>

class ToolkitAdPanel : public eng::Component {
public:
    bool IsShowing() const { return showing; }
    bool CanOnBack() const { return !showing; }

    void onDisable() override;
    void onDestroy() override;

protected:
    // Show's common steps: false, with `hide` run at once, when the panel already shows or the slot
    // has no host, no ready ad or the screen no size (each with the panel's own log line).
    template <class Layout>
    bool Open(Layout& layout, std::function<void()> hide, const std::string& tag, const std::string& notReady);
    // ForceClose's last step: the panel's object switched off (which runs the hide step), or the
    // callback run at once when it was not on.
    void Dismiss(bool wasActive);
    virtual void HideStep() = 0;
    void RunOnHide();

    bool showing = false;
    std::function<void()> onHide;

private:
    bool _hiding = false;
};

template <class Layout>
bool ToolkitAdPanel::Open(Layout& layout, std::function<void()> hide, const std::string& tag, const std::string& notReady) {
    if (showing) {
        eng::Log::info(tag + "already showing, skip");
        if (hide) hide();
        return false;
    }
    onHide = std::move(hide);
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    eng::UIWidget* host = ImmersiveInterstitialPanelCanvas::FindHost(overlay, layout.adName);
    bool laidOut = false;
    if (!overlay || !host || !overlay->IsReady(layout.adName)) {
        eng::Log::info(tag + notReady + layout.adName);
    } else {
        DeviceUtil::refreshIfScreenChanged();
        const float w = DeviceUtil::fullscreenWidth, h = DeviceUtil::fullscreenHeight;
        if (w <= 0.f || h <= 0.f)
            eng::Log::warning(tag + "Host 尺寸无效");
        else
            laidOut = layout.TryShow(w, h);
    }
    if (!laidOut) {
        RunOnHide();
        return false;
    }
    showing = true;
    _hiding = true;  // activating is not a hide; only a later deactivation is
    object().setActive(true);
    _hiding = false;
    object().transform().setAsLastSibling();
    return true;
}
