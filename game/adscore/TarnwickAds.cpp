/*
 * Holds the ad library's start-up state and passes its changes on to listeners. A backend is set
 * through Use, OnCreate starts it, and its ready report runs the callbacks queued until then. The
 * enabled switch is independent of that sequence and has its own listeners.
 */
#include "game/adscore/TarnwickAds.h"

#include "engine/core/Log.h"

TarnwickAds::Handle TarnwickAds::AddOnReady(std::function<void()> callback) {
    if (!callback) return 0;
    if (_ready) {
        callback();
        // Handles count from 1, so 0 names no entry and removing it does nothing.
        return 0;
    }
    return _onReady.Add(std::move(callback));
}

void TarnwickAds::RemoveOnReady(Handle handle) { _onReady.Remove(handle); }

TarnwickAds::Handle TarnwickAds::AddOnAdsEnabledChanged(std::function<void(bool)> callback) {
    return _onAdsEnabledChanged.Add(std::move(callback));
}

void TarnwickAds::RemoveOnAdsEnabledChanged(Handle handle) { _onAdsEnabledChanged.Remove(handle); }

bool TarnwickAds::Use(std::shared_ptr<IAdsBackend> backend) {
    if (!backend) {
        // An argument error in spirit; we log it rather than throw at the caller.
        eng::Log::error("[TarnwickAds] Use: argument is null: backend");
        return false;
    }
    if (_started) {
        eng::Log::warning("[TarnwickAds] OnCreate 已开始，忽略再次 Use。");
        return false;
    }
    _backend = std::move(backend);
    return true;
}

void TarnwickAds::RegisterAfterReady(std::function<void()> action) {
    if (!action) return;
    AddOnReady(std::move(action));
}

void TarnwickAds::SetAdsEnabled(bool enabled) {
    // Listeners hear only real changes: the flag starts true, so a first call with true is silent.
    if (enabled == _adsEnabled) return;
    _adsEnabled = enabled;
    eng::Log::info(std::string("[TarnwickAds] SetAdsEnabled=") + (enabled ? "True" : "False"));
    _onAdsEnabledChanged.Invoke(enabled);
}

void TarnwickAds::OnCreate() {
    if (_started) return;
    if (!_backend) {
        eng::Log::error(std::string("[TarnwickAds] 未注册 IAdsBackend。请确保已依赖 ") + BACKEND_PACKAGE + "（会自动 Use）。");
        // _started is still false here, so OnCreate can be called again after Use.
        return;
    }
    // Set before the call, so a backend that reports ready at once finds the facade already
    // started.
    _started = true;
    _backend->Initialize([] { HandleBackendReady(); });
}

void TarnwickAds::HandleBackendReady() {
    _ready = true;
    // Take the list first: callbacks added while these run see _ready and run at once.
    auto pending = _onReady.TakeAll();
    for (auto& [handle, fn] : pending) fn();
}

void TarnwickAds::ResetForTests() {
    _backend.reset();
    _started = false;
    _ready = false;
    _adsEnabled = true;
    _onReady.Clear();
    _onAdsEnabledChanged.Clear();
}
