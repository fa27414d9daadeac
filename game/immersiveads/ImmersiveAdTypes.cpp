/*
 * Maps the immersive ad enums to their enumerator names as static strings, which callers need not
 * free. Each switch has no default case, so compilers that check enum switches can warn when a new
 * enumerator lacks a name.
 */
#include "game/immersiveads/ImmersiveAdTypes.h"

const char* ImmersiveAdTypeName(ImmersiveAdType type) {
    switch (type) {
    case ImmersiveAdType::UI_TOOLKIT: return "UI_TOOLKIT";
    case ImmersiveAdType::UI_CANVAS: return "UI_CANVAS";
    case ImmersiveAdType::SCENE_3D: return "SCENE_3D";
    }
    // Reached when the stored 32-bit integer matches no enumerator, for example a cast from 7.
    return "Unknown";
}

const char* ImmersiveAspectLoadModeName(ImmersiveAspectLoadMode mode) {
    switch (mode) {
    case ImmersiveAspectLoadMode::None: return "None";
    case ImmersiveAspectLoadMode::ScreenPriority: return "ScreenPriority";
    case ImmersiveAspectLoadMode::ListOrder: return "ListOrder";
    case ImmersiveAspectLoadMode::DebugCycle: return "DebugCycle";
    }
    return "Unknown";
}

const char* ImmersiveReplaceAfterClickModeName(ImmersiveReplaceAfterClickMode mode) {
    switch (mode) {
    case ImmersiveReplaceAfterClickMode::Disabled: return "Disabled";
    case ImmersiveReplaceAfterClickMode::OnNextShow: return "OnNextShow";
    case ImmersiveReplaceAfterClickMode::ImmediateWhileShowing: return "ImmediateWhileShowing";
    }
    return "Unknown";
}
