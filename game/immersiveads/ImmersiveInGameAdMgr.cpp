/*
 * Brings up the SDK's immersive display ads once and keeps track of the ad objects in the world.
 * awake claims the single instance and subscribes to TarnwickAds; its ready signal leads to
 * InitImmersive, which starts InitRoutine, and the SDK's completion callback then marks the
 * manager initialized and runs the queued ready callbacks. That queue is static, so callbacks can
 * be added before a manager exists. Ad roots are kept as pointer plus id and checked by rootAlive
 * before their colliders are switched, so a destroyed root is dropped, not touched.
 */
#include "game/immersiveads/ImmersiveInGameAdMgr.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/adscore/TarnwickAds.h"
#include "game/immersiveads/IImmersiveShowingAdOwner.h"
#include "game/immersiveads/ImmersiveAdText.h"
#include "sdk/mobileads/AdComponents.h"
#include "sdk/mobileads/ImmersiveInGameDisplayAd.h"
#include "sdk/mobileads/MobileAds.h"

#include <algorithm>
#include <fmt/format.h>

using ImmersiveAdText::Bool;

// Returns 0 when nothing was queued: the callback was empty, or the manager is already initialized
// and the callback ran before this call returned. Callers must therefore have everything the
// callback uses in place beforehand.
ImmersiveInGameAdMgr::Handle ImmersiveInGameAdMgr::AddOnImmersiveReady(std::function<void()> callback) {
    if (!callback) return 0;
    if (!g_Instance || !g_Instance->_isInitialized) return _onImmersiveReady.Add(std::move(callback));
    callback();
    return 0;
}

void ImmersiveInGameAdMgr::RemoveOnImmersiveReady(Handle handle) { _onImmersiveReady.Remove(handle); }

// Drops the handle, so an action added here cannot be withdrawn later.
void ImmersiveInGameAdMgr::RegisterAfterImmersiveReady(std::function<void()> action) {
    if (!action) return;
    AddOnImmersiveReady(std::move(action));
}

bool ImmersiveInGameAdMgr::GraphicsDeviceAvailable() {
    eng::Engine* e = eng::Engine::current();
    return (e && e->systemInfo().graphicsDeviceAvailable) || mobileads::MobileAds::HeadlessDisplay();
}

void ImmersiveInGameAdMgr::awake() {
    if (g_Instance && g_Instance != this) {
        eng::Log::warning("[ImmersiveAdMgr] 场景中存在多个 ImmersiveInGameAdMgr，保留先注册的实例。");
        // Tells onDestroy that this component never subscribed and has no handles to remove.
        _duplicate = true;
        eng::destroy(this);
        return;
    }
    g_Instance = this;
    object().dontDestroyOnLoad();
    // Captures nothing: the handler is static and finds the manager through g_Instance, so it does
    // nothing once that is null.
    _enabledHandle = TarnwickAds::AddOnAdsEnabledChanged([](bool enabled) { OnAdsEnabledChanged(enabled); });
    if (autoInitOnAdsReady) {
        std::weak_ptr<bool> alive = _alive;
        _readyHandle = TarnwickAds::AddOnReady([this, alive] {
            if (alive.lock()) InitImmersive();
        });
    }
}

void ImmersiveInGameAdMgr::onDestroy() {
    *_alive = false;
    if (_duplicate) return;
    TarnwickAds::RemoveOnAdsEnabledChanged(_enabledHandle);
    TarnwickAds::RemoveOnReady(_readyHandle);
    if (g_Instance == this) {
        _adRoots.clear();
        g_Instance = nullptr;
    }
}

// Repeat calls are ignored once an attempt has started. InitRoutine clears _initStarted on the
// failures that may be retried, and the inactive case returns before setting it, so a later call
// can begin again.
void ImmersiveInGameAdMgr::InitImmersive() {
    if (_isInitialized || _initStarted) return;
    if (!isActiveAndEnabled()) {
        eng::Log::warning("[ImmersiveAdMgr] InitImmersive：物体未激活，无法启动协程。");
        return;
    }
    _initStarted = true;
    startRoutine(InitRoutine());
}

