/*
 * Keeps one preloaded ad per configured slot and hands it over on request. BeginLoad sends a
 * request; OnLoaded parks the result under an inactive object and marks the slot ready, while
 * OnLoadFailed sets a retry timer that update counts down. Take gives the ad away and starts the
 * next load at once. An AdLoadSession follows each ad from request to destruction and routes its
 * events, first to the inventory's subscribers and then to whoever took it. Whoever destroys an ad
 * must call NotifyAdDestroyed first, which silences that session. Load results are matched to
 * their slot by name and generation, so late ones are dropped.
 */
#include "game/immersiveads/ImmersiveAdInventory.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/immersiveads/ImmersiveAdAspectRatios.h"
#include "game/immersiveads/ImmersiveAdLoadEventInfoUtil.h"
#include "game/immersiveads/ImmersiveAdText.h"
#include "game/immersiveads/ImmersiveInGameAdMgr.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {
// Real time since start-up, read live (the frame's stamp is stale between frames: a caller asking
// long after the last frame must see the ad's true age).
double realNow() {
    eng::Engine* e = eng::Engine::current();
    return e ? e->clock().now() : eng::Time::realtimeSinceStartup();
}

// Passed to OnAdEvent as a plain int, whose switches treat PAID as the default case.
enum EventKind { IMPRESSION, CLICK, PAID };

std::string join(const std::vector<ImmersiveAdAspectRatioPreset>& list) {
    std::string s;
    for (auto p : list) {
        if (!s.empty()) s += ',';
        s += ImmersiveAdAspectRatios::Label(p);
    }
    return s.empty() ? "1:1" : s;
}

// The index is not checked, so callers must bring it into range first. The position is printed
// from one: index 1 of three gives "16:5 (2/3)" when 16:5 is second.
std::string aspectAt(const std::vector<ImmersiveAdAspectRatioPreset>& order, int index) {
    return fmt::format("{} ({}/{})", ImmersiveAdAspectRatios::Label(order[static_cast<size_t>(index)]), index + 1, order.size());
}
} // namespace

// ---- lifecycle ----

void ImmersiveAdInventory::awake() {
    if (g_Instance && g_Instance != this) {
        eng::Log::warning("[ImmersiveAdInventory] 已存在实例，销毁重复物体。");
        // Lets onDestroy of the duplicate return early instead of tearing down the real instance's
        // slots.
        _duplicate = true;
        eng::destroy(this);
        return;
    }
    g_Instance = this;
    object().dontDestroyOnLoad();
    EnsureParks();
    for (const ImmersiveAdConfig& cfg : ads) {
        if (cfg.adName.empty()) continue;
        // The first config with a name wins. _order keeps the configured sequence, which
        // preloading, update and teardown follow.
        if (_runtimes.count(cfg.adName)) {
            eng::Log::warning("[ImmersiveAdInventory] 重复 adName: " + cfg.adName);
            continue;
        }
        AdRuntime rt;
        rt.Config = cfg;
        _runtimes.emplace(cfg.adName, std::move(rt));
        _order.push_back(cfg.adName);
    }
    if (preloadOnImmersiveReady) {
        // The token expires together with this object, so a callback that fires later does not
        // touch a dangling this. The load and event callbacks in BeginLoad use the same check.
        std::weak_ptr<bool> alive = _alive;
        _readyHandle = ImmersiveInGameAdMgr::AddOnImmersiveReady([this, alive] {
            if (alive.lock()) PreloadAll();
        });
    }
}

void ImmersiveAdInventory::onDestroy() {
    *_alive = false;
    if (_duplicate || g_Instance != this) return;
    ImmersiveInGameAdMgr::RemoveOnImmersiveReady(_readyHandle);
    for (const std::string& name : _order) DestroyReadyAd(_runtimes[name]);
    // What remains here are sessions of ads already taken. Those ads belong to their takers and
    // are not destroyed, but their events stop.
    for (auto& [ad, session] : _sessionsByAd) {
        session->Receiver = nullptr;
        session->Voided = true;
    }
    _sessionsByAd.clear();
    // With the slots gone, a load result that still arrives finds no runtime and OnLoaded destroys
    // its ad.
    _runtimes.clear();
    _order.clear();
    g_Instance = nullptr;
}

