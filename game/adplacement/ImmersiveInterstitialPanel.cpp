/*
 * Runs one ad panel from showing to hiding and holds back its close button until a countdown ends.
 * Show has Open lay out the ad, AlignClose places the button from the sizes kept in overlayLayout,
 * and RestartCloseDelay starts _countdown. After that update ticks the countdown until
 * FinishCloseDelay sets closeEnabled. ForceClose and a deactivation from outside both lead to the
 * stored onHide callback.
 */
#include "game/adplacement/ImmersiveInterstitialPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "game/adplacement/ImmersiveInterstitialPanelCanvas.h"
#include "game/host/DeviceUtil.h"
#include "game/host/FullScreenAdaptor.h"
#include "game/host/ReAdapterScreen.h"
#include "game/immersiveads/ImmersiveOverlayMgr.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {
constexpr const char* TAG = "[ImmersiveInterstitialPanel] ";

const char* boolText(bool b) { return b ? "True" : "False"; }

// The screen adaptors of a node fit it to the screen as it is now (a resize may have passed).
void rerunAdaptors(eng::Object& o) {
    for (auto* a : o.getComponents<FullScreenAdaptor>()) a->Resize();
    for (auto* a : o.getComponents<ReAdapterScreen>()) a->Resize();
}
} // namespace

void ImmersiveInterstitialPanel::awake() {
    // A button assigned beforehand is kept. Otherwise the first one named "close" wins, then the
    // first button found; with none, the countdown still runs and the button steps return early.
    if (!closeButton) {
        auto buttons = object().getComponentsInChildren<eng::UIButton>(true);
        for (eng::UIButton* b : buttons)
            if (b->object().name() == "close") {
                closeButton = b;
                break;
            }
        if (!closeButton && !buttons.empty()) closeButton = buttons.front();
    }
    if (closeButton) closeButton->addOnClick([this] { Close(); });
    SetCloseAvailable(false);
    SetCountdown(false, 0);
}

void ImmersiveInterstitialPanel::SetCloseAvailable(bool on) {
    if (!closeButton) return;
    closeButton->object().setActive(on);
    closeButton->setEnabled(on);
}

void ImmersiveInterstitialPanel::SetCountdown(bool visible, int seconds) {
    // The number is recorded even without a label, because update compares against it to touch the
    // text only when the count changes.
    _shownCount = visible ? seconds : 0;
    if (!countdownLabel) return;
    countdownLabel->object().setActive(visible);
    if (visible) countdownLabel->setText(std::to_string(seconds));
}

bool ImmersiveInterstitialPanel::IsOverlayShowing() const {
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    return overlay && overlay->IsShowing(overlayLayout.adName);
}

bool ImmersiveInterstitialPanel::Show(std::function<void()> hide) {
    // On failure Open has already run the callback, so nothing is left to report here.
    if (!Open(overlayLayout, std::move(hide), TAG, "插屏尚未 Ready adName=")) return false;
    SetCloseAvailable(false);
    AlignClose();
    RestartCloseDelay();
    return true;
}

void ImmersiveInterstitialPanel::AlignClose() {
    const float hostW = overlayLayout.LastHostWidth(), hostH = overlayLayout.LastHostHeight();
    if (hostW <= 0.f || hostH <= 0.f || !closeButton) return;
    eng::UIRoot* root = object().getComponentInParent<eng::UIRoot>();
    eng::Transform* adjust = closeButton->object().transform().parent();
    if (!root || !adjust) return;
    // The adaptors run before the position and scale are read, so the sums below start from values
    // fitted to the current screen.
    rerunAdaptors(adjust->object());
    if (eng::Transform* above = adjust->parent()) rerunAdaptors(above->object());
    const eng::Vec3 adjustPos = adjust->localPosition();
    // Taken only once, because portrait overwrites x: with 400 at first and 180 set in portrait, a
    // return to landscape restores 400.
    if (!hasAdjustBaseX) {
        adjustBaseLocalX = adjustPos.x;
        hasAdjustBaseX = true;
    }
    float halfW = 25.f, halfH = 25.f;
    if (auto* widget = closeButton->object().getComponent<eng::UIWidget>()) {
        halfW = widget->width / 2.f;
        halfH = widget->height / 2.f;
    }
    const eng::Vec3 scale = adjust->localScale();
    const float sx = std::fabs(scale.x) < 0.001f ? 1.f : scale.x;
    const float sy = std::fabs(scale.y) < 0.001f ? 1.f : scale.y;
    const eng::Vec3 b = closeButton->object().transform().localPosition();
    // Sizes in host units become UI units through their share of the host. An ad 600 wide in a
    // host of 1000, with fullscreenWidth 1280, has its right edge at 0.6 * 1280 / 2 = 384 from the
    // centre.
    const float adRightX = overlayLayout.LastDisplayWidth() / hostW * DeviceUtil::fullscreenWidth / 2.f;
    const float adTopY = (overlayLayout.LastDisplayHeight() / 2.f + overlayLayout.LastAnchoredOffsetY()) / hostH * root->activeHeight();
    const bool landscape = DeviceUtil::isLandscape;
    // The (1 - scale) terms correct for the parent's scale. In landscape with adTopY 300, halfH
    // 25, sy 0.8, b.y 0 and no offset, y is 300 - 25 + 5 = 280; the scaled half height of 20 then
    // brings the button's top to 300.
    float x = 0.f, y = 0.f;
    if (landscape) {
        // The button keeps its place beside the ad; its top lines up with the ad's top.
        x = adjustBaseLocalX;
        y = adTopY - b.y - halfH + closeTopOffset + halfH * (1.f - sy);
    } else {
        // Above the ad's top-right corner, its right edge on the ad's.
        x = adRightX - b.x - halfW + closeRightOffset + halfW * (1.f - sx);
        y = halfH + (adTopY - b.y) + std::max(closePortraitGap, 0.f) + closeTopOffset - halfH * (1.f - sy);
    }
    adjust->setLocalPosition({x, y, adjustPos.z});
    eng::Log::info(fmt::format("{}AlignClose landscape={} adTopY={} adRightX={} anchor=({},{}) scale=({},{})", TAG, boolText(landscape),
                               adTopY, adRightX, x, y, sx, sy));
}

