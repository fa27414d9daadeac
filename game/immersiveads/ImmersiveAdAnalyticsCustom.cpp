/*
 * Sends the inventory's ad events to the app's analytics collector instead of the console. Each
 * Track override first runs the base version, then builds a collector event if there is info and
 * uploading is on. Load events and display events have separate builders because they carry
 * different fields. The collector's settings are static, so the test flag is written again before
 * each event is created.
 */
#include "game/immersiveads/ImmersiveAdAnalyticsCustom.h"

#include "game/analytics/AppAnalyticsCollector.h"
#include "game/immersiveads/ImmersiveAdLoadEventInfoUtil.h"

// Overrides whatever was set before awake; console lines return only if the flag is switched on
// afterwards.
void ImmersiveAdAnalyticsCustom::awake() { logToConsole = false; }

void ImmersiveAdAnalyticsCustom::start() {
    if (!uploadToCustom) return;
    AppAnalyticsCollector::IsTestData = IsTestData;
    // Copied only here, so changing logCollectedEvents after start has no effect through this
    // component.
    AppAnalyticsCollector::LogEventsToConsole = logCollectedEvents;
    // Events an earlier run left queued go out now.
    AppAnalyticsCollector::RequestFlush();
}

// Takes the first entry of the comma-separated list: "6x5,1x1" gives "6x5", and a single entry is
// returned whole.
std::string ImmersiveAdAnalyticsCustom::PrimaryAspect(const std::optional<std::string>& requested) {
    if (!requested || requested->empty()) return "unknown";
    size_t comma = requested->find(',');
    return comma == std::string::npos ? *requested : requested->substr(0, comma);
}

// Limits characters, not bytes, so a multi-byte character is never split. With a limit of 2, "aéb"
// keeps three bytes, "aé".
std::string ImmersiveAdAnalyticsCustom::CutUtf8(const std::string& text, size_t maxChars) {
    size_t chars = 0, i = 0;
    while (i < text.size() && chars < maxChars) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xC3 shifted right by 5 is 6, so two bytes. A byte that
        // fits no pattern counts as one character, which keeps the loop moving.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A last character whose bytes are incomplete is dropped.
        if (i + len > text.size()) break;
        i += len;
        ++chars;
    }
    return text.substr(0, i);
}

void ImmersiveAdAnalyticsCustom::LogCustomLoadEvent(const std::string& eventName, const ImmersiveAdLoadEventInfo& info) {
    AppAnalyticsCollector::IsTestData = IsTestData;
    auto e = AppAnalyticsCollector::NewEvent(eventName);
    e["ad_unit_id"] = info.adUnitId.value_or("unknown");
    e["ad_name"] = info.adName.value_or("unknown");
    // This is the first aspect requested; the one delivered goes into loaded_aspect.
    e["aspect"] = PrimaryAspect(info.requestedAspects);
    e["aspect_mode"] = ImmersiveAspectLoadModeName(info.aspectLoadMode);
    e["attempt"] = AttemptText(info);
    e["error_code"] = info.errorCode;
    e["error_type"] = ImmersiveAdLoadEventInfoUtil::ErrorCodeLabel(info.errorCode);
    // Without a message the key is left out, unlike the names above, which fall back to "unknown".
    if (info.errorMessage) e["error_message"] = CutUtf8(*info.errorMessage, ErrorMessageMaxLength);
    e["loaded_aspect"] = info.loadedAspect.value_or("");
    AppAnalyticsCollector::CollectEvent(std::move(e));
}

void ImmersiveAdAnalyticsCustom::LogCustomDisplayEvent(const std::string& eventName, const ImmersiveAdEventInfo& info,
                                                       const mobileads::AdValue* value) {
    AppAnalyticsCollector::IsTestData = IsTestData;
    auto e = AppAnalyticsCollector::NewEvent(eventName);
    e["ad_unit_id"] = info.adUnitId.value_or("unknown");
    e["ad_name"] = info.adName.value_or("unknown");
    e["aspect"] = info.aspect.value_or("unknown");
    // Impressions and clicks pass null, so they carry no currency or amount; a payment reported
    // without a value looks the same.
    if (value) {
        e["currency"] = value->currencyCode;
        e["value_micros"] = value->valueMicros;
    }
    AppAnalyticsCollector::CollectEvent(std::move(e));
}

void ImmersiveAdAnalyticsCustom::TrackLoadRequested(const ImmersiveAdLoadEventInfo* info) {
    ImmersiveAdAnalytics::TrackLoadRequested(info);
    if (info && uploadToCustom) LogCustomLoadEvent("immersive_ad_load_request", *info);
}

void ImmersiveAdAnalyticsCustom::TrackLoadSucceeded(const ImmersiveAdLoadEventInfo* info) {
    ImmersiveAdAnalytics::TrackLoadSucceeded(info);
    if (info && uploadToCustom) LogCustomLoadEvent("immersive_ad_load_success", *info);
}

void ImmersiveAdAnalyticsCustom::TrackLoadFailed(const ImmersiveAdLoadEventInfo* info) {
    ImmersiveAdAnalytics::TrackLoadFailed(info);
    if (info && uploadToCustom) LogCustomLoadEvent("immersive_ad_load_fail", *info);
}

void ImmersiveAdAnalyticsCustom::TrackImpression(const ImmersiveAdEventInfo* info) {
    ImmersiveAdAnalytics::TrackImpression(info);
    if (info && uploadToCustom) LogCustomDisplayEvent("immersive_ad_impression", *info, nullptr);
}

void ImmersiveAdAnalyticsCustom::TrackClicked(const ImmersiveAdEventInfo* info) {
    ImmersiveAdAnalytics::TrackClicked(info);
    if (info && uploadToCustom) LogCustomDisplayEvent("immersive_ad_click", *info, nullptr);
}

// The event is uploaded even when the value is null, so the payment is still counted.
void ImmersiveAdAnalyticsCustom::TrackPaid(const ImmersiveAdEventInfo* info, const mobileads::AdValue* value) {
    ImmersiveAdAnalytics::TrackPaid(info, value);
    if (info && uploadToCustom) LogCustomDisplayEvent("immersive_ad_paid", *info, value);
}