eng::Routine ImmersiveInGameAdMgr::InitRoutine() {
    if (_isInitialized) co_return;
    if (!TarnwickAds::IsReady()) {
        eng::Log::warning("[ImmersiveAdMgr] Ads 尚未就绪，请先 TarnwickAds.OnCreate()。");
        _initStarted = false;
        co_return;
    }
    // Waits one frame at a time, 120 at most. The test is repeated below because the loop also
    // ends when the count runs out.
    for (int i = 0; i < GRAPHICS_DEVICE_WAIT_FRAMES && !GraphicsDeviceAvailable(); ++i) co_await eng::WaitFrame{};
    if (!GraphicsDeviceAvailable()) {
        eng::Log::error("[ImmersiveAdMgr] Graphics device 仍为 null，放弃 Immersive 初始化。");
        _initStarted = false;
        co_return;
    }
    bool supported = false;
    try {
        supported = mobileads::ImmersiveInGameDisplayAd::IsImmersiveInGameDisplayAdsSupported();
    } catch (const std::exception& e) {
        eng::Log::error(std::string("[ImmersiveAdMgr] IsImmersiveInGameDisplayAdsSupported 异常: ") + e.what());
        _initStarted = false;
        co_return;
    }
    eng::Engine& engine = object().engine();
    const bool realDevice = engine.systemInfo().graphicsDeviceAvailable;
    // Our renderer is OpenGL 3.3 core: no compute stage.
    const bool computeShaders = false;
    eng::Log::info(fmt::format("[ImmersiveAdMgr] Supported={}, computeShaders={}, graphicsDevice={}, platform={}", Bool(supported),
                               Bool(computeShaders), realDevice ? "OpenGLCore" : "Null", engine.systemInfo().operatingSystem));
    if (!supported) {
        eng::Log::warning("[ImmersiveAdMgr] 当前设备不支持 Immersive In-Game Display Ads，跳过初始化。");
        co_return;  // _initStarted stays set: no further attempt this run
    }
    std::weak_ptr<bool> alive = _alive;
    try {
        // Success is reported by the callback, not by this call returning. _initStarted stays set
        // meanwhile and blocks a second Initialize.
        mobileads::ImmersiveInGameDisplayAd::Initialize([this, alive] {
            if (alive.lock()) OnImmersiveInitComplete();
        });
    } catch (const std::exception& e) {
        eng::Log::error(std::string("[ImmersiveAdMgr] ImmersiveInGameDisplayAd.Initialize 异常: ") + e.what());
        _initStarted = false;
    }
}

void ImmersiveInGameAdMgr::OnImmersiveInitComplete() {
    eng::Log::info("[ImmersiveAdMgr] ImmersiveInGameDisplayAd 初始化完成。");
    // Set before the callbacks run, so one that calls AddOnImmersiveReady gets its new callback
    // run at once instead of queued with nobody left to run it.
    _isInitialized = true;
    auto pending = _onImmersiveReady.TakeAll();
    // Runs over a local list, so a callback may change the static one without disturbing the loop.
    for (auto& [h, fn] : pending) fn();
}

// The camera is recorded at any time, but the SDK receives it only from a call made after
// initialization.
void ImmersiveInGameAdMgr::SetMeasureCamera(eng::Camera* camera) {
    if (!camera) {
        eng::Log::warning("[ImmersiveAdMgr] SetMeasureCamera：camera 为空。");
        return;
    }
    measureCamera = camera;
    const std::string name = camera->object().name();
    if (_isInitialized) {
        mobileads::ImmersiveInGameDisplayAd::SetMeasureCamera(camera);
        eng::Log::info(fmt::format("[ImmersiveAdMgr] SetMeasureCamera={} orthographic={} depth={}", name, Bool(camera->orthographic),
                                   camera->depth));
    } else {
        eng::Log::warning("[ImmersiveAdMgr] SetMeasureCamera：Immersive 尚未初始化，已记录相机=" + name + "，初始化后需再次调用才会生效。");
    }
}

