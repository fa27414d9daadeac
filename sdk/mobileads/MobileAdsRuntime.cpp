/*
 * Does the SDK's per-frame work from a single engine component reached through a global pointer.
 * Each update drains the main-thread queue before it looks at the loads, so a load that a drained
 * action enqueues as already due is delivered in the same frame. Delivery builds the ad or picks
 * the error, then calls the load's callback.
 */
#include "sdk/mobileads/MobileAdsRuntime.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "sdk/mobileads/MainThreadDispatcher.h"

namespace mobileads {

namespace {
MobileAdsRuntime* g_runtime = nullptr;
}

MobileAdsRuntime* MobileAdsRuntime::instance() { return g_runtime; }

MobileAdsRuntime* MobileAdsRuntime::Ensure() {
    if (g_runtime) return g_runtime;
    eng::Engine* e = eng::Engine::current();
    // Without an engine nothing is created and the result is null; a later call tries again.
    if (!e) return nullptr;
    eng::Object* o = e->createObject(OBJECT_NAME);
    o->dontDestroyOnLoad();
    return o->addComponent<MobileAdsRuntime>();
}

void MobileAdsRuntime::awake() {
    // The first instance keeps the role. The matching test in onDestroy stops another instance
    // from clearing the pointer when it goes.
    if (!g_runtime) g_runtime = this;
}

void MobileAdsRuntime::onDestroy() {
    if (g_runtime == this) g_runtime = nullptr;
    _loads.clear();
}

void MobileAdsRuntime::enqueue(PendingLoad load) { _loads.push_back(std::move(load)); }

void MobileAdsRuntime::update() {
    MainThreadDispatcher::Drain();
    deliverDueLoads();
}

void MobileAdsRuntime::deliverDueLoads() {
    const long long frame = eng::Time::frameCount();
    const double now = eng::Time::realtimeSinceStartup();
    std::vector<PendingLoad> due;
    for (auto it = _loads.begin(); it != _loads.end();) {
        // Both the frame and the clock must have been reached. The small tolerance absorbs
        // rounding: a load due at 2.0 goes out when the clock reads 1.9999999999.
        if (frame >= it->dueFrame && now + 1e-9 >= it->dueRealtime) {
            due.push_back(std::move(*it));
            // erase keeps the order of the rest, so loads due together are delivered in the order
            // they were enqueued.
            it = _loads.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks may start new loads (retries) and destroy objects; they work on our copy.
    for (PendingLoad& load : due) {
        // The try is inside the loop, so a std::exception from one callback does not hold back the
        // remaining loads, which have already left _loads.
        try {
            if (load.response.filled && load.response.creative) {
                auto ad = std::make_shared<ImmersiveDisplayAd>(load.network, load.request, load.response.creative,
                                                               load.response.paidValue, load.handlers);
                if (load.onLoaded) load.onLoaded(ad);
            } else {
                LoadAdError err = load.response.error;
                if (load.response.filled) err = {ERROR_CODE_INTERNAL_ERROR, "filled without a creative"};
                if (load.onFailed) load.onFailed(err);
            }
        } catch (const std::exception& e) {
            eng::Log::error(std::string("[MobileAds] ad load callback failed: ") + e.what());
        }
    }
}

} // namespace mobileads
