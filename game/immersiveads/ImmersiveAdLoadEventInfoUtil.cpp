/*
 * Turns SDK load errors and loaded ads into the fields of the event records. The static functions
 * share no state: callers pass in the ad, the error or the record of the load attempt. Display
 * records are built from what the load attempt stored, and the ad itself is queried only for what
 * that leaves empty.
 */
#include "game/immersiveads/ImmersiveAdLoadEventInfoUtil.h"

#include "game/immersiveads/ImmersiveAdAspectRatios.h"

#include <exception>

std::string ImmersiveAdLoadEventInfoUtil::ErrorCodeLabel(int errorCode) {
    switch (errorCode) {
    case 0: return "internal";
    case 1: return "invalid_request";
    case 2: return "network";
    case 3: return "no_fill";
    default: return errorCode < 0 ? "unknown" : "code_" + std::to_string(errorCode);
    }
}

// A null record is ignored. Code 3 with message "No fill" gives error "3: No fill"; the code and
// the message are also kept apart in their own fields.
void ImmersiveAdLoadEventInfoUtil::ApplyLoadError(ImmersiveAdLoadEventInfo* info, const mobileads::LoadAdError* error) {
    if (!info) return;
    if (error) {
        info->errorCode = error->code;
        info->errorMessage = error->message;
        info->error = std::to_string(error->code) + ": " + error->message;
    } else {
        info->errorCode = -1;
        info->errorMessage = "unknown";
        info->error = "unknown";
    }
}

float ImmersiveAdLoadEventInfoUtil::ResolveLoadedAspectRatio(const mobileads::ImmersiveDisplayAdPtr& ad) {
    if (!ad) return 0.f;
    try {
        return ad->GetAspectRatio();
    } catch (const std::exception&) {
        return 0.f;  // an unanswerable query gives no value, not an error
    }
}

// Gives no label when the ad is null, the query throws or the ratio is not positive, so a label is
// derived only from a real ratio. The preferred aspects are passed on to the label lookup.
std::optional<std::string> ImmersiveAdLoadEventInfoUtil::ResolveLoadedAspectLabel(const mobileads::ImmersiveDisplayAdPtr& ad,
                                                                                 const std::optional<std::string>& preferred) {
    if (!ad) return std::nullopt;
    float ratio = 0.f;
    try {
        ratio = ad->GetAspectRatio();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (ratio <= 0.f) return std::nullopt;
    return ImmersiveAdAspectRatios::LabelFromAspectRatio(ratio, preferred);
}

ImmersiveAdEventInfoPtr ImmersiveAdLoadEventInfoUtil::BuildDisplayEventInfo(const std::optional<std::string>& adName,
                                                                            const std::optional<std::string>& adUnitId,
                                                                            const mobileads::ImmersiveDisplayAdPtr& ad,
                                                                            const ImmersiveAdLoadEventInfo* loadContext) {
    // Each call makes a new record, so a subscriber that keeps one never sees it change with a
    // later event.
    auto info = std::make_shared<ImmersiveAdEventInfo>();
    if (loadContext) {
        info->aspect = loadContext->loadedAspect;
        info->aspectRatio = loadContext->loadedAspectRatio;
    }
    if (ad) {
        // An empty label counts as missing here, just like an absent one.
        if (!info->aspect || info->aspect->empty())
            info->aspect = ResolveLoadedAspectLabel(ad, loadContext ? loadContext->requestedAspects : std::nullopt);
        if (info->aspectRatio <= 0.f) info->aspectRatio = ResolveLoadedAspectRatio(ad);
    }
    info->adName = adName;
    info->adUnitId = adUnitId;
    // Only an absent unit id falls back to the load attempt's; an empty string passed by the
    // caller is kept.
    if (!info->adUnitId && loadContext) info->adUnitId = loadContext->adUnitId;
    return info;
}
