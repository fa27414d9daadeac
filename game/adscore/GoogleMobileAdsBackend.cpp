/*
 * Connects the ads facade to the mobile ads SDK. The start-up hooks and AdsBootstrap::start share
 * one registration, which must come before TarnwickAds::OnCreate because that call needs a
 * backend. Initialize moves the SDK's completion to the main thread and logs the adapter states
 * before reporting ready.
 */
#include "game/adscore/GoogleMobileAdsBackend.h"

#include "engine/core/Log.h"
#include "game/adscore/TarnwickAds.h"
#include "sdk/mobileads/MainThreadDispatcher.h"
#include "sdk/mobileads/MobileAds.h"

#include <fmt/format.h>

void GoogleMobileAdsBackend::EnsureRegistered() {
    // Use would replace a backend already set, so the first one registered stays.
    if (TarnwickAds::HasBackend()) return;
    TarnwickAds::Use(std::make_shared<GoogleMobileAdsBackend>());
    eng::Log::info("[TarnwickAds.Google] Backend registered.");
}

void GoogleMobileAdsBackend::RegisterOnSubsystemRegistration() { EnsureRegistered(); }
void GoogleMobileAdsBackend::RegisterBeforeSceneLoad() { EnsureRegistered(); }

void GoogleMobileAdsBackend::Initialize(std::function<void()> onReady) {
    mobileads::MobileAds::Initialize([onReady](std::shared_ptr<mobileads::InitializationStatus> status) {
        // This runs on the SDK's thread: everything else happens on the main thread, next frame.
        mobileads::MainThreadDispatcher::RunOnMainThread([onReady, status] {
            // Without a status onReady is not called, so the facade stays started but not ready.
            if (!status) {
                eng::Log::error("[TarnwickAds.Google] MobileAds initStatus is null");
                return;
            }
            for (const auto& [adapter, s] : status->getAdapterStatusMap())
                eng::Log::info(fmt::format("[TarnwickAds.Google] Adapter={} State={} Latency={}ms", adapter,
                                           mobileads::adapterStateName(s.initializationState), s.latencyMillis));
            eng::Log::info("[TarnwickAds.Google] MobileAds 初始化完成。");
            if (onReady) onReady();
        });
    });
}
