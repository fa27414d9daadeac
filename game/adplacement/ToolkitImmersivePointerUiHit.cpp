/*
 * Raycasts the UI at a screen point and returns the hit widget's transform and name, both cleared
 * first so a miss leaves null and an empty name.
 */
#include "game/adplacement/ToolkitImmersivePointerUiHit.h"

#include "engine/core/Object.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIWidget.h"

bool ToolkitImmersivePointerUiHit::TryGetTopUi(eng::Vec3 screenPos, eng::Transform*& hitTransform, std::string& hitName) {
    hitTransform = nullptr;
    hitName.clear();
    eng::UIWidget* hit = eng::UIEventSystem::raycast(object().engine(), eng::Vec2(screenPos));
    if (!hit) return false;
    hitTransform = &hit->object().transform();
    hitName = hit->object().name();
    return true;
}
