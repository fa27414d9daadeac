#pragma once
// The fixed table of ad aspect presets and the functions that order, convert and label them.
// Table order matters: it breaks ties when a delivered ad is labelled (16:5 before 32:10), and
// index 2 (1:1) is the fallback everywhere.
#include "game/immersiveads/ImmersiveAdTypes.h"
#include "sdk/mobileads/AdTypes.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ImmersiveAdAspectRatios {
public:
    static constexpr int COUNT = 11;
    static constexpr int FALLBACK_INDEX = 2;
    static const std::array<std::pair<int, int>, COUNT> Presets;
    static const std::array<const char*, COUNT> DisplayNames;

    static std::pair<int, int> GetSize(ImmersiveAdAspectRatioPreset preset);
    static std::pair<int, int> GetSize(int index);
    static float GetAspect(ImmersiveAdAspectRatioPreset preset);
    static mobileads::NativeAdAspectRatio ToApi(ImmersiveAdAspectRatioPreset preset);
    static mobileads::NativeAdAspectRatio ToApi(int index);
    static std::vector<mobileads::NativeAdAspectRatio> ToApiList(const std::vector<ImmersiveAdAspectRatioPreset>& presets);
    static std::vector<ImmersiveAdAspectRatioPreset> DedupPresets(const std::vector<ImmersiveAdAspectRatioPreset>& presets);
    static std::vector<ImmersiveAdAspectRatioPreset> OrderByScreenProximity(const std::vector<ImmersiveAdAspectRatioPreset>& presets,
                                                                           float screenAspect);
    static float CurrentScreenAspect();
    // "w:h" of a preset.
    static std::string Label(ImmersiveAdAspectRatioPreset preset);
    static std::optional<std::string> LabelFromAspectRatio(float aspectRatio, const std::optional<std::string>& preferredLabels);
    static std::optional<std::string> FirstMatchingPreferredLabel(float aspectRatio, const std::optional<std::string>& preferredLabels,
                                                                  float maxDiff);
    static bool TryParseLabelRatio(const std::optional<std::string>& label, float& ratio);
};
