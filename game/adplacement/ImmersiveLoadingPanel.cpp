/*
 * Shows an ad with a continue button that unlocks after a delay measured on the real clock. Show
 * opens the ad through the shared Open and either unlocks the button at once or sets a deadline,
 * which update checks each frame. Close obeys continueEnabled, while ForceClose ignores it.
 */
#include "game/adplacement/ImmersiveLoadingPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"
#include "game/adplacement/CloseCountdown.h"
#include "game/adplacement/ImmersiveInterstitialPanelCanvas.h"
#include "game/host/DeviceUtil.h"
#include "game/immersiveads/ImmersiveOverlayMgr.h"

namespace {
constexpr const char* TAG = "[ImmersiveLoadingPanel] ";
} // namespace

void ImmersiveLoadingPanel::awake() {
    DeviceUtil::Init();
    // An assigned button is kept; otherwise one named "continue" is preferred over the first
    // button found.
    if (!continueButton) {
        auto buttons = object().getComponentsInChildren<eng::UIButton>(true);
        for (eng::UIButton* b : buttons)
            if (b->object().name() == "continue") {
                continueButton = b;
                break;
            }
        if (!continueButton && !buttons.empty()) continueButton = buttons.front();
    }
    if (continueButton) continueButton->addOnClick([this] { Close(); });
    SetContinueAvailable(false);
}

void ImmersiveLoadingPanel::SetContinueAvailable(bool on) {
    if (!continueButton) return;
    continueButton->object().setActive(on);
    continueButton->setEnabled(on);
}

bool ImmersiveLoadingPanel::Show(std::function<void()> hide) {
    if (!Open(overlayLayout, std::move(hide), TAG, "尚未 Ready adName=")) return false;
    continueEnabled = false;
    SetContinueAvailable(false);
    // A zero or negative delay unlocks the button within Show itself, without waiting for an
    // update.
    if (continueDelaySeconds <= 0.f) {
        continueEnabled = true;
        SetContinueAvailable(true);
    } else {
        continueDelayCoroutine = true;
        // A fixed deadline does not depend on frame rate: with the clock at 100 and a delay of 3,
        // the first update at 103 or later unlocks the button.
        _availableAt = adRealNow() + continueDelaySeconds;
    }
    return true;
}

void ImmersiveLoadingPanel::update() {
    if (!continueDelayCoroutine || adRealNow() < _availableAt) return;
    continueDelayCoroutine = false;
    continueEnabled = true;
    SetContinueAvailable(true);
}

void ImmersiveLoadingPanel::lateUpdate() {
    if (showing) overlayLayout.TryRelayoutIfNeeded();
}

void ImmersiveLoadingPanel::Close() {
    if (!continueEnabled) return;
    ForceClose();
}

void ImmersiveLoadingPanel::ForceClose() {
    const bool wasActive = object().activeInHierarchy();
    overlayLayout.Close();
    // Cleared before Dismiss, so HideStep only resets the layout and does not close the ad again.
    showing = false;
    continueEnabled = false;
    continueDelayCoroutine = false;
    SetContinueAvailable(false);
    Dismiss(wasActive);
}

void ImmersiveLoadingPanel::HideStep() {
    continueDelayCoroutine = false;
    const bool wasShowing = showing;
    continueEnabled = false;
    showing = false;
    // A panel torn down while its ad is up (a scene change) takes the ad with it rather than
    // leaving it over the next screen.
    if (wasShowing)
        overlayLayout.Close();
    else
        overlayLayout.Reset();
    SetContinueAvailable(false);
    RunOnHide();
}

