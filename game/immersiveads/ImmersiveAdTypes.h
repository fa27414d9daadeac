#pragma once
// The vocabulary of the immersive ad library: how a slot's ad is placed, how its aspect list is
// requested, when a clicked ad is replaced, and the aspect presets. Stored as 32-bit integers.
#include <cstdint>

enum class ImmersiveAdType : std::int32_t { UI_TOOLKIT = 0, UI_CANVAS = 1, SCENE_3D = 2 };

enum class ImmersiveAspectLoadMode : std::int32_t { None = 0, ScreenPriority = 1, ListOrder = 2, DebugCycle = 3 };

enum class ImmersiveReplaceAfterClickMode : std::int32_t { Disabled = 0, OnNextShow = 1, ImmediateWhileShowing = 2 };

enum class ImmersiveAdAspectRatioPreset : std::int32_t {
    Ratio6x5 = 0,
    Ratio1x2 = 1,
    Ratio1x1 = 2,
    Ratio32x5 = 3,
    Ratio16x5 = 4,
    Ratio364x45 = 5,
    Ratio4x5 = 6,
    Ratio97x25 = 7,
    Ratio19x10 = 8,
    Ratio39x5 = 9,
    Ratio32x10 = 10,
};

const char* ImmersiveAdTypeName(ImmersiveAdType type);
const char* ImmersiveAspectLoadModeName(ImmersiveAspectLoadMode mode);
const char* ImmersiveReplaceAfterClickModeName(ImmersiveReplaceAfterClickMode mode);
