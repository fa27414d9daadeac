#pragma once
// Keeps, per configured slot, at most one loaded ad ready to show: loads once immersive ads are
// initialised, walks a slot's aspects when loads fail, retries with exponential back-off, throws
// away ready ads not taken in time, hands a ready ad to whoever shows it (starting the next load
// at once), relays every ad's events to its subscribers and to the ad's current receiver, and
// decides for the showers when a showing ad should be replaced.
#include "engine/core/Component.h"
#include "game/adscore/AdsCallbackList.h"
#include "game/immersiveads/AdRuntime.h"
#include "game/immersiveads/IImmersiveAdEventReceiver.h"
#include "game/immersiveads/ImmersiveAdConfig.h"
#include "game/immersiveads/ImmersiveAdLoadEventInfo.h"
#include "sdk/mobileads/AdComponents.h"
#include "sdk/mobileads/ImmersiveDisplayAd.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {
class Object;
}

class ImmersiveAdInventory : public eng::Component {
public:
    static inline ImmersiveAdInventory* g_Instance = nullptr;
    static ImmersiveAdInventory* Instance() { return g_Instance; }
    static constexpr const char* WORLD_PARK_NAME = "InventoryWorldPark";
    static constexpr const char* CANVAS_PARK_NAME = "InventoryCanvasPark";

    // The slot list is read when the component is created; pass it here (or set `ads` on an
    // inactive object before activating it).
    explicit ImmersiveAdInventory(std::vector<ImmersiveAdConfig> slots = {}) : ads(std::move(slots)) {}

    std::vector<ImmersiveAdConfig> ads;
    bool preloadOnImmersiveReady = true;
    float loadRetryInitialSeconds = 5.f;
    float loadRetryMaxSeconds = 60.f;
    float readyUnusedExpireSeconds = 3600.f;
    ImmersiveReplaceAfterClickMode replaceAfterClick = ImmersiveReplaceAfterClickMode::OnNextShow;
    float replaceAfterShowWithoutClickSeconds = 30.f;
    float replaceMinShowSeconds = 2.f;

    AdsCallbackList<ImmersiveAdLoadEventInfoPtr> AdLoadRequested;
    AdsCallbackList<ImmersiveAdLoadEventInfoPtr> AdLoadSucceeded;
    AdsCallbackList<ImmersiveAdLoadEventInfoPtr> AdLoadFailed;
    AdsCallbackList<ImmersiveAdEventInfoPtr> AdImpression;
    AdsCallbackList<ImmersiveAdEventInfoPtr> AdClicked;
    AdsCallbackList<ImmersiveAdEventInfoPtr, const mobileads::AdValue*> AdPaid;

    void PreloadAll();
    void Refresh(const std::string& adName);
    bool IsReady(const std::string& adName);
    bool IsLoading(const std::string& adName) const;
    bool TryGetConfig(const std::string& adName, ImmersiveAdConfig& config) const;
    bool TryGetReadyAdRectTransform(const std::string& adName, mobileads::AdRect*& rect);
    bool TryGetReadyAdAspectRatio(const std::string& adName, float& ratio);
    mobileads::ImmersiveDisplayAdPtr Take(const std::string& adName, IImmersiveAdEventReceiver* receiver);
    void NotifyAdDestroyed(const mobileads::ImmersiveDisplayAdPtr& ad);
    bool ShouldReplaceShowingAd(bool wasClicked, double shownAtRealtime, bool isNextShow, float showSeconds) const;
    eng::Object* ParkRootFor(const ImmersiveAdConfig& cfg);

    // Read-only views for tools and tests.
    const AdRuntime* RuntimeFor(const std::string& adName) const;
    const std::vector<std::string>& SlotOrder() const { return _order; }
    int SessionCount() const { return static_cast<int>(_sessionsByAd.size()); }

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    AdRuntime* find(const std::string& adName);
    const AdRuntime* find(const std::string& adName) const;
    void EnsureParks();
    void BeginLoad(AdRuntime& rt);
    std::vector<ImmersiveAdAspectRatioPreset> AspectOrder(const AdRuntime& rt) const;
    std::vector<ImmersiveAdAspectRatioPreset> ResolveAspectsForLoad(AdRuntime& rt, std::string& aspectLog) const;
    ImmersiveAdLoadEventInfoPtr BuildLoadEventInfo(const AdRuntime& rt) const;
    void OnLoaded(const AdLoadSessionPtr& session, const std::string& name, int generation, mobileads::ImmersiveDisplayAdPtr ad);
    void OnLoadFailed(const AdLoadSessionPtr& session, const std::string& name, int generation, const mobileads::LoadAdError& error);
    void OnAdEvent(const std::weak_ptr<AdLoadSession>& session, int kind, const mobileads::AdValue* value);
    void ScheduleRetryAfterFail(AdRuntime& rt);
    void ScheduleExponentialRetry(AdRuntime& rt);
    bool ReadyExpired(const AdRuntime& rt, double now) const;
    void ExpireReadyIfNeeded(AdRuntime& rt);
    void DestroyReadyAd(AdRuntime& rt);
    bool parkAlive(eng::Object* park, unsigned long long id) const;

    std::vector<std::string> _order;
    std::unordered_map<std::string, AdRuntime> _runtimes;
    std::map<const mobileads::ImmersiveDisplayAd*, AdLoadSessionPtr> _sessionsByAd;
    eng::Object* _worldPark = nullptr;
    eng::Object* _canvasPark = nullptr;
    unsigned long long _worldParkId = 0, _canvasParkId = 0;
    bool _duplicate = false;
    unsigned long long _readyHandle = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
