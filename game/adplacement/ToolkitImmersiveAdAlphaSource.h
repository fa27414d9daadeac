#pragma once
// The opacity of the UI an anchored ad belongs to: the nearest widget above the anchor, with the
// alpha of every widget and panel above it, so the ad fades in and out with its screen.
#include "game/immersiveads/ImmersiveAdAnchor.h"

namespace eng {
class UIWidget;
}

class ToolkitImmersiveAdAlphaSource : public ImmersiveAdAlphaSourceBehaviour {
public:
    bool TryGetAlpha(float& alpha) override;
    void awake() override;

private:
    eng::UIWidget* _widget = nullptr;
};
