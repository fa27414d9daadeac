/*
 * Decides when the ad slots show and hide. The static functions are the entry points for other
 * screens and check the screen's shape, the overlay manager and the slot's readiness before
 * showing anything. The component keeps a wanted and a shown flag for the in-race and results
 * overlays; update retries them and takes them down while an interstitial is up. Ad clicks and
 * rewarded videos leave a timed mark, from which OnPause decides whether the next OnResume skips
 * its interstitial.
 */
#include "game/adplacement/DEZOverlayAds.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIWidget.h"
#include "game/adplacement/CloseCountdown.h"
#include "game/adplacement/ImmersiveInterstitialPanelCanvas.h"
#include "game/frontend/FakeLoading.h"
#include "game/frontend/Loading.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/Platform.h"
#include "game/host/PlatformHooks.h"
#include "game/immersiveads/ImmersiveAdAnchor.h"
#include "game/immersiveads/ImmersiveAdInventory.h"
#include "game/immersiveads/ImmersiveOverlayMgr.h"
#include "game/race/GameController.h"

namespace {
// Gives a zero size without an engine; callers test the height before dividing by it.
eng::Vec2 screenSize() {
    eng::Engine* e = eng::Engine::current();
    if (!e) return {0.f, 0.f};
    return {static_cast<float>(e->systemInfo().screenWidth), static_cast<float>(e->systemInfo().screenHeight)};
}

void collectAnchors(eng::Transform& t, std::vector<ImmersiveAdAnchor*>& out) {
    for (auto* a : t.object().getComponents<ImmersiveAdAnchor>()) out.push_back(a);
    for (eng::Transform* c : t.children()) collectAnchors(*c, out);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Screen rules and the scene's 3D ads

bool DEZOverlayAds::IsScreenTooNarrow() {
    const eng::Vec2 s = screenSize();
    // An unknown size counts as too narrow. 1024 by 768 gives 1.33 and is refused, 1280 by 720
    // gives 1.78 and passes, and exactly 1.5 passes.
    return s.y <= 0.f || s.x / s.y < MinScreenAspect;
}

void DEZOverlayAds::BindSceneAd(eng::Object* root) { sceneAdRoot = root; }

void DEZOverlayAds::SetSceneAd(bool show) {
    // Only showing is refused on a narrow screen; hiding must still go through.
    if (show && IsScreenTooNarrow()) return;
    eng::Engine* e = eng::Engine::current();
    if (!e) return;
    // The root belongs to a scene, so the kept pointer can outlast its object. A dead one is
    // dropped and looked up again by name.
    if (sceneAdRoot && !e->isAlive(sceneAdRoot)) sceneAdRoot = nullptr;
    if (!sceneAdRoot) sceneAdRoot = e->find(SceneAdRootName);
    if (!sceneAdRoot) return;
    eng::Camera* camera = MainMenuGameControl::instance ? MainMenuGameControl::instance->mainCamera : eng::Camera::main();
    SetAnchorActive(sceneAdRoot, camera, show);
}

void DEZOverlayAds::SetAnchorActive(eng::Object* root, eng::Camera* measureCamera, bool show) {
    if (!root) return;
    // The anchors get their camera before the root is activated, so they have it from their first
    // active frame. Hiding leaves the cameras alone.
    if (show && measureCamera) {
        std::vector<ImmersiveAdAnchor*> anchors;
        collectAnchors(root->transform(), anchors);
        for (ImmersiveAdAnchor* a : anchors) a->measureCamera = measureCamera;
    }
    if (root->activeSelf() != show) root->setActive(show);
}

// ---------------------------------------------------------------------------------------------
// Overlays

bool DEZOverlayAds::ShowOverlayAd(const std::string& adName) {
    // The interstitial is exempt from the aspect rule that holds back the other overlays.
    if (adName != OverlayInterstitial && IsScreenTooNarrow()) return false;
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    if (!overlay) {
        eng::Log::warning("[ShowOverlayAd] ImmersiveOverlayMgr 未找到。 adName=" + adName);
        return false;
    }
    if (!overlay->IsReady(adName)) {
        eng::Log::warning("[ShowOverlayAd] 尚未 Ready adName=" + adName);
        return false;
    }
    const bool ok = adName == OverlayPlaygame ? overlay->Show(adName, PlayGameAdLayout(overlay)) : overlay->Show(adName);
    if (!ok) eng::Log::warning("[ShowOverlayAd] Show 失败 adName=" + adName);
    return ok;
}

// Keeps the strip's left offset in proportion to the host's width. With a 480-high host and no
// width yet, a 1920 by 1080 screen gives 853.3, so x is 853.3 * 30 / 800 = 32; at 800 wide it is
// 30. The slot supplies y and z, with defaults if it is not found.
OverlayShowParams DEZOverlayAds::PlayGameAdLayout(ImmersiveOverlayMgr* overlay) {
    float hostW = 0.f, hostH = 480.f, y = -110.f, z = 0.f;
    if (overlay) {
        for (const OverlaySlot& s : overlay->slots) {
            if (s.adName != OverlayPlaygame) continue;
            y = s.adAnchoredPosition.y;
            z = s.adAnchoredPosition.z;
            if (s.host) {
                hostW = s.host->width;
                hostH = s.host->height;
            }
            break;
        }
    }
    // A width below 1 means there is no usable host size, so it is worked out from the screen's
    // aspect. If the screen size is unknown too, x stays near 0.
    if (hostW < 1.f) {
        if (hostH < 1.f) hostH = 480.f;
        const eng::Vec2 screen = screenSize();
        if (screen.y > 0.f) hostW = hostH * screen.x / screen.y;
    }
    OverlayShowParams p;
    p.anchoredPosition = eng::Vec3(hostW * (PlayAdAlignFromLeft / PlayAdDesignWidth), y, z);
    return p;
}

// The same tests as ShowOverlayAd, without showing anything or logging a warning.
bool DEZOverlayAds::CanShowOverlay(const std::string& adName) {
    if (adName != OverlayInterstitial && IsScreenTooNarrow()) return false;
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    return overlay && overlay->IsReady(adName);
}

void DEZOverlayAds::HideOverlayAd(const std::string& adName) {
    if (ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance()) overlay->Close(adName);
}

// ---------------------------------------------------------------------------------------------
// Interstitial

ImmersiveInterstitialPanelCanvas* DEZOverlayAds::FindInterstitialPanel() {
    // Searches on each call and keeps no pointer, so every IsInterstitialShowing check costs a
    // search.
    eng::Engine* e = eng::Engine::current();
    return e ? e->findObjectOfType<ImmersiveInterstitialPanelCanvas>(true) : nullptr;
}

// On an early false return onHide is dropped without being called, so callers must not wait for it
// unless this returned true.
bool DEZOverlayAds::ShowInterstitial(std::function<void()> onHide) {
    ImmersiveInterstitialPanelCanvas* panel = FindInterstitialPanel();
    if (!panel) {
        eng::Log::warning("[ShowInterstitial] ImmersiveInterstitialPanelCanvas 未找到");
        return false;
    }
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    if (!overlay || !overlay->IsReady(OverlayInterstitial)) {
        eng::Log::warning("[ShowInterstitial] 尚未 Ready adName=overlay_interstitial");
        return false;
    }
    return panel->Show(std::move(onHide));
}

bool DEZOverlayAds::IsInterstitialShowing() {
    ImmersiveInterstitialPanelCanvas* panel = FindInterstitialPanel();
    return panel && panel->IsShowing();
}

void DEZOverlayAds::CloseInterstitial() {
    if (ImmersiveInterstitialPanelCanvas* panel = FindInterstitialPanel()) panel->Close();
}

void DEZOverlayAds::SuppressNextResumeInterstitial() {
    // The hook that awake leaves in PlatformHooks can outlive the component, so a missing instance
    // is expected.
    if (!instance) return;
    instance->externalLeavePending = true;
    instance->externalLeaveMarkedAt = adRealNow();
}

void DEZOverlayAds::SetPlayGameAd(bool show) {
    if (instance) instance->SetPlayGameAdVisible(show);
}

void DEZOverlayAds::SetGameResultAd(bool show) {
    if (instance) instance->SetGameResultAdVisible(show);
}

bool DEZOverlayAds::ConsumeOrientationFixResume() { return Platform::ConsumeOrientationFixResume(); }

bool DEZOverlayAds::IsLoadingScreen() {
    eng::Engine* e = eng::Engine::current();
    return FakeLoading::instance || (e && e->findObjectOfType<Loading>());
}

bool DEZOverlayAds::IsVrMode() {
    // The head-mounted ride is its own scene; this build has no other sign of it.
    eng::Engine* e = eng::Engine::current();
    if (!e) return false;
    const std::string& scene = e->activeSceneName();
    return scene == "VRMode" || scene == "VRLoading";
}

// A finished race no longer counts, so the results screen can get a resume interstitial.
bool DEZOverlayAds::IsInRace() { return GameController::instance && !GameController::instance->hasComplete; }

// ---------------------------------------------------------------------------------------------
// The component

void DEZOverlayAds::awake() {
    instance = this;
    // The host bridge starts rewarded videos; the trip to the video is no return from the background.
    PlatformHooks::get().suppressNextResumeInterstitial = [] { SuppressNextResumeInterstitial(); };
}

void DEZOverlayAds::onDestroy() {
    // The click handler captures this object, so it has to be removed before the object goes.
    UnhookAdClicks();
    HidePlayGameAd();
    HideGameResultAd();
    if (instance == this) instance = nullptr;
}

void DEZOverlayAds::update() {
    // Tried every frame until it succeeds, because the inventory may not exist yet when the
    // component starts.
    HookAdClicks();
    // Expires a mark that no pause followed, so an old click cannot excuse a later trip to the
    // background.
    if (externalLeavePending && adRealNow() - externalLeaveMarkedAt > ExternalLeaveWindow) externalLeavePending = false;
    UpdatePlayGameAd();
    UpdateGameResultAd();
}

void DEZOverlayAds::HookAdClicks() {
    if (adClickHooked) return;
    ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance();
    if (!inv) return;
    adClickHandle = inv->AdClicked.Add([this](const ImmersiveAdEventInfoPtr&) { OnImmersiveAdClicked(); });
    adClickHooked = true;
}

void DEZOverlayAds::UnhookAdClicks() {
    if (adClickHooked)
        if (ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance()) inv->AdClicked.Remove(adClickHandle);
    adClickHooked = false;
}

void DEZOverlayAds::OnImmersiveAdClicked() { SuppressNextResumeInterstitial(); }

void DEZOverlayAds::SetPlayGameAdVisible(bool show) {
    if (show) {
        // Repeated requests do nothing while one stands; a failed first try is left to the timed
        // retry in update().
        if (playAdWanted) return;
        playAdWanted = true;
        TryShowPlayGameAd();
    } else {
        playAdWanted = false;
        HidePlayGameAd();
    }
}

void DEZOverlayAds::SetGameResultAdVisible(bool show) {
    if (show) {
        if (resultAdWanted) return;
        resultAdWanted = true;
        TryShowGameResultAd();
    } else {
        resultAdWanted = false;
        HideGameResultAd();
    }
}

void DEZOverlayAds::TryShowPlayGameAd() {
    if (!playAdWanted || playAdShown || IsInterstitialShowing()) return;
    playAdShown = ShowOverlayAd(OverlayPlaygame);
    // One second between tries keeps ShowOverlayAd from logging a warning every frame while the
    // slot loads.
    if (!playAdShown) playAdRetryAt = eng::Time::unscaledTime() + 1.0;
}

void DEZOverlayAds::TryShowGameResultAd() {
    if (!resultAdWanted || resultAdShown || IsInterstitialShowing()) return;
    resultAdShown = ShowOverlayAd(OverlayGameResult);
    if (!resultAdShown) resultAdRetryAt = eng::Time::unscaledTime() + 1.0;
}

void DEZOverlayAds::HidePlayGameAd() {
    if (!playAdShown) return;
    playAdShown = false;
    HideOverlayAd(OverlayPlaygame);
}

void DEZOverlayAds::HideGameResultAd() {
    if (!resultAdShown) return;
    resultAdShown = false;
    HideOverlayAd(OverlayGameResult);
}

void DEZOverlayAds::UpdatePlayGameAd() {
    if (GlobalData::gameState != static_cast<int>(GameState::Play)) {
        // Leaving play cancels the request as well as the overlay, so a request made before the
        // state is Play is lost at the next update and must be made again.
        playAdWanted = false;
        playAdShown = false;
        // Closes the slot directly, since HidePlayGameAd would return early now that the shown
        // flag is cleared.
        HideOverlayAd(OverlayPlaygame);
        return;
    }
    if (!playAdWanted) return;
    // Hides the strip but keeps the request, so it comes back by itself once the interstitial has
    // closed.
    if (IsInterstitialShowing())
        HidePlayGameAd();
    else if (!playAdShown && eng::Time::unscaledTime() >= playAdRetryAt)
        TryShowPlayGameAd();
}

void DEZOverlayAds::UpdateGameResultAd() {
    // No game state is checked here, unlike the in-race strip; the request stands until
    // SetGameResultAdVisible(false).
    if (!resultAdWanted) return;
    if (IsInterstitialShowing())
        HideGameResultAd();
    else if (!resultAdShown && eng::Time::unscaledTime() >= resultAdRetryAt)
        TryShowGameResultAd();
}

// ---------------------------------------------------------------------------------------------
// The resume interstitial

void DEZOverlayAds::onApplicationPause(bool paused) {
    if (paused)
        OnPause();
    else
        OnResume();
}

void DEZOverlayAds::OnPause() {
    wentToBackground = true;
    if (externalLeavePending) {
        externalLeavePending = false;
        // Measured again here because update() may not have run since the mark expired. A mark at
        // 10.0 s covers a pause at 11.5 but not one at 12.5.
        if (adRealNow() - externalLeaveMarkedAt <= ExternalLeaveWindow) {
            skipThisResume = true;
            return;
        }
    }
    externalLeavePending = false;
    if (!skipThisResume && ConsumeOrientationFixResume()) skipThisResume = true;
}

void DEZOverlayAds::OnResume() {
    // A resume without a pause before it is ignored.
    if (!wentToBackground) return;
    wentToBackground = false;
    if (skipThisResume) {
        // The skip is good for one return only.
        skipThisResume = false;
        eng::Log::info("[DEZOverlayAds] resume: no interstitial after an ad or a video");
        return;
    }
    // The orientation check stands first so that its pending mark is used up even when a later
    // condition would have refused the ad anyway.
    if (ConsumeOrientationFixResume() || IsLoadingScreen() || IsVrMode() || IsInterstitialShowing() || IsInRace()) return;
    ShowInterstitial();
}
