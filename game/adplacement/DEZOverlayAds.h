#pragma once
// The game's side of the ad system: which slot shows on which screen. The race, the results, the
// loading screen, the menus and the host bridge call these hooks at their screen changes; the
// component (on the persistent ads object, so it lives in every scene) follows the in-race and
// result overlays frame by frame and shows an interstitial when the player comes back from the
// background, unless an ad click, a rewarded video or an orientation fix sent them away, or they
// are racing, loading or already looking at one.
#include "engine/core/Component.h"

#include <functional>
#include <string>

namespace eng {
class Camera;
class Object;
} // namespace eng
class ImmersiveOverlayMgr;
class ImmersiveInterstitialPanelCanvas;
struct OverlayShowParams;

class DEZOverlayAds : public eng::Component {
public:
    static constexpr const char* OverlayMain = "overlay_main";
    static constexpr const char* OverlayLoading = "overlay_loading";
    static constexpr const char* OverlayInterstitial = "overlay_interstitial";
    static constexpr const char* OverlayPlaygame = "overlay_playgame";
    static constexpr const char* OverlayGameResult = "overlay_gameresult";
    static constexpr float MinScreenAspect = 1.5f;
    static constexpr float PlayAdDesignWidth = 800.f;
    static constexpr float PlayAdAlignFromLeft = 30.f;
    static constexpr float ExternalLeaveWindow = 2.f;
    static constexpr const char* SceneAdRootName = "3d_ads";

    static inline eng::Object* sceneAdRoot = nullptr;
    static inline DEZOverlayAds* instance = nullptr;

    static bool IsScreenTooNarrow();
    static void BindSceneAd(eng::Object* root);
    static void SetSceneAd(bool show);
    static void SetAnchorActive(eng::Object* root, eng::Camera* measureCamera, bool show);
    static bool ShowOverlayAd(const std::string& adName);
    static OverlayShowParams PlayGameAdLayout(ImmersiveOverlayMgr* overlay);
    static bool CanShowOverlay(const std::string& adName);
    static void HideOverlayAd(const std::string& adName);
    static bool ShowInterstitial(std::function<void()> onHide = {});
    static ImmersiveInterstitialPanelCanvas* FindInterstitialPanel();
    static bool IsInterstitialShowing();
    static void CloseInterstitial();
    static void SuppressNextResumeInterstitial();
    static void SetPlayGameAd(bool show);
    static void SetGameResultAd(bool show);
    static bool ConsumeOrientationFixResume();
    static bool IsLoadingScreen();
    static bool IsVrMode();
    static bool IsInRace();

    void SetPlayGameAdVisible(bool show);
    void SetGameResultAdVisible(bool show);
    void TryShowPlayGameAd();
    void TryShowGameResultAd();
    void HidePlayGameAd();
    void HideGameResultAd();
    void UpdatePlayGameAd();
    void UpdateGameResultAd();
    void HookAdClicks();
    void UnhookAdClicks();
    void OnImmersiveAdClicked();

    // The resume interstitial's two halves (the engine's pause events call them).
    void OnPause();
    void OnResume();

    void awake() override;
    void update() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    // Read-only state for the debug overlay and tests.
    bool WentToBackground() const { return wentToBackground; }
    bool ExternalLeavePending() const { return externalLeavePending; }
    bool SkipThisResume() const { return skipThisResume; }
    bool PlayAdShown() const { return playAdShown; }
    bool ResultAdShown() const { return resultAdShown; }

private:
    bool wentToBackground = false;
    bool externalLeavePending = false;
    double externalLeaveMarkedAt = 0.0;
    bool skipThisResume = false;
    bool adClickHooked = false;
    unsigned long long adClickHandle = 0;
    bool playAdWanted = false, playAdShown = false;
    double playAdRetryAt = 0.0;
    bool resultAdWanted = false, resultAdShown = false;
    double resultAdRetryAt = 0.0;
};