// The pointer is dereferenced only after the engine confirms it is alive. Comparing the id catches
// a different object created at the same address.
bool ImmersiveAdInventory::parkAlive(eng::Object* park, unsigned long long id) const {
    return park && object().engine().isAlive(park) && park->id() == id && !park->isDestroyed();
}

void ImmersiveAdInventory::EnsureParks() {
    eng::Engine& e = object().engine();
    // Parks exist so that a loaded ad has a place where it is not drawn until someone takes it.
    auto make = [&](eng::Object*& park, unsigned long long& id, const char* name) {
        if (parkAlive(park, id)) return;
        park = e.createObject(name, &object());
        park->setActive(false);
        id = park->id();
    };
    make(_worldPark, _worldParkId, WORLD_PARK_NAME);
    make(_canvasPark, _canvasParkId, CANVAS_PARK_NAME);
}

// Rebuilds a park that was destroyed in the meantime, so callers should ask each time rather than
// keep the pointer.
eng::Object* ImmersiveAdInventory::ParkRootFor(const ImmersiveAdConfig& cfg) {
    EnsureParks();
    return cfg.adType == ImmersiveAdType::UI_CANVAS ? _canvasPark : _worldPark;
}

AdRuntime* ImmersiveAdInventory::find(const std::string& adName) {
    auto it = _runtimes.find(adName);
    return it == _runtimes.end() ? nullptr : &it->second;
}

const AdRuntime* ImmersiveAdInventory::find(const std::string& adName) const {
    auto it = _runtimes.find(adName);
    return it == _runtimes.end() ? nullptr : &it->second;
}

const AdRuntime* ImmersiveAdInventory::RuntimeFor(const std::string& adName) const { return find(adName); }

// ---- loading ----

void ImmersiveAdInventory::PreloadAll() {
    ImmersiveInGameAdMgr* mgr = ImmersiveInGameAdMgr::Instance();
    if (!mgr || !mgr->IsInitialized()) {
        eng::Log::warning("[ImmersiveAdInventory] Immersive 未就绪，跳过 PreloadAll。");
        return;
    }
    // A copy, because BeginLoad runs subscribers and _order may be cleared underneath the loop.
    // Each name is looked up again for the same reason.
    const std::vector<std::string> order = _order;
    for (const std::string& name : order)
        if (AdRuntime* rt = find(name); rt && !rt->ReadyAd && !rt->Loading) BeginLoad(*rt);
}

std::vector<ImmersiveAdAspectRatioPreset> ImmersiveAdInventory::AspectOrder(const AdRuntime& rt) const {
    // Worked out afresh each time: a rotated screen changes the nearest aspect.
    if (rt.Config.aspectLoadMode == ImmersiveAspectLoadMode::ScreenPriority)
        return ImmersiveAdAspectRatios::OrderByScreenProximity(rt.Config.aspectRatios, ImmersiveAdAspectRatios::CurrentScreenAspect());
    return ImmersiveAdAspectRatios::DedupPresets(rt.Config.aspectRatios);
}

// Without a sequential mode all ratios go into one request; with one, a single ratio is sent per
// request. An out-of-range index is written back as 0, so the event info built afterwards names
// the same ratio as the request.
std::vector<ImmersiveAdAspectRatioPreset> ImmersiveAdInventory::ResolveAspectsForLoad(AdRuntime& rt, std::string& aspectLog) const {
    aspectLog.clear();
    if (!rt.Config.UsesSequentialAspectLoad()) return ImmersiveAdAspectRatios::DedupPresets(rt.Config.aspectRatios);
    auto order = AspectOrder(rt);
    if (rt.AspectLoadIndex < 0 || rt.AspectLoadIndex >= static_cast<int>(order.size())) rt.AspectLoadIndex = 0;
    const auto mode = rt.Config.aspectLoadMode;
    aspectLog = fmt::format("aspect={} mode={}", aspectAt(order, rt.AspectLoadIndex), ImmersiveAspectLoadModeName(mode));
    if (mode == ImmersiveAspectLoadMode::ScreenPriority)
        aspectLog += " screen≈" + ImmersiveAdText::Ratio(ImmersiveAdAspectRatios::CurrentScreenAspect());
    return {order[static_cast<size_t>(rt.AspectLoadIndex)]};
}

