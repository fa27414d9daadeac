#pragma once
// One ad slot: a named place where the game shows an ad, backed by one ad unit.
#include "game/immersiveads/ImmersiveAdTypes.h"

#include <string>
#include <vector>

struct ImmersiveAdConfig {
    std::string adName;                      // empty: none
    ImmersiveAdType adType = ImmersiveAdType::SCENE_3D;
    std::string adUnitId;                    // empty: the slot never loads
    std::vector<ImmersiveAdAspectRatioPreset> aspectRatios{ImmersiveAdAspectRatioPreset::Ratio1x1};
    ImmersiveAspectLoadMode aspectLoadMode = ImmersiveAspectLoadMode::None;
    float aspectLoadFailNextSeconds = 2.f;   // sequential modes; at least 0.1 in use
    bool optimizeAspectRatio = false;

    bool IsOverlayType() const { return adType == ImmersiveAdType::UI_CANVAS; }
    bool UsesSequentialAspectLoad() const {
        return aspectLoadMode == ImmersiveAspectLoadMode::ScreenPriority ||
               aspectLoadMode == ImmersiveAspectLoadMode::ListOrder ||
               aspectLoadMode == ImmersiveAspectLoadMode::DebugCycle;
    }
};
