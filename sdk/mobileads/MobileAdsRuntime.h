#pragma once
// The SDK's hidden object: drains the main-thread queue and delivers due ad loads every frame.
#include "engine/core/Component.h"
#include "sdk/mobileads/AdNetwork.h"
#include "sdk/mobileads/ImmersiveDisplayAd.h"

#include <functional>
#include <memory>
#include <vector>

namespace mobileads {

class MobileAdsRuntime : public eng::Component {
public:
    static constexpr const char* OBJECT_NAME = "MobileAdsRuntime";
    // The runtime of the current engine, created (hidden, surviving scene loads) on first use.
    static MobileAdsRuntime* Ensure();
    static MobileAdsRuntime* instance();

    struct PendingLoad {
        AdLoadRequestInfo request;
        AdResponse response;
        std::shared_ptr<AdNetwork> network;
        long long dueFrame = 0;
        double dueRealtime = 0;
        std::function<void(ImmersiveDisplayAdPtr)> onLoaded;
        std::function<void(const LoadAdError&)> onFailed;
        AdEventHandlers handlers;
    };
    void enqueue(PendingLoad load);
    int pendingLoadCount() const { return static_cast<int>(_loads.size()); }

    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    void deliverDueLoads();
    std::vector<PendingLoad> _loads;
};

} // namespace mobileads