ImmersiveAdLoadEventInfoPtr ImmersiveAdInventory::BuildLoadEventInfo(const AdRuntime& rt) const {
    auto info = std::make_shared<ImmersiveAdLoadEventInfo>();
    const ImmersiveAdConfig& cfg = rt.Config;
    info->adName = cfg.adName;
    info->adUnitId = cfg.adUnitId;
    info->aspectLoadMode = cfg.aspectLoadMode;
    if (cfg.UsesSequentialAspectLoad()) {
        auto order = AspectOrder(rt);
        const int idx = rt.AspectLoadIndex >= 0 && rt.AspectLoadIndex < static_cast<int>(order.size()) ? rt.AspectLoadIndex : 0;
        info->requestedAspects = ImmersiveAdAspectRatios::Label(order[static_cast<size_t>(idx)]);
        info->aspectTotal = static_cast<int>(order.size());
        info->aspectAttemptIndex = idx;
    } else {
        auto list = ImmersiveAdAspectRatios::DedupPresets(cfg.aspectRatios);
        info->requestedAspects = join(list);
        info->aspectTotal = static_cast<int>(list.size());
        // -1 marks a request that was not one step of a sequence; sequential attempts count from
        // 0.
        info->aspectAttemptIndex = -1;
    }
    info->errorCode = -1;
    return info;
}

// Starts one request for the slot and does nothing while another is running or the manager is not
// initialized. An empty ad unit id is logged and sets no retry timer.
void ImmersiveAdInventory::BeginLoad(AdRuntime& rt) {
    if (rt.Loading) return;
    ImmersiveInGameAdMgr* mgr = ImmersiveInGameAdMgr::Instance();
    if (!mgr || !mgr->IsInitialized()) return;
    const ImmersiveAdConfig& cfg = rt.Config;
    const std::string name = cfg.adName;
    if (cfg.adUnitId.empty()) {
        eng::Log::error("[ImmersiveAdInventory] adUnitId 为空 adName=" + name);
        return;
    }
    // Set before any subscriber or SDK call, so a nested BeginLoad returns at once and a result
    // delivered inside LoadAd can clear it again.
    rt.Loading = true;
    std::string aspectLog;
    auto aspects = ResolveAspectsForLoad(rt, aspectLog);
    const auto kind = cfg.adType == ImmersiveAdType::UI_CANVAS ? mobileads::ImmersiveAdFormat::DisplayCanvas
                                                               : mobileads::ImmersiveAdFormat::Display3D;
    // Numbers the request so its result can be recognised. If request 4 is in flight and Refresh
    // starts request 5, the result of 4 no longer matches: its ad is destroyed and the loading
    // state of 5 stays untouched.
    const int generation = ++rt.LoadGeneration;

    auto loader = std::make_shared<mobileads::ImmersiveAdLoader>(cfg.adUnitId, kind);
    loader->WithAspectRatios(ImmersiveAdAspectRatios::ToApiList(aspects));
    if (cfg.optimizeAspectRatio) loader->WithAspectRatioOptimization(true);

    auto session = std::make_shared<AdLoadSession>();
    session->AdName = name;
    // Built after ResolveAspectsForLoad, which may have corrected the aspect index.
    session->LoadContext = BuildLoadEventInfo(rt);
    session->LoaderKind = kind;
    session->AspectLog = aspectLog;

    // The pending load holds the session; the ad's own event handlers only look it up, so a
    // destroyed ad and its session do not keep each other alive.
    std::weak_ptr<bool> alive = _alive;
    std::weak_ptr<AdLoadSession> weak = session;
    // Carries the slot's name and generation instead of a reference to rt, which may be gone when
    // the result arrives. If the inventory itself is gone, the ad has no owner left and is
    // destroyed on the spot.
    loader->OnAdLoaded = [this, alive, session, name, generation](mobileads::ImmersiveDisplayAdPtr ad) {
        if (alive.lock()) OnLoaded(session, name, generation, std::move(ad));
        else if (ad) {
            try {
                ad->Destroy();
            } catch (const std::exception&) {
            }
        }
    };
    loader->OnAdFailedToLoad = [this, alive, session, name, generation](const mobileads::LoadAdError& error) {
        if (alive.lock()) OnLoadFailed(session, name, generation, error);
    };
    loader->OnAdImpression = [this, alive, weak] {
        if (alive.lock()) OnAdEvent(weak, IMPRESSION, nullptr);
    };
    loader->OnAdClicked = [this, alive, weak] {
        if (alive.lock()) OnAdEvent(weak, CLICK, nullptr);
    };
    loader->OnAdPaid = [this, alive, weak](const mobileads::AdValue& value) {
        if (alive.lock()) OnAdEvent(weak, PAID, &value);
    };

    // Sent before LoadAd, so subscribers see the request before its outcome even if the SDK
    // answers synchronously.
    AdLoadRequested.Invoke(session->LoadContext);
    std::string thrown;
    try {
        loader->LoadAd(mobileads::AdRequest{});
    } catch (const std::exception& e) {
        // Only remembered here; the failure is handled after the Loading line, which keeps the log
        // in order.
        thrown = e.what();
    }
    eng::Log::info(fmt::format("[ImmersiveAdInventory] Loading adName={} unit={} loader={}{}", name, cfg.adUnitId,
                               mobileads::formatName(kind), aspectLog.empty() ? "" : " " + aspectLog));
    // A request the SDK refused outright is a failed load like any other: reported and retried.
    if (!thrown.empty()) OnLoadFailed(session, name, generation, {mobileads::ERROR_CODE_INTERNAL_ERROR, thrown});
}

