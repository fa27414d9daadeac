#pragma once
// The records the inventory hands to its subscribers: one per load attempt (made when the attempt
// starts, completed on success or failure) and one per impression, click or paid event. Strings
// that may be "none" are optional. Subscribers may keep the records.
#include "game/immersiveads/ImmersiveAdTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct ImmersiveAdLoadEventInfo {
    std::optional<std::string> adName;
    std::optional<std::string> adUnitId;
    ImmersiveAspectLoadMode aspectLoadMode = ImmersiveAspectLoadMode::None;
    std::optional<std::string> requestedAspects;
    std::int32_t aspectAttemptIndex = -1;
    std::int32_t aspectTotal = 0;
    std::optional<std::string> loadedAspect;
    float loadedAspectRatio = 0.f;
    std::int32_t errorCode = -1;
    std::optional<std::string> errorMessage;
    std::optional<std::string> error;
};

struct ImmersiveAdEventInfo {
    std::optional<std::string> adName;
    std::optional<std::string> adUnitId;
    std::optional<std::string> aspect;
    float aspectRatio = 0.f;
};

using ImmersiveAdLoadEventInfoPtr = std::shared_ptr<ImmersiveAdLoadEventInfo>;
using ImmersiveAdEventInfoPtr = std::shared_ptr<ImmersiveAdEventInfo>;
