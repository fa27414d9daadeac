/*
 * Attaches to the inventory's load and display events and writes one console line for each.
 * Enabling tries to subscribe at once and otherwise starts a routine that retries each frame;
 * disabling removes the handlers. The stored handles belong to the inventory in _inventory, so
 * they are used only while that same inventory is current. Each event goes through a virtual Track
 * method, which lets a subclass add its own output.
 */
#include "game/immersiveads/ImmersiveAdAnalytics.h"

#include "engine/core/Log.h"
#include "game/immersiveads/ImmersiveAdInventory.h"
#include "game/immersiveads/ImmersiveAdLoadEventInfoUtil.h"
#include "game/immersiveads/ImmersiveAdText.h"

#include <fmt/format.h>

namespace {
// Missing text prints as nothing, so the field's label still appears in the line.
std::string s(const std::optional<std::string>& v) { return v.value_or(""); }
} // namespace

// The attempt index counts from zero and is printed from one: index 0 of 3 reads 1/3. A negative
// index marks a request for the whole list.
std::string ImmersiveAdAnalytics::AttemptText(const ImmersiveAdLoadEventInfo& info) {
    if (info.aspectAttemptIndex < 0) return "batch";
    return fmt::format("{}/{}", info.aspectAttemptIndex + 1, info.aspectTotal);
}

void ImmersiveAdAnalytics::onEnable() {
    if (!TrySubscribe()) startRoutine(SubscribeWhenInventoryExists());
}

void ImmersiveAdAnalytics::onDisable() { Unsubscribe(); }

eng::Routine ImmersiveAdAnalytics::SubscribeWhenInventoryExists() {
    // Only while active and enabled: switching the component off ends the wait (a routine would
    // outlive a disabled component), and switching it on again starts a fresh one.
    while (!_subscribed) {
        // The wait comes first because onEnable has just tried and failed.
        co_await eng::WaitFrame{};
        if (!isActiveAndEnabled()) co_return;
        TrySubscribe();
    }
}

bool ImmersiveAdAnalytics::TrySubscribe() {
    // Makes repeated calls harmless. If the component goes off and on within one frame, an older
    // wait may still be running beside the new one, and only the first to succeed may add
    // handlers.
    if (_subscribed) return true;
    ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance();
    if (!inv) return false;
    // Remembered so that Unsubscribe can tell whether the current inventory is the one that issued
    // these handles.
    _inventory = inv;
    // The handlers capture this component, so they must be removed before it goes away. They call
    // the Track methods virtually, so an override in a subclass receives the event.
    _hRequested = inv->AdLoadRequested.Add([this](ImmersiveAdLoadEventInfoPtr i) { TrackLoadRequested(i.get()); });
    _hSucceeded = inv->AdLoadSucceeded.Add([this](ImmersiveAdLoadEventInfoPtr i) { TrackLoadSucceeded(i.get()); });
    _hFailed = inv->AdLoadFailed.Add([this](ImmersiveAdLoadEventInfoPtr i) { TrackLoadFailed(i.get()); });
    _hImpression = inv->AdImpression.Add([this](ImmersiveAdEventInfoPtr i) { TrackImpression(i.get()); });
    _hClicked = inv->AdClicked.Add([this](ImmersiveAdEventInfoPtr i) { TrackClicked(i.get()); });
    _hPaid = inv->AdPaid.Add([this](ImmersiveAdEventInfoPtr i, const mobileads::AdValue* v) { TrackPaid(i.get(), v); });
    _subscribed = true;
    eng::Log::info("[ImmersiveAdAnalytics] subscribed");
    return true;
}