void ImmersiveAdInventory::OnLoaded(const AdLoadSessionPtr& session, const std::string& name, int generation,
                                    mobileads::ImmersiveDisplayAdPtr ad) {
    AdRuntime* rt = find(name);
    if (!rt || rt->LoadGeneration != generation) {
        // A stale result (the slot was refreshed meanwhile): nobody may see this ad.
        session->Voided = true;
        if (ad) {
            try {
                ad->Destroy();
            } catch (const std::exception&) {
            }
        }
        return;
    }
    rt->Loading = false;
    // A result ends the backoff, so the next series of failures starts again from the initial
    // delay.
    rt->RetryFailCount = 0;
    if (rt->Config.aspectLoadMode == ImmersiveAspectLoadMode::DebugCycle) {
        auto order = AspectOrder(*rt);
        if (!order.empty()) {
            // Moves to the next ratio and wraps: with three ratios, index 2 becomes 0. The other
            // modes go back to their first choice after a result.
            rt->AspectLoadIndex = (rt->AspectLoadIndex + 1) % static_cast<int>(order.size());
            eng::Log::info(fmt::format("[ImmersiveAdInventory] DebugCycle next aspect adName={} -> {}", name, aspectAt(order, rt->AspectLoadIndex)));
        }
    } else {
        rt->AspectLoadIndex = 0;
    }
    if (!ad) {
        session->Voided = true;
        eng::Log::error("[ImmersiveAdInventory] Loaded ad is null adName=" + name);
        ScheduleRetryAfterFail(*rt);
        return;
    }
    // A slot holds at most one ready ad; an older one is voided and destroyed before its fields
    // are overwritten.
    DestroyReadyAd(*rt);

    eng::Object* park = ParkRootFor(rt->Config);
    // The child count shows whether attaching added an object. If it grew, the last child is taken
    // as the ad's object; if not, ReadyAdGo stays null and the rect query reports failure.
    const int before = park->transform().childCount();
    try {
        ad->AttachTo(park);
    } catch (const std::exception& e) {
        // An ad that cannot be parked cannot be shown either: drop it and try again later.
        eng::Log::warning(fmt::format("[ImmersiveAdInventory] Attach failed adName={} {}", name, e.what()));
        // The session is not in _sessionsByAd yet, so NotifyAdDestroyed could not find it and it
        // is voided by hand.
        session->Voided = true;
        try {
            ad->Destroy();
        } catch (const std::exception&) {
        }
        ScheduleRetryAfterFail(*rt);
        return;
    }
    const int after = park->transform().childCount();
    rt->ReadyAdGo = after > before ? &park->transform().child(after - 1)->object() : nullptr;

    session->Ad = ad;
    rt->ReadyAd = ad;
    rt->ReadySession = session;
    rt->ReadyAtRealtime = realNow();
    // This entry keeps the session alive for the ad's weak event handlers after Take has emptied
    // the slot. NotifyAdDestroyed removes it.
    _sessionsByAd[ad.get()] = session;

    // This is the same object that was sent with AdLoadRequested, now completed in place.
    ImmersiveAdLoadEventInfo& info = *session->LoadContext;
    info.loadedAspect = ImmersiveAdLoadEventInfoUtil::ResolveLoadedAspectLabel(ad, info.requestedAspects);
    info.loadedAspectRatio = ImmersiveAdLoadEventInfoUtil::ResolveLoadedAspectRatio(ad);
    // Raised once the slot is fully set up, so a subscriber can already query or take the ad.
    AdLoadSucceeded.Invoke(session->LoadContext);
    eng::Log::info(fmt::format("[ImmersiveAdInventory] Ready adName={} type={} loader={}{}", name, ImmersiveAdTypeName(rt->Config.adType),
                               mobileads::formatName(session->LoaderKind), session->AspectLog.empty() ? "" : " " + session->AspectLog));
}

