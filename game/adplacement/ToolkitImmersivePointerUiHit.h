#pragma once
// The click guards' question for our UI toolkit: which widget takes the pointer at this point.
#include "game/immersiveads/ImmersiveClickGuards.h"

class ToolkitImmersivePointerUiHit : public ImmersivePointerUiHitBehaviour {
public:
    bool TryGetTopUi(eng::Vec3 screenPos, eng::Transform*& hitTransform, std::string& hitName) override;
};
