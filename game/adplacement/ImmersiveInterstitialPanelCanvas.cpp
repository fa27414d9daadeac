/*
 * Shows a full-screen ad with a dim behind it and keeps the close button locked until a countdown
 * ends. Show measures the host, lays out the ad, then places the dim and the button, starts
 * _countdown and pauses the sounds; update and lateUpdate carry on the count and follow layout
 * changes. Hiding goes through HideStep when the object is active, while ForceClose does the
 * remaining work itself when it is not. Either way the sounds resume and the stored callback runs.
 */
#include "game/adplacement/ImmersiveInterstitialPanelCanvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UISprite.h"
#include "game/immersiveads/ImmersiveOverlayMgr.h"
#include "game/race/AudioController.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

// The toolkit panels look up their host here too. A missing manager or an empty name gives null,
// which callers have to check.
eng::UIWidget* ImmersiveInterstitialPanelCanvas::FindHost(ImmersiveOverlayMgr* overlay, const std::string& adName) {
    if (!overlay || adName.empty()) return nullptr;
    return ImmersiveInterstitialOverlayLayout::ResolveHost(overlay, adName);
}

void ImmersiveInterstitialPanelCanvas::awake() {
    if (closeButton) closeButton->addOnClick([this] { Close(); });
    SetCloseAvailable(false);
    SetCountdown(false, 0);
}

void ImmersiveInterstitialPanelCanvas::SetCloseAvailable(bool on) {
    if (!closeButton) return;
    closeButton->object().setActive(on);
    closeButton->setEnabled(on);
}

void ImmersiveInterstitialPanelCanvas::SetCountdown(bool visible, int seconds) {
    _shownCount = visible ? seconds : 0;
    if (!countdownLabel) return;
    countdownLabel->object().setActive(visible);
    if (visible) countdownLabel->setText(std::to_string(seconds));
}

bool ImmersiveInterstitialPanelCanvas::Show(std::function<void()> hide) {
    if (showing) {
        eng::Log::info("[ImmersiveInterstitialPanelCanvas] already showing, skip");
        // Only the new caller's callback runs; the one stored for the ad already on screen stays
        // in place for its own hide.
        if (hide) hide();
        return false;
    }
    // Stored before the checks, so each failure exit below can report through RunOnHide.
    onHide = std::move(hide);
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    eng::UIWidget* host = FindHost(overlay, overlayLayout.adName);
    if (!overlay || !host || !overlay->IsReady(overlayLayout.adName)) {
        eng::Log::info("[ImmersiveInterstitialPanelCanvas] 插屏尚未 Ready adName=" + overlayLayout.adName);
        RunOnHide();
        return false;
    }
    // The panel is laid out while active, so the host has its screen size before it is measured.
    // The window may have changed shape while the panel was hidden: measure the host anew.
    object().setActive(true);
    eng::UIRectTransform::forceUpdate(object());
    // The host sits outside the panel, so it gets its own layout pass before its width and height
    // are read.
    eng::UIRectTransform::forceUpdate(host->object());
    const float w = host->width, h = host->height;
    bool ok = false;
    if (w <= 0.f || h <= 0.f)
        eng::Log::warning("[ImmersiveInterstitialPanelCanvas] Host 尺寸无效");
    else
        ok = overlayLayout.TryShow(w, h);
    if (!ok) {
        // Without the flag this deactivation would also run the hide step's ResumeAll, although
        // this call has not paused any sounds.
        _hiding = true;  // not shown: the hide step must not run a second onHide
        object().setActive(false);
        _hiding = false;
        RunOnHide();
        return false;
    }
    showing = true;
    object().transform().setAsLastSibling();
    PlaceDimBehindAd(host);
    SetCloseAvailable(false);
    AlignClose();
    RestartCloseDelay();
    if (AudioController::instance) AudioController::instance->PauseAll();
    return true;
}

void ImmersiveInterstitialPanelCanvas::PlaceDimBehindAd(eng::UIWidget* host) {
    if (!dim || !host) return;
    eng::Transform* hostParent = host->object().transform().parent();
    auto* rect = dim->object().getComponent<eng::UIRectTransform>();
    if (!hostParent || !rect) return;
    eng::Transform& d = dim->object().transform();
    if (d.parent() != hostParent) d.setParent(hostParent, false);
    // Anchors at the parent's opposite corners with a zero sizeDelta stretch the dim over the
    // whole parent, whatever size it had before.
    rect->anchorMin = {0.f, 0.f};
    rect->anchorMax = {1.f, 1.f};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = eng::Vec3(0.f);
    rect->sizeDelta = {0.f, 0.f};
    d.setLocalScale(eng::Vec3(1.f));
    rect->apply();
    const int hostIndex = host->object().transform().siblingIndex();
    const int dimIndex = d.siblingIndex();
    if (dimIndex != hostIndex - 1) {
        // The dim must end up directly before the host. Taking it from a lower index shifts the
        // host down by one: dim 1 and host 4 give 3, and the host returns to 4. From above nothing
        // shifts first: dim 5 and host 2 give 2, which pushes the host to 3.
        int wanted = dimIndex < hostIndex ? hostIndex - 1 : hostIndex;
        wanted = std::clamp(wanted, 0, hostParent->childCount() - 1);
        d.setSiblingIndex(wanted);
    }
    dim->object().setActive(true);
}

