/*
 * Turns a request into a PendingLoad: the network answers at once, and the answer goes to the
 * runtime's queue with a due frame, a due time and copies of the callbacks.
 */
#include "sdk/mobileads/ImmersiveAdLoader.h"

#include "engine/core/Time.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/mobileads/MobileAdsRuntime.h"

namespace mobileads {

ImmersiveAdLoader::ImmersiveAdLoader(std::string adUnitId, ImmersiveAdFormat format) {
    _info.adUnitId = std::move(adUnitId);
    _info.format = format;
}

ImmersiveAdLoader& ImmersiveAdLoader::WithAspectRatios(std::vector<NativeAdAspectRatio> ratios) {
    _info.aspectRatios = std::move(ratios);
    return *this;
}

ImmersiveAdLoader& ImmersiveAdLoader::WithAspectRatioOptimization(bool optimize) {
    _info.optimizeAspectRatio = optimize;
    return *this;
}

// The throws below come before the load is queued, so no callback follows them.
void ImmersiveAdLoader::LoadAd(const AdRequest& request) {
    auto network = MobileAds::Network();
    if (!network) throw MobileAdsException("no ad network");
    network->checkOperation(_info.adUnitId, AdOperation::Load);
    MobileAdsRuntime* runtime = MobileAdsRuntime::Ensure();
    if (!runtime) throw MobileAdsException("no engine to deliver the ad on");

    MobileAdsRuntime::PendingLoad load;
    load.request = _info;
    load.request.request = request;
    // Only this load's copy gets the square fallback; _info stays as the caller set it.
    if (load.request.aspectRatios.empty()) load.request.aspectRatios.push_back({1, 1});
    // An empty id becomes a failed load rather than an exception, and the network is not asked to
    // respond.
    if (_info.adUnitId.empty()) {
        load.response.filled = false;
        load.response.error = {ERROR_CODE_INVALID_REQUEST, "ad unit id is empty"};
    } else {
        load.response = network->respond(load.request);
    }
    load.network = network;
    // Never within LoadAd: the caller finishes its own bookkeeping first.
    load.dueFrame = eng::Time::frameCount() + std::max(1, load.response.delayFrames);
    load.dueRealtime = eng::Time::realtimeSinceStartup() + std::max(0.0, load.response.delaySeconds);
    // Copied now, so handlers set on the loader after this call reach only later loads.
    load.onLoaded = OnAdLoaded;
    load.onFailed = OnAdFailedToLoad;
    load.handlers = {OnAdImpression, OnAdClicked, OnAdPaid};
    runtime->enqueue(std::move(load));
}

} // namespace mobileads