void ImmersiveAdInventory::OnLoadFailed(const AdLoadSessionPtr& session, const std::string& name, int generation,
                                        const mobileads::LoadAdError& error) {
    AdRuntime* rt = find(name);
    // A stale failure is dropped without an event or a retry, since a newer request now owns the
    // slot's state.
    if (!rt || rt->LoadGeneration != generation) return;
    session->Voided = true;
    rt->Loading = false;
    // Fills in the shared load context first, so both the event and the log below carry the error.
    ImmersiveAdLoadEventInfoUtil::ApplyLoadError(session->LoadContext.get(), &error);
    AdLoadFailed.Invoke(session->LoadContext);
    const ImmersiveAdLoadEventInfo& info = *session->LoadContext;
    const std::string msg = info.errorMessage.value_or("");
    eng::Log::warning(fmt::format("[ImmersiveAdInventory] Load failed adName={}{} code={}{}", name,
                                  session->AspectLog.empty() ? "" : " " + session->AspectLog, info.errorCode,
                                  msg.empty() ? "" : " msg=" + msg));
    ScheduleRetryAfterFail(*rt);
}

// Reports to the inventory's subscribers first, then to the receiver set by Take; an ad still
// parked has no receiver. For a paid event, value points at the SDK callback's argument, so a
// listener that needs it later must copy it.
void ImmersiveAdInventory::OnAdEvent(const std::weak_ptr<AdLoadSession>& weak, int kind, const mobileads::AdValue* value) {
    // The locked pointer keeps the session valid for the whole call, even if a subscriber causes
    // its map entry to be erased.
    AdLoadSessionPtr session = weak.lock();
    if (!session || session->Voided) return;
    auto info = ImmersiveAdLoadEventInfoUtil::BuildDisplayEventInfo(
        session->AdName, session->LoadContext ? session->LoadContext->adUnitId : std::nullopt, session->Ad, session->LoadContext.get());
    switch (kind) {
    case IMPRESSION: AdImpression.Invoke(info); break;
    case CLICK: AdClicked.Invoke(info); break;
    default: AdPaid.Invoke(info, value); break;
    }
    // Subscribers may have destroyed the ad; only a session still live reaches its receiver.
    if (session->Voided || !session->Receiver) return;
    switch (kind) {
    case IMPRESSION: session->Receiver->OnAdImpression(); break;
    case CLICK: session->Receiver->OnAdClicked(); break;
    default: session->Receiver->OnAdPaidEvent(value); break;
    }
}