void ImmersiveInterstitialPanelCanvas::AlignClose() {
    const float hostW = overlayLayout.LastHostWidth(), hostH = overlayLayout.LastHostHeight();
    if (hostW <= 0.f || hostH <= 0.f) return;
    const float adRight = overlayLayout.LastDisplayWidth() / 2.f;
    const float adTop = overlayLayout.LastAnchoredOffsetY() + overlayLayout.LastDisplayHeight() / 2.f;
    // A square host counts as landscape.
    const bool landscape = hostW >= hostH;
    eng::Vec2 pivot, pos;
    if (landscape) {
        pivot = {0.f, 1.f};
        pos = {adRight + closeLandscapeGap, adTop + closeTopOffset};
    } else {
        pivot = {1.f, 0.f};
        pos = {adRight + closeRightOffset, adTop + std::max(closePortraitGap, 0.f) + closeTopOffset};
    }
    eng::Vec2 size{48.f, 48.f};
    if (closeButton) {
        // The button's art is centred on its object: move the centre so its pivot corner lands on pos.
        if (auto* w = closeButton->object().getComponent<eng::UIWidget>()) size = w->size();
        // In landscape, an ad 600 by 400 with no vertical offset and a gap of 8 gives pos (308,
        // 200). The pivot is the top-left corner, so a 48 by 48 button has its centre at (332,
        // 176). The countdown takes the same centre because the two stand in for each other.
        const eng::Vec2 centre{pos.x + (0.5f - pivot.x) * size.x, pos.y + (0.5f - pivot.y) * size.y};
        closeButton->object().transform().setLocalPosition(eng::Vec3(centre, 0.f));
        if (countdownLabel) countdownLabel->object().transform().setLocalPosition(eng::Vec3(centre, 0.f));
    } else if (countdownLabel) {
        countdownLabel->object().transform().setLocalPosition(eng::Vec3(pos, 0.f));
    }
    eng::Log::info(fmt::format("[ImmersiveInterstitialPanelCanvas] AlignClose landscape={} adTop={} adRight={} pos=({:.2f}, {:.2f})",
                               landscape ? "True" : "False", adTop, adRight, pos.x, pos.y));
}

void ImmersiveInterstitialPanelCanvas::RestartCloseDelay() {
    closeEnabled = false;
    SetCloseAvailable(false);
    const int first = _countdown.restart(closeDelaySeconds);
    SetCountdown(first > 0, first);
    // If restart leaves nothing running, the delay is finished here and not left to update.
    if (!_countdown.running()) FinishCloseDelay();
}

void ImmersiveInterstitialPanelCanvas::FinishCloseDelay() {
    _countdown.stop();
    SetCountdown(false, 0);
    closeEnabled = true;
    SetCloseAvailable(true);
}

void ImmersiveInterstitialPanelCanvas::update() {
    const int shown = _countdown.tick(adRealNow(), eng::Time::unscaledDeltaTime());
    if (shown == 0)
        FinishCloseDelay();
    else if (shown > 0 && shown != _shownCount)
        SetCountdown(true, shown);
}

void ImmersiveInterstitialPanelCanvas::lateUpdate() {
    if (showing && overlayLayout.TryRelayoutIfNeeded()) {
        // The host is looked up again on each relayout, and PlaceDimBehindAd returns early if it
        // is gone.
        PlaceDimBehindAd(FindHost(ImmersiveOverlayMgr::Instance(), overlayLayout.adName));
        AlignClose();
    }
}

void ImmersiveInterstitialPanelCanvas::Close() {
    if (!closeEnabled) return;
    ForceClose();
}

void ImmersiveInterstitialPanelCanvas::ForceClose() {
    const bool wasActive = object().activeInHierarchy();
    overlayLayout.Close();
    // Cleared before the deactivation below, so HideStep does not close the ad a second time.
    showing = false;
    SetCloseAvailable(false);
    SetCountdown(false, 0);
    closeEnabled = false;
    _countdown.stop();
    if (dim) dim->object().setActive(false);
    if (wasActive) {
        object().setActive(false);  // runs the hide step
    } else {
        // Deactivating an object that is already inactive would not bring the hide step, so its
        // last two actions are done here.
        if (AudioController::instance) AudioController::instance->ResumeAll();
        RunOnHide();
    }
}

// Switching off the component alone also hides the panel here, unlike ToolkitAdPanel::onDisable,
// which ignores that case.
void ImmersiveInterstitialPanelCanvas::onDisable() {
    if (_hiding) return;
    HideStep();
}

void ImmersiveInterstitialPanelCanvas::HideStep() {
    _countdown.stop();
    const bool wasShowing = showing;
    closeEnabled = false;
    showing = false;
    overlayLayout.Reset();
    SetCloseAvailable(false);
    SetCountdown(false, 0);
    // The dim lives beside the ad's host, out of the panel: it goes with the panel all the same.
    if (dim) dim->object().setActive(false);
    // An interstitial torn down by a scene change must not leave its ad on screen.
    if (wasShowing) overlayLayout.Close();
    if (AudioController::instance) AudioController::instance->ResumeAll();
    RunOnHide();
}

void ImmersiveInterstitialPanelCanvas::RunOnHide() {
    // The member is emptied before the call, so the callback runs once and may store a new one
    // through Show without losing it.
    if (auto f = std::exchange(onHide, nullptr)) f();
}