void ImmersiveInterstitialPanel::RestartCloseDelay() {
    closeEnabled = false;
    SetCloseAvailable(false);
    const int first = _countdown.restart(closeDelaySeconds);
    SetCountdown(first > 0, first);
    if (!_countdown.running()) FinishCloseDelay();
}

void ImmersiveInterstitialPanel::FinishCloseDelay() {
    _countdown.stop();
    SetCountdown(false, 0);
    closeEnabled = true;
    SetCloseAvailable(true);
}

void ImmersiveInterstitialPanel::update() {
    // Zero ends the delay, a positive result is the count to show, and a negative one falls
    // through both branches and changes nothing.
    const int shown = _countdown.tick(adRealNow(), eng::Time::unscaledDeltaTime());
    if (shown == 0)
        FinishCloseDelay();
    else if (shown > 0 && shown != _shownCount)
        SetCountdown(true, shown);
}

void ImmersiveInterstitialPanel::lateUpdate() {
    if (showing && overlayLayout.TryRelayoutIfNeeded()) AlignClose();
}

void ImmersiveInterstitialPanel::Close() {
    if (!closeEnabled) return;
    ForceClose();
}

void ImmersiveInterstitialPanel::ForceClose() {
    const bool wasActive = object().activeInHierarchy();
    overlayLayout.Close();
    // Cleared before Dismiss, so the hide step that follows a deactivation takes its Reset branch
    // and neither logs the warning nor closes the ad again.
    showing = false;
    SetCloseAvailable(false);
    SetCountdown(false, 0);
    closeEnabled = false;
    _countdown.stop();
    Dismiss(wasActive);
}

void ImmersiveInterstitialPanel::HideStep() {
    _countdown.stop();
    const bool wasShowing = showing;
    closeEnabled = false;
    showing = false;
    if (wasShowing) {
        eng::Log::warning(std::string(TAG) + "插屏界面被关掉时广告还在显示，关闭广告");
        overlayLayout.Close();
    } else {
        overlayLayout.Reset();
    }
    SetCloseAvailable(false);
    SetCountdown(false, 0);
    RunOnHide();
}

std::string ImmersiveInterstitialPanel::InterstitialUiMissingReason() const {
    if (!showing) return "showing=false";
    if (!isActiveAndEnabled())
        return std::string("panelInactive activeSelf=") + boolText(object().activeSelf());
    if (!closeButton) return "closeButton=null";
    eng::Transform* parent = closeButton->object().transform().parent();
    eng::Transform* fullScreen = parent ? parent->parent() : nullptr;
    if (!fullScreen || !fullScreen->object().activeInHierarchy()) return "fullScreenInactive";
    const eng::Vec3 s = fullScreen->lossyScale();
    // A scale that is not finite or is under 0.0001 in size counts as invisible: 0.00005 is
    // reported, 0.01 passes.
    const auto tiny = [](float v) { return !std::isfinite(v) || std::fabs(v) < 0.0001f; };
    if (tiny(s.x) || tiny(s.y)) return fmt::format("scale={},{}", s.x, s.y);
    for (eng::Transform* c : fullScreen->children())
        if (c->object().name() == "bg" && !c->object().activeSelf()) return "bgInactive";
    return "none";
}
