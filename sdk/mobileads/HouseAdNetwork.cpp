/*
 * Serves ads from JSON files read through eng::Resources. The constructor loads the catalogue
 * once, filling the unit settings and three parallel lists that describe the creatives. respond
 * then answers requests under _mutex: it applies the unit's fill rate, picks an aspect, takes the
 * unit's next creative and paints it, or reuses the picture painted before. Damaged or absent
 * files are logged rather than thrown, and with no creative loaded the answer is no fill.
 */
#include "sdk/mobileads/HouseAdNetwork.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "sdk/mobileads/MainThreadDispatcher.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace mobileads {

using nlohmann::json;

namespace {
// Overlays the fields of j on a copy of base, so anything absent or of the wrong type keeps base's
// value. A fillRate of 1.7 becomes 1, a latency of -5 becomes 0, and a latency of 200.5 is
// ignored, as it is not an integer.
HouseUnit parseUnit(const json& j, const HouseUnit& base) {
    HouseUnit u = base;
    if (!j.is_object()) return u;
    if (j.contains("fillRate") && j["fillRate"].is_number()) u.fillRate = std::clamp(j["fillRate"].get<float>(), 0.f, 1.f);
    if (j.contains("latencyMs") && j["latencyMs"].is_number_integer()) u.latencyMs = std::max(0, j["latencyMs"].get<int>());
    if (j.contains("priceMicros") && j["priceMicros"].is_number_integer()) u.priceMicros = j["priceMicros"].get<std::int64_t>();
    if (j.contains("currency") && j["currency"].is_string()) u.currency = j["currency"].get<std::string>();
    return u;
}
} // namespace

HouseAdNetwork::HouseAdNetwork(std::string cataloguePath) { _catalogueLoaded = loadCatalogue(cataloguePath); }

bool HouseAdNetwork::loadCatalogue(const std::string& path) {
    auto text = eng::Resources::loadText(path);
    if (!text) {
        eng::Log::error("[HouseAds] catalogue " + path + " not found; house ads will not fill");
        return false;
    }
    json root = json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        eng::Log::error("[HouseAds] catalogue " + path + " is damaged (not a JSON object); house ads will not fill");
        return false;
    }
    if (root.contains("immersiveSupported") && root["immersiveSupported"].is_boolean())
        _immersiveSupported = root["immersiveSupported"].get<bool>();
    if (root.contains("adapters") && root["adapters"].is_array())
        for (const json& a : root["adapters"])
            if (a.is_object() && a.contains("name") && a["name"].is_string())
                _adapters.emplace_back(a["name"].get<std::string>(),
                                       a.contains("latencyMs") && a["latencyMs"].is_number_integer() ? a["latencyMs"].get<int>() : 0);
    // Must come before the units: each starts as a copy of the default, so a unit that sets only
    // its price keeps the default fill rate and latency.
    if (root.contains("defaultUnit")) _defaultUnit = parseUnit(root["defaultUnit"], _defaultUnit);
    if (root.contains("units") && root["units"].is_object())
        for (auto& [id, u] : root["units"].items()) {
            // Each unit starts its rotation at its own creative, so the slots on one screen show
            // different sponsors.
            _firstCreative[id] = _units.size();
            // Inserted after the line above has read the size, so the starts count 0, 1, 2. The
            // JSON library walks keys in sorted order, not file order: units written as b, a start
            // at 1 and 0.
            _units[id] = parseUnit(u, _defaultUnit);
        }
    if (root.contains("creatives") && root["creatives"].is_array())
        for (const json& c : root["creatives"])
            if (c.is_string()) loadCreative(c.get<std::string>());
    eng::Log::info(fmt::format("[HouseAds] catalogue loaded: {} units, {} creatives", _units.size(), _creatives.size()));
    return true;
}

bool HouseAdNetwork::loadCreative(const std::string& path) {
    auto text = eng::Resources::loadText(path);
    if (!text) {
        eng::Log::warning("[HouseAds] creative " + path + " is missing; skipped");
        return false;
    }
    json c = json::parse(*text, nullptr, false);
    auto str = [&](const char* key) -> std::string {
        return c.is_object() && c.contains(key) && c[key].is_string() ? c[key].get<std::string>() : std::string();
    };
    CreativeStyle style;
    style.sponsor = str("sponsor");
    style.headline = str("headline");
    const std::string link = str("link");
    // Three colours are enough: the text colour keeps its default when the fourth is absent. A
    // fourth that is present must parse too, and entries past it are ignored.
    bool colours = c.is_object() && c.contains("palette") && c["palette"].is_array() && c["palette"].size() >= 3;
    if (colours) {
        eng::Color* slots[] = {&style.top, &style.bottom, &style.accent, &style.text};
        for (size_t i = 0; i < 4 && i < c["palette"].size(); ++i)
            colours = colours && c["palette"][i].is_string() && CreativeArt::parseColor(c["palette"][i].get<std::string>(), *slots[i]);
    }
    if (c.is_discarded() || style.sponsor.empty() || link.empty() || !colours) {
        eng::Log::warning("[HouseAds] creative " + path + " is damaged (needs sponsor, link and a palette of #rrggbb colours); skipped");
        return false;
    }
    style.motif = motifFromName(str("motif"));
    style.logo = logoFromName(str("logo"));
    style.cta = str("cta");
    // The three lists grow together, and only after the checks have passed, so one index finds the
    // style, link and id of the same creative.
    _creatives.push_back(std::move(style));
    _links.push_back(link);
    _ids.push_back(path);
    return true;
}

