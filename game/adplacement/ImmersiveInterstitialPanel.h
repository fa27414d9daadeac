#pragma once
// The interstitial drawn with the UI toolkit: the "overlay_interstitial" ad with a close button
// that works only after a countdown. Unlike the canvas interstitial it neither dims the screen nor
// takes the toolkit's input or pauses the sounds; the ad test scene shows it.
#include "game/adplacement/CloseCountdown.h"
#include "game/adplacement/ToolkitAdPanel.h"
#include "game/immersiveads/ImmersiveOverlayLayouts.h"

#include <functional>
#include <string>

namespace eng {
class UIButton;
class UILabel;
} // namespace eng

class ImmersiveInterstitialPanel : public ToolkitAdPanel {
public:
    ImmersiveInterstitialOverlayLayout overlayLayout;
    eng::UIButton* closeButton = nullptr;
    eng::UILabel* countdownLabel = nullptr;
    float closeDelaySeconds = 5.f;
    float closeTopOffset = 0.f;
    float closePortraitGap = 10.f;
    float closeRightOffset = 0.f;
    // Where the close button's parent stood before the first alignment (landscape keeps it).
    float adjustBaseLocalX = 0.f;
    bool hasAdjustBaseX = false;

    bool Show(std::function<void()> onHide);
    void Close();
    void ForceClose();
    bool IsOverlayShowing() const;
    bool IsInterstitialUiShowing() const { return InterstitialUiMissingReason() == "none"; }
    // Why the player could not see the interstitial's controls now, or "none".
    std::string InterstitialUiMissingReason() const;

    bool CloseEnabled() const { return closeEnabled; }
    bool CloseDelayRunning() const { return _countdown.running(); }
    // The number the countdown shows, 0 when it is hidden.
    int CountdownShown() const { return _shownCount; }

    void awake() override;
    void update() override;
    void lateUpdate() override;

private:
    void SetCloseAvailable(bool on);
    void SetCountdown(bool visible, int seconds);
    void AlignClose();
    void RestartCloseDelay();
    void FinishCloseDelay();
    void HideStep() override;

    bool closeEnabled = false;
    CloseCountdown _countdown;  // the close-delay routine
    int _shownCount = 0;
};