// The order matters: isAlive is given only the address, and the object is dereferenced only after
// it says yes. The id then tells a new object at a reused address from the one that was
// registered.
bool ImmersiveInGameAdMgr::rootAlive(const AdRootRef& r) const {
    eng::Engine* e = eng::Engine::current();
    return e && e->isAlive(r.object) && r.object->id() == r.id && !r.object->isDestroyed();
}

void ImmersiveInGameAdMgr::RegisterAd(eng::Object* adRoot) {
    if (!adRoot) return;
    // A matching address counts as a repeat only while its entry is alive. If a new object sits at
    // a destroyed root's address, it gets its own entry and the stale one is pruned later by its
    // id.
    for (const auto& r : _adRoots)
        if (r.object == adRoot && rootAlive(r)) return;
    if (_adRoots.capacity() < 4) _adRoots.reserve(4);
    _adRoots.push_back({adRoot, adRoot->id()});
}

void ImmersiveInGameAdMgr::RegisterAd(const mobileads::ImmersiveDisplayAdPtr& ad) {
    if (ad) RegisterAd(ad->GameObject());
}

void ImmersiveInGameAdMgr::UnregisterAd(eng::Object* adRoot) {
    if (!adRoot) return;
    // Compares addresses only, so stale entries can be removed without touching their objects.
    std::erase_if(_adRoots, [adRoot](const AdRootRef& r) { return r.object == adRoot; });
}

void ImmersiveInGameAdMgr::UnregisterAd(const mobileads::ImmersiveDisplayAdPtr& ad) {
    if (ad) UnregisterAd(ad->GameObject());
}

std::vector<eng::Object*> ImmersiveInGameAdMgr::AdRoots() {
    std::erase_if(_adRoots, [this](const AdRootRef& r) { return !rootAlive(r); });
    std::vector<eng::Object*> out;
    for (const auto& r : _adRoots) out.push_back(r.object);
    return out;
}

void ImmersiveInGameAdMgr::SetAdCollidersEnabled(eng::Object* adRoot, bool enabled) {
    if (!adRoot) return;
    // Engine colliders are switched along with the SDK's click areas, so anything else that relies
    // on a collider below an ad root is affected too.
    for (auto* c : adRoot->getComponentsInChildren<eng::Collider>(true)) c->setEnabled(enabled);
    for (auto* c : adRoot->getComponentsInChildren<mobileads::AdClickCollider>(true)) c->setEnabled(enabled);
}

void ImmersiveInGameAdMgr::SetImmersiveClicksEnabled(bool enabled) {
    // Walks backwards because dead entries are erased on the way: erasing index 1 of three moves
    // the old index 2 down, but that one has already been handled.
    for (size_t i = _adRoots.size(); i-- > 0;) {
        if (!rootAlive(_adRoots[i])) {
            _adRoots.erase(_adRoots.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        SetAdCollidersEnabled(_adRoots[i].object, enabled);
    }
}

void ImmersiveInGameAdMgr::SetImmersiveClicksEnabled(eng::Object* adRoot, bool enabled) { SetAdCollidersEnabled(adRoot, enabled); }

void ImmersiveInGameAdMgr::SetImmersiveClicksEnabled(const mobileads::ImmersiveDisplayAdPtr& ad, bool enabled) {
    if (ad) SetAdCollidersEnabled(ad->GameObject(), enabled);
}

void ImmersiveInGameAdMgr::HideAllShowingAds() {
    eng::Engine& e = object().engine();
    auto owners = e.findObjectsOfType<IImmersiveShowingAdOwner>(true);
    // Two passes over the same list: overlay owners are told to hide only after all the others.
    for (auto* o : owners)
        if (!o->IsOverlayOwner()) o->HideShowingAdsForAdsOff();
    for (auto* o : owners)
        if (o->IsOverlayOwner()) o->HideShowingAdsForAdsOff();
}

void ImmersiveInGameAdMgr::OnAdsEnabledChanged(bool enabled) {
    // Only switching off acts here; switching ads on again does not bring hidden ones back by
    // itself.
    if (!enabled && g_Instance) g_Instance->HideAllShowingAds();
}
