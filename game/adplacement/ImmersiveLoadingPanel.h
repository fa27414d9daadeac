#pragma once
// A loading-screen ad drawn with the UI toolkit: the "overlay_loading" ad above the loading bar and
// a continue button that becomes available after `continueDelaySeconds` of real time. The ad test
// scene shows it.
#include "engine/core/Component.h"
#include "game/immersiveads/ImmersiveOverlayLayouts.h"

#include <functional>

namespace eng {
class UIButton;
}

class ImmersiveLoadingPanel : public eng::Component {
public:
    ImmersiveLoadingOverlayLayout overlayLayout;
    eng::UIButton* continueButton = nullptr;
    float continueDelaySeconds = 0.f;

    bool Show(std::function<void()> onHide);
    void Close();
    void ForceClose();
    bool CanOnBack() const { return !showing; }

    bool IsShowing() const { return showing; }
    bool ContinueEnabled() const { return continueEnabled; }

    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void SetContinueAvailable(bool on);
    void HideStep();
    void RunOnHide();

    bool continueEnabled = false;
    bool showing = false;
    std::function<void()> onHide;
    // The continue delay: real time at which the button becomes available, while it runs.
    bool continueDelayCoroutine = false;
    double _availableAt = 0.0;
    bool _hiding = false;
};
