#pragma once
// The process-wide entry point of the ad library: starts the SDK once through the registered
// backend and tells every ad component whether the SDK is ready and whether ads are enabled.
// Not started → started → ready, never backwards within a run.
#include "game/adscore/AdsCallbackList.h"
#include "game/adscore/IAdsBackend.h"

#include <functional>
#include <memory>
#include <string>

class TarnwickAds {
public:
    // The package that carries the backend for our advertising SDK; named in the error when no
    // backend was registered.
    static constexpr const char* BACKEND_PACKAGE = "com.veldrane.ads.mobileads";

    using Handle = AdsCallbackList<>::Handle;

    static bool HasBackend() { return _backend != nullptr; }
    static bool IsReady() { return _ready; }
    static bool AdsEnabled() { return _adsEnabled; }
    static bool IsStarted() { return _started; }

    // OnReady: added while ready runs at once and is not kept; otherwise kept until ready.
    static Handle AddOnReady(std::function<void()> callback);
    static void RemoveOnReady(Handle handle);
    static Handle AddOnAdsEnabledChanged(std::function<void(bool)> callback);
    static void RemoveOnAdsEnabledChanged(Handle handle);

    // False (and an error log) for a null backend; ignored with a warning once started.
    static bool Use(std::shared_ptr<IAdsBackend> backend);
    static void RegisterAfterReady(std::function<void()> action);
    static void SetAdsEnabled(bool enabled);
    static void OnCreate();

    // Back to the state of a fresh process (tests).
    static void ResetForTests();

private:
    static void HandleBackendReady();

    static inline std::shared_ptr<IAdsBackend> _backend;
    static inline bool _started = false;
    static inline bool _ready = false;
    static inline bool _adsEnabled = true;
    static inline AdsCallbackList<> _onReady;
    static inline AdsCallbackList<bool> _onAdsEnabledChanged;
};