size_t HouseAdNetwork::firstCreativeFor(const std::string& adUnitId) const {
    if (auto it = _firstCreative.find(adUnitId); it != _firstCreative.end()) return it->second;
    // A unit the catalogue does not list: a stable spread by its name (FNV-1a).
    std::uint32_t h = 2166136261u;
    for (unsigned char c : adUnitId) h = (h ^ c) * 16777619u;
    return h;
}

// respond calls this with _mutex held, and std::mutex is not recursive, so it must not lock.
HouseUnit HouseAdNetwork::unit(const std::string& adUnitId) const {
    auto it = _units.find(adUnitId);
    return it == _units.end() ? _defaultUnit : it->second;
}

std::shared_ptr<InitializationStatus> HouseAdNetwork::initialize() {
    auto status = std::make_shared<InitializationStatus>();
    std::lock_guard lock(_mutex);
    for (auto& [name, latency] : _adapters)
        status->add(name, {_catalogueLoaded ? AdapterState::Ready : AdapterState::NotReady, latency,
                           _catalogueLoaded ? "house creatives bundled with the game" : "catalogue unavailable"});
    if (_adapters.empty())
        status->add("com.veldrane.mobileads.HouseAdapter", {_catalogueLoaded ? AdapterState::Ready : AdapterState::NotReady, 0, {}});
    return status;
}

void HouseAdNetwork::initializeImmersive(std::function<void()> onComplete) {
    // Nothing to warm up for bundled creatives; completion still arrives on a later frame.
    MainThreadDispatcher::RunOnMainThread(std::move(onComplete));
}

// index must be below the number of creatives. The key holds the aspect as given, so 16:9 and
// 32:18 are painted separately, while ads with the same index and aspect share one AdCreative.
std::shared_ptr<const AdCreative> HouseAdNetwork::creativeFor(size_t index, NativeAdAspectRatio aspect) {
    const std::string key = fmt::format("{}|{}x{}", index, aspect.width, aspect.height);
    if (auto it = _painted.find(key); it != _painted.end()) return it->second;
    auto c = std::make_shared<AdCreative>();
    c->id = _ids[index];
    c->sponsor = _creatives[index].sponsor;
    c->headline = _creatives[index].headline;
    c->link = _links[index];
    c->aspect = aspect;
    c->texture = CreativeArt::paint(_creatives[index], aspect.width, aspect.height);
    _painted[key] = c;
    return c;
}

AdResponse HouseAdNetwork::respond(const AdLoadRequestInfo& request) {
    std::lock_guard lock(_mutex);
    AdResponse r;
    const HouseUnit u = unit(request.adUnitId);
    // Set before any return, so a no-fill carries the unit's latency too: 200 ms gives 0.2 s.
    r.delaySeconds = u.latencyMs / 1000.0;
    if (_creatives.empty()) {
        r.error = {ERROR_CODE_NO_FILL, "no house creative available"};
        return r;
    }
    // At a fill rate of 0.25 a draw of 0.25 or more is turned down, so about a quarter of requests
    // fill; 0 never fills, and 1 skips the draw.
    if (u.fillRate < 1.f && std::uniform_real_distribution<float>(0.f, 1.f)(_rng) >= u.fillRate) {
        r.error = {ERROR_CODE_NO_FILL, "house network did not fill this request"};
        return r;
    }
    // Every creative is painted for any aspect, so the first acceptable aspect is served; with
    // optimisation, the offered aspect nearest the screen's (the placement the ad is seen in).
    NativeAdAspectRatio aspect = request.aspectRatios.empty() ? NativeAdAspectRatio{1, 1} : request.aspectRatios.front();
    eng::Engine* e = eng::Engine::current();
    if (request.optimizeAspectRatio && request.aspectRatios.size() > 1 && e && e->systemInfo().screenHeight > 0) {
        const float screen = static_cast<float>(e->systemInfo().screenWidth) / static_cast<float>(e->systemInfo().screenHeight);
        // A 1920x1080 screen is 1.78: 1:1 is 0.78 away and 16:9 almost 0, so 16:9 wins. On a tie
        // the earlier offer stays.
        for (const auto& a : request.aspectRatios)
            if (a.height > 0 && std::abs(a.ratio() - screen) < std::abs(aspect.ratio() - screen)) aspect = a;
    }
    // Checked before the rotation moves, so a rejected request does not use up a creative's turn.
    if (aspect.width <= 0 || aspect.height <= 0) {
        r.error = {ERROR_CODE_INVALID_REQUEST, fmt::format("invalid aspect ratio {}:{}", aspect.width, aspect.height)};
        return r;
    }
    auto [slot, fresh] = _rotation.try_emplace(request.adUnitId, 0);
    if (fresh) slot->second = firstCreativeFor(request.adUnitId);
    size_t& next = slot->second;
    // The stored value may exceed the number of creatives, and the modulo brings it back: with
    // three creatives and a start of 4, the indices run 1, 2, 0, 1.
    const size_t index = next % _creatives.size();
    next = index + 1;
    r.filled = true;
    r.creative = creativeFor(index, aspect);
    r.paidValue = {u.priceMicros, u.currency, AdValuePrecision::Estimated};
    return r;
}

} // namespace mobileads