// ---- retries ----

void ImmersiveAdInventory::ScheduleRetryAfterFail(AdRuntime& rt) {
    // Sequential modes try the next ratio after a short fixed delay and back off only when the
    // list is used up. With three ratios and a 2 second delay, failures at index 0 and 1 each wait
    // 2 seconds. A failure at index 2 resets the index to 0 and uses the exponential delay, so the
    // fail count grows per round rather than per request.
    if (!rt.Config.UsesSequentialAspectLoad()) {
        ScheduleExponentialRetry(rt);
        return;
    }
    const std::string& name = rt.Config.adName;
    const std::string mode = ImmersiveAspectLoadModeName(rt.Config.aspectLoadMode);
    auto order = AspectOrder(rt);
    const int n = static_cast<int>(order.size());
    if (rt.AspectLoadIndex >= 0 && rt.AspectLoadIndex < n)
        eng::Log::info(fmt::format("[ImmersiveAdInventory] Aspect load failed adName={} aspect={} mode={}", name, aspectAt(order, rt.AspectLoadIndex), mode));
    rt.AspectLoadIndex += 1;
    if (rt.AspectLoadIndex >= 0 && rt.AspectLoadIndex < n) {
        const float delay = std::max(rt.Config.aspectLoadFailNextSeconds, 0.1f);
        rt.RetryTimer = delay;
        eng::Log::info(fmt::format("[ImmersiveAdInventory] Next aspect in {}s adName={} next={} mode={}", ImmersiveAdText::Float(delay), name,
                                   aspectAt(order, rt.AspectLoadIndex), mode));
        return;
    }
    rt.AspectLoadIndex = 0;
    eng::Log::info("[ImmersiveAdInventory] All aspects failed, exponential retry adName=" + name);
    ScheduleExponentialRetry(rt);
}

// Doubles the delay with each failure up to the maximum. An initial 2 and a maximum of 60 give 2,
// 4, 8, 16, 32, then 60 seconds. The floor of 0.1 keeps the timer positive, which matters because
// update reads zero or less as no retry pending.
void ImmersiveAdInventory::ScheduleExponentialRetry(AdRuntime& rt) {
    const float base = std::max(loadRetryInitialSeconds, 0.1f);
    const float ceiling = std::max(loadRetryMaxSeconds, base);
    // The exponent is capped well past the ceiling so a very long outage cannot overflow it.
    const float delay = std::min(base * std::pow(2.f, static_cast<float>(std::min(rt.RetryFailCount, 30))), ceiling);
    rt.RetryTimer = delay;
    rt.RetryFailCount += 1;
    eng::Log::info(fmt::format("[ImmersiveAdInventory] Retry scheduled adName={} in={}s failCount={}", rt.Config.adName,
                               ImmersiveAdText::Float(delay), rt.RetryFailCount));
}

// ---- per frame and expiry ----

bool ImmersiveAdInventory::ReadyExpired(const AdRuntime& rt, double now) const {
    // A non-positive expiry time turns expiry off, and a negative stamp means no ad is ready. An
    // ad ready at second 100 with a limit of 3600 expires from second 3700 on.
    return rt.ReadyAd && readyUnusedExpireSeconds > 0.f && rt.ReadyAtRealtime >= 0.0 &&
           now - rt.ReadyAtRealtime >= static_cast<double>(readyUnusedExpireSeconds);
}

void ImmersiveAdInventory::update() {
    const double now = realNow();
    // Unscaled, so retries keep counting down while game time is slowed or stopped.
    const float dt = eng::Time::unscaledDeltaTime();
    // Iterates over a copy, because the loads started below run subscribers that may change the
    // slots.
    const std::vector<std::string> order = _order;
    for (const std::string& name : order) {
        AdRuntime* rt = find(name);
        if (!rt) continue;
        if (rt->ReadyAd) {
            if (ReadyExpired(*rt, now)) {
                eng::Log::info(fmt::format("[ImmersiveAdInventory] Ready 未用过期 adName={} after={}s", name,
                                           ImmersiveAdText::Float(readyUnusedExpireSeconds)));
                DestroyReadyAd(*rt);
                if (!rt->Loading) BeginLoad(*rt);
            }
        } else if (!rt->Loading && rt->RetryTimer > 0.f) {
            rt->RetryTimer -= dt;
            if (rt->RetryTimer <= 0.f) BeginLoad(*rt);
        }
    }
}

