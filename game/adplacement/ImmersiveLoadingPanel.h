#pragma once
// A loading-screen ad drawn with the UI toolkit: the "overlay_loading" ad above the loading bar and
// a continue button that becomes available after `continueDelaySeconds` of real time. The ad test
// scene shows it.
#include "game/adplacement/ToolkitAdPanel.h"
#include "game/immersiveads/ImmersiveOverlayLayouts.h"

#include <functional>

namespace eng {
class UIButton;
}

class ImmersiveLoadingPanel : public ToolkitAdPanel {
public:
    ImmersiveLoadingOverlayLayout overlayLayout;
    eng::UIButton* continueButton = nullptr;
    float continueDelaySeconds = 0.f;

    bool Show(std::function<void()> onHide);
    void Close();
    void ForceClose();

    bool ContinueEnabled() const { return continueEnabled; }

    void awake() override;
    void update() override;
    void lateUpdate() override;

private:
    void SetContinueAvailable(bool on);
    void HideStep() override;

    bool continueEnabled = false;
    // The continue delay: real time at which the button becomes available, while it runs.
    bool continueDelayCoroutine = false;
    double _availableAt = 0.0;
};
