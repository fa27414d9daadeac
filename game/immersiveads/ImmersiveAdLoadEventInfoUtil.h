#pragma once
// Fills the ad library's event records.
#include "game/immersiveads/ImmersiveAdLoadEventInfo.h"
#include "sdk/mobileads/ImmersiveDisplayAd.h"

#include <optional>
#include <string>

class ImmersiveAdLoadEventInfoUtil {
public:
    // 0 "internal", 1 "invalid_request", 2 "network", 3 "no_fill", negative "unknown", else "code_" + n.
    static std::string ErrorCodeLabel(int errorCode);
    // Without an error (null) the fields become −1 / "unknown" / "unknown".
    static void ApplyLoadError(ImmersiveAdLoadEventInfo* info, const mobileads::LoadAdError* error);
    static std::optional<std::string> ResolveLoadedAspectLabel(const mobileads::ImmersiveDisplayAdPtr& ad,
                                                               const std::optional<std::string>& preferredRequestedAspects);
    static float ResolveLoadedAspectRatio(const mobileads::ImmersiveDisplayAdPtr& ad);
    static ImmersiveAdEventInfoPtr BuildDisplayEventInfo(const std::optional<std::string>& adName,
                                                         const std::optional<std::string>& adUnitId,
                                                         const mobileads::ImmersiveDisplayAdPtr& ad,
                                                         const ImmersiveAdLoadEventInfo* loadContext);
};