// Applies the same age limit at the moment of use, so an ad that ran out since the last update is
// not handed over. The slot may be empty afterwards, so callers must check ReadyAd again.
void ImmersiveAdInventory::ExpireReadyIfNeeded(AdRuntime& rt) {
    if (!ReadyExpired(rt, realNow())) return;
    eng::Log::info("[ImmersiveAdInventory] Ready 未用过期(访问时) adName=" + rt.Config.adName);
    DestroyReadyAd(rt);
    if (!rt.Loading) BeginLoad(rt);
}

// Empties the slot without starting a new load; that is left to the caller. Fields are cleared
// before the calls out, so nested calls see an empty slot, and the session is voided before
// Destroy can raise events.
void ImmersiveAdInventory::DestroyReadyAd(AdRuntime& rt) {
    if (!rt.ReadyAd) return;
    mobileads::ImmersiveDisplayAdPtr ad = std::move(rt.ReadyAd);
    rt.ReadyAd = nullptr;
    rt.ReadyAdGo = nullptr;
    rt.ReadySession = nullptr;
    rt.ReadyAtRealtime = -1.0;
    NotifyAdDestroyed(ad);
    try {
        ad->Destroy();
    } catch (const std::exception& e) {
        eng::Log::warning(std::string("[ImmersiveAdInventory] Destroy ReadyAd: ") + e.what());
    }
}

// ---- queries and hand-over ----

void ImmersiveAdInventory::Refresh(const std::string& adName) {
    AdRuntime* rt = find(adName);
    if (!rt) {
        eng::Log::warning("[ImmersiveAdInventory] 未知 adName: " + adName);
        return;
    }
    DestroyReadyAd(*rt);
    // A request still in flight goes stale through the generation counter.
    rt->Loading = false;
    // Pending retry, backoff and aspect progress are all dropped, so the new request goes out now
    // with the first ratio.
    rt->RetryTimer = 0.f;
    rt->RetryFailCount = 0;
    rt->AspectLoadIndex = 0;
    BeginLoad(*rt);
}

// Can change the slot: asking about an expired ad destroys it, starts a reload and normally
// answers false.
bool ImmersiveAdInventory::IsReady(const std::string& adName) {
    AdRuntime* rt = find(adName);
    if (!rt || !rt->ReadyAd) return false;
    ExpireReadyIfNeeded(*rt);
    return rt->ReadyAd != nullptr;
}

bool ImmersiveAdInventory::IsLoading(const std::string& adName) const {
    const AdRuntime* rt = find(adName);
    return rt && rt->Loading;
}

bool ImmersiveAdInventory::TryGetConfig(const std::string& adName, ImmersiveAdConfig& config) const {
    const AdRuntime* rt = find(adName);
    if (!rt) {
        // Overwrites the caller's config on a miss, so values from an earlier lookup cannot be
        // mistaken for this slot's.
        config = ImmersiveAdConfig{};
        return false;
    }
    config = rt->Config;
    return true;
}

bool ImmersiveAdInventory::TryGetReadyAdRectTransform(const std::string& adName, mobileads::AdRect*& rect) {
    rect = nullptr;
    AdRuntime* rt = find(adName);
    if (!rt || !rt->ReadyAd) return false;
    ExpireReadyIfNeeded(*rt);
    if (!rt->ReadyAd || !rt->ReadyAdGo) return false;
    // The object belongs to the ad; trust it only while the ad still reports it.
    if (rt->ReadyAd->GameObject() != rt->ReadyAdGo) return false;
    rect = rt->ReadyAdGo->getComponent<mobileads::AdRect>();
    return rect != nullptr;
}

