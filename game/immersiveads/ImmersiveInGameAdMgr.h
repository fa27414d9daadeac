#pragma once
// Switches the SDK's immersive in-game display ads on once the ads facade is ready, tells whoever
// asked (above all the inventory), keeps the ad objects placed in the world so their clicks can be
// switched together, hands the SDK its measuring camera, and hides every ad when ads are
// switched off.
#include "engine/core/Component.h"
#include "game/adscore/AdsCallbackList.h"
#include "sdk/mobileads/ImmersiveDisplayAd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Camera;
class Object;
} // namespace eng

class ImmersiveInGameAdMgr : public eng::Component {
public:
    using Handle = AdsCallbackList<>::Handle;
    static constexpr int GRAPHICS_DEVICE_WAIT_FRAMES = 120;

    static inline ImmersiveInGameAdMgr* g_Instance = nullptr;
    static ImmersiveInGameAdMgr* Instance() { return g_Instance; }

    eng::Camera* measureCamera = nullptr;
    bool autoInitOnAdsReady = true;
    bool IsInitialized() const { return _isInitialized; }
    bool IsInitStarted() const { return _initStarted; }

    static Handle AddOnImmersiveReady(std::function<void()> callback);
    static void RemoveOnImmersiveReady(Handle handle);
    static void RegisterAfterImmersiveReady(std::function<void()> action);

    void InitImmersive();
    void SetMeasureCamera(eng::Camera* camera);

    void RegisterAd(eng::Object* adRoot);
    void RegisterAd(const mobileads::ImmersiveDisplayAdPtr& ad);
    void UnregisterAd(eng::Object* adRoot);
    void UnregisterAd(const mobileads::ImmersiveDisplayAdPtr& ad);
    // The live ad roots (destroyed ones are pruned first).
    std::vector<eng::Object*> AdRoots();

    // Every click area on `adRoot` and below, inactive ones included.
    static void SetAdCollidersEnabled(eng::Object* adRoot, bool enabled);
    void SetImmersiveClicksEnabled(bool enabled);
    void SetImmersiveClicksEnabled(eng::Object* adRoot, bool enabled);
    void SetImmersiveClicksEnabled(const mobileads::ImmersiveDisplayAdPtr& ad, bool enabled);

    void HideAllShowingAds();
    static void OnAdsEnabledChanged(bool enabled);

    // Whether the engine (or, in headless runs, the SDK's projection-only display) can show ads.
    static bool GraphicsDeviceAvailable();

    // The pending ready list outlives managers; tests start from an empty one.
    static void ResetForTests() { _onImmersiveReady.Clear(); }

    void awake() override;
    void onDestroy() override;

private:
    struct AdRootRef {
        eng::Object* object;
        unsigned long long id;
    };
    bool rootAlive(const AdRootRef& r) const;
    eng::Routine InitRoutine();
    void OnImmersiveInitComplete();

    static inline AdsCallbackList<> _onImmersiveReady;
    std::vector<AdRootRef> _adRoots;
    bool _isInitialized = false;
    bool _initStarted = false;
    bool _duplicate = false;
    unsigned long long _readyHandle = 0;
    unsigned long long _enabledHandle = 0;
    // Callbacks from the SDK and the facade may arrive after this component is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