void ImmersiveAdAnalytics::Unsubscribe() {
    // The inventory may be gone already; its lists went with it.
    if (_subscribed && _inventory && ImmersiveAdInventory::Instance() == _inventory) {
        _inventory->AdLoadRequested.Remove(_hRequested);
        _inventory->AdLoadSucceeded.Remove(_hSucceeded);
        _inventory->AdLoadFailed.Remove(_hFailed);
        _inventory->AdImpression.Remove(_hImpression);
        _inventory->AdClicked.Remove(_hClicked);
        _inventory->AdPaid.Remove(_hPaid);
    }
    // Cleared even when no handler was removed, so the next enable can subscribe afresh to
    // whichever inventory exists then.
    _inventory = nullptr;
    _subscribed = false;
}

// A null event and a switched-off console both end here without output. The check belongs to this
// method alone: a subclass that calls it first still carries on with its own work.
void ImmersiveAdAnalytics::TrackLoadRequested(const ImmersiveAdLoadEventInfo* i) {
    if (!i || !logToConsole) return;
    eng::Log::info(fmt::format("[ImmersiveAdAnalytics] ad_load_request adName={} unit={} aspects={} attempt={} mode={}", s(i->adName),
                               s(i->adUnitId), s(i->requestedAspects), AttemptText(*i), ImmersiveAspectLoadModeName(i->aspectLoadMode)));
}

void ImmersiveAdAnalytics::TrackLoadSucceeded(const ImmersiveAdLoadEventInfo* i) {
    if (!i || !logToConsole) return;
    eng::Log::info(fmt::format("[ImmersiveAdAnalytics] ad_load_success adName={} unit={} requested={} loaded={} loadedRatio={} attempt={}",
                               s(i->adName), s(i->adUnitId), s(i->requestedAspects), s(i->loadedAspect),
                               ImmersiveAdText::Ratio(i->loadedAspectRatio), AttemptText(*i)));
}

// The error code is printed both as a number and as its label, so a code can be searched for
// either way.
void ImmersiveAdAnalytics::TrackLoadFailed(const ImmersiveAdLoadEventInfo* i) {
    if (!i || !logToConsole) return;
    eng::Log::info(fmt::format("[ImmersiveAdAnalytics] ad_load_fail adName={} unit={} aspects={} attempt={} errorCode={} errorType={} errorMsg={}",
                               s(i->adName), s(i->adUnitId), s(i->requestedAspects), AttemptText(*i), i->errorCode,
                               ImmersiveAdLoadEventInfoUtil::ErrorCodeLabel(i->errorCode), s(i->errorMessage)));
}

void ImmersiveAdAnalytics::TrackImpression(const ImmersiveAdEventInfo* i) {
    if (!i || !logToConsole) return;
    eng::Log::info(fmt::format("[ImmersiveAdAnalytics] ad_impression adName={} unit={} aspect={} ratio={}", s(i->adName), s(i->adUnitId),
                               s(i->aspect), ImmersiveAdText::Ratio(i->aspectRatio)));
}

void ImmersiveAdAnalytics::TrackClicked(const ImmersiveAdEventInfo* i) {
    if (!i || !logToConsole) return;
    eng::Log::info(fmt::format("[ImmersiveAdAnalytics] ad_click adName={} unit={} aspect={} ratio={}", s(i->adName), s(i->adUnitId),
                               s(i->aspect), ImmersiveAdText::Ratio(i->aspectRatio)));
}

void ImmersiveAdAnalytics::TrackPaid(const ImmersiveAdEventInfo* i, const mobileads::AdValue* v) {
    if (!i || !logToConsole) return;
    std::string line = fmt::format("[ImmersiveAdAnalytics] ad_paid adName={} unit={} aspect={}", s(i->adName), s(i->adUnitId), s(i->aspect));
    // A payment without an amount still gets its line, marked as null. Micros are millionths of
    // the currency unit, so 2500 stands for 0.0025.
    if (v)
        line += fmt::format(" currency={} valueMicros={} precision={}", v->currencyCode, v->valueMicros, mobileads::precisionName(v->precision));
    else
        line += " value=null";
    eng::Log::info(line);
}
