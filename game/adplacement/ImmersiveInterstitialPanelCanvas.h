#pragma once
// The full-screen interstitial: dims the screen behind the "overlay_interstitial" ad, shows a
// countdown where the close button will be, lets the player close it only after the delay, takes
// every tap meant for the screens below and pauses the game's sounds while it is up.
#include "engine/core/Component.h"
#include "game/adplacement/CloseCountdown.h"
#include "game/immersiveads/ImmersiveOverlayLayouts.h"

#include <functional>

namespace eng {
class UIButton;
class UILabel;
class UISprite;
class UIWidget;
} // namespace eng
class ImmersiveOverlayMgr;

class ImmersiveInterstitialPanelCanvas : public eng::Component {
public:
    ImmersiveInterstitialOverlayLayout overlayLayout;
    eng::UISprite* dim = nullptr;
    eng::UIButton* closeButton = nullptr;
    eng::UILabel* countdownLabel = nullptr;
    float closeDelaySeconds = 5.f;
    float closeTopOffset = 0.f;
    float closePortraitGap = 10.f;
    float closeRightOffset = 0.f;
    float closeLandscapeGap = 8.f;

    bool Show(std::function<void()> onHide);
    void Close();
    void ForceClose();
    bool CanOnBack() const { return !showing; }
    bool IsShowing() const { return showing; }
    bool CloseEnabled() const { return closeEnabled; }
    // The number the countdown shows, 0 when it is hidden.
    int CountdownShown() const { return _shownCount; }
    static eng::UIWidget* FindHost(ImmersiveOverlayMgr* overlay, const std::string& adName);

    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;

private:
    void SetCloseAvailable(bool on);
    void SetCountdown(bool visible, int seconds);
    void PlaceDimBehindAd(eng::UIWidget* host);
    void AlignClose();
    void RestartCloseDelay();
    void FinishCloseDelay();
    void HideStep();
    void RunOnHide();

    bool closeEnabled = false;
    bool showing = false;
    std::function<void()> onHide;
    // The close delay, run frame by frame: waiting for the first calm frame, then counting down.
    CloseCountdown _countdown;  // the close-delay routine
    int _shownCount = 0;
    bool _hiding = false;
};
