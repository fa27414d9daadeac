/*
 * Plays back prepared answers as an ad network and records what it was asked. A request is noted,
 * matched to an outcome and turned into either an error or a small generated creative, while
 * operations listed as faults throw. MobileAds calls initialize on its start-up thread and there
 * is no lock here, so nullStatus and adapters must be set before start-up begins.
 */
#include "sdk/mobileads/ScriptedAdNetwork.h"

#include "sdk/mobileads/CreativeArt.h"
#include "sdk/mobileads/MainThreadDispatcher.h"

#include <fmt/format.h>

namespace mobileads {

std::shared_ptr<InitializationStatus> ScriptedAdNetwork::initialize() {
    if (nullStatus) return nullptr;
    auto s = std::make_shared<InitializationStatus>();
    for (auto& [name, status] : adapters) s->add(name, status);
    return s;
}

bool ScriptedAdNetwork::isImmersiveSupported() {
    // Counted before the possible throw, so failed checks show in the counter too.
    ++supportChecks;
    if (throwOnSupportCheck) throw MobileAdsException("scripted support check failure");
    return supported;
}

void ScriptedAdNetwork::initializeImmersive(std::function<void()> onComplete) {
    ++immersiveInits;
    if (throwOnImmersiveInit) throw MobileAdsException("scripted immersive init failure");
    // Going through the queue makes the callback run in a later Drain, not inside this call. With
    // completeImmersiveInit off it is dropped, which plays an initialisation that never finishes.
    if (completeImmersiveInit) MainThreadDispatcher::RunOnMainThread(std::move(onComplete));
}

AdResponse ScriptedAdNetwork::respond(const AdLoadRequestInfo& request) {
    requests.push_back(request);
    // The unit's queued outcomes come first, then its default, then the fallback. With one NoFill
    // pushed and a default of Fill, the first request fails and the following ones fill. A used-up
    // queue stays in the map, hence the test for empty.
    Outcome o = _fallback;
    if (auto q = _queued.find(request.adUnitId); q != _queued.end() && !q->second.empty()) {
        o = q->second.front();
        q->second.pop_front();
    } else if (auto d = _defaults.find(request.adUnitId); d != _defaults.end()) {
        o = d->second;
    }
    AdResponse r;
    // Set before the fill test, so failures are delayed as well.
    r.delayFrames = o.delayFrames;
    if (!o.fill) {
        r.error = {o.errorCode, o.errorMessage};
        return r;
    }
    // A delivered width of 0 means the first requested aspect: a request for 16:9 and 1:1 gets
    // 16:9, and one without aspects gets 1:1.
    NativeAdAspectRatio aspect = o.deliveredAspect.width > 0 ? o.deliveredAspect
                                 : request.aspectRatios.empty() ? NativeAdAspectRatio{1, 1}
                                                                : request.aspectRatios.front();
    auto c = std::make_shared<AdCreative>();
    // The counter rises only for fills and is shared by all units, so ids run scripted-1,
    // scripted-2 without gaps for failures.
    c->id = fmt::format("scripted-{}", ++_served);
    c->sponsor = "Test Sponsor";
    c->link = "https://sponsor.test/" + request.adUnitId;
    c->aspect = aspect;
    // A tiny texture: tests never look at the pixels.
    c->texture = std::make_shared<eng::Texture>(4, 4, eng::Color{0.2f, 0.4f, 0.8f, 1});
    r.filled = true;
    r.creative = c;
    r.paidValue = o.paidValue;
    return r;
}

void ScriptedAdNetwork::checkOperation(const std::string& adUnitId, AdOperation op) {
    // A fault is not used up by throwing; it hits each matching call until clearFaults.
    if (_faults.count({adUnitId, op}))
        throw MobileAdsException(fmt::format("scripted {} failure on {}", operationName(op), adUnitId));
}

std::vector<std::string> ScriptedAdNetwork::requestedAspects(const std::string& adUnitId) const {
    std::vector<std::string> out;
    for (const auto& r : requests) {
        if (r.adUnitId != adUnitId) continue;
        std::string s;
        for (const auto& a : r.aspectRatios) {
            if (!s.empty()) s += ',';
            s += fmt::format("{}:{}", a.width, a.height);
        }
        // A request without aspects adds an empty string, so the result keeps one entry per
        // request of this unit.
        out.push_back(s);
    }
    return out;
}

} // namespace mobileads