bool ImmersiveAdInventory::TryGetReadyAdAspectRatio(const std::string& adName, float& ratio) {
    ratio = 0.f;
    AdRuntime* rt = find(adName);
    if (!rt || !rt->ReadyAd) return false;
    ExpireReadyIfNeeded(*rt);
    if (!rt->ReadyAd) return false;
    try {
        ratio = rt->ReadyAd->GetAspectRatio();
        // A ratio of zero or less counts as unknown, so callers should use the value only when the
        // result is true.
        return ratio > 0.f;
    } catch (const std::exception& e) {
        eng::Log::warning(fmt::format("[ImmersiveAdInventory] GetAdObjectAspectRatio failed adName={} {}", adName, e.what()));
        ratio = 0.f;
        return false;
    }
}

// Moves the ad out of the slot; from here on the caller owns it and must report its destruction.
// The receiver is kept as a raw pointer, so it has to stay valid until NotifyAdDestroyed clears
// it.
mobileads::ImmersiveDisplayAdPtr ImmersiveAdInventory::Take(const std::string& adName, IImmersiveAdEventReceiver* receiver) {
    AdRuntime* rt = find(adName);
    if (!rt) return nullptr;
    ExpireReadyIfNeeded(*rt);
    if (!rt->ReadyAd) return nullptr;
    mobileads::ImmersiveDisplayAdPtr ad = std::move(rt->ReadyAd);
    AdLoadSessionPtr session = std::move(rt->ReadySession);
    rt->ReadyAd = nullptr;
    rt->ReadyAdGo = nullptr;
    rt->ReadySession = nullptr;
    rt->ReadyAtRealtime = -1.0;
    if (session) session->Receiver = receiver;
    // In DebugCycle, OnLoaded has already advanced the index, and resetting it would request the
    // first ratio again each time.
    if (rt->Config.aspectLoadMode != ImmersiveAspectLoadMode::DebugCycle) rt->AspectLoadIndex = 0;
    // Loads the successor right away, so a later swap can find an ad waiting. The slot's fields
    // were cleared above, so a result that arrives immediately is not wiped.
    BeginLoad(*rt);
    eng::Log::info("[ImmersiveAdInventory] Take adName=" + adName);
    return ad;
}

// Unknown ads and repeated calls are ignored. Voiding matters besides clearing the receiver,
// because OnAdEvent may be in the middle of this session and checks the flag again after its
// subscribers return.
void ImmersiveAdInventory::NotifyAdDestroyed(const mobileads::ImmersiveDisplayAdPtr& ad) {
    if (!ad) return;
    auto it = _sessionsByAd.find(ad.get());
    if (it == _sessionsByAd.end()) return;
    it->second->Receiver = nullptr;
    it->second->Voided = true;
    _sessionsByAd.erase(it);
}

// A click can justify a swap at once or at the next show, depending on the mode; otherwise the
// time rules decide, for clicked ads too. One limit counts real time since showing, the other the
// seconds the anchor has accumulated. With limits of 60 and 10, an ad shown 70 seconds ago stays
// at 4 accumulated seconds and may go at 12.
bool ImmersiveAdInventory::ShouldReplaceShowingAd(bool wasClicked, double shownAtRealtime, bool isNextShow, float showSeconds) const {
    if (wasClicked) {
        if (replaceAfterClick == ImmersiveReplaceAfterClickMode::ImmediateWhileShowing) return true;
        if (replaceAfterClick == ImmersiveReplaceAfterClickMode::OnNextShow && isNextShow) return true;
    }
    // A negative stamp means nothing has been shown yet, and a non-positive limit turns timed
    // replacement off.
    if (shownAtRealtime < 0.0 || replaceAfterShowWithoutClickSeconds <= 0.f) return false;
    if (realNow() - shownAtRealtime < static_cast<double>(replaceAfterShowWithoutClickSeconds)) return false;
    if (replaceMinShowSeconds > 0.f && showSeconds < replaceMinShowSeconds) return false;
    return true;
}
