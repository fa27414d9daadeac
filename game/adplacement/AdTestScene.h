#pragma once
// The ad test scene ("AdTest"): a tester's screen that puts the toolkit interstitial and the
// toolkit loading-screen ad, with their buttons, over the live ad slots, beside the canvas
// interstitial the game itself shows. Reached with `veldrane --ads-test` or from the ad debug
// panel (F4).
#include "engine/core/Component.h"

namespace eng {
class Engine;
class Object;
class UILabel;
} // namespace eng
class ImmersiveInterstitialPanel;
class ImmersiveLoadingPanel;

namespace AdTestScene {
inline constexpr const char* SceneName = "AdTest";
void Register(eng::Engine& engine);
// The scene's panels and fields, for scripts (declared before a script is checked).
void DeclareNames();
void Build(eng::Engine& engine);
} // namespace AdTestScene

// The scene's own screen: its buttons, the slots' state, the home banner kept live behind the
// panels, and the back key (refused while a panel is up).
class UIAdTest : public eng::Component {
public:
    static inline UIAdTest* instance = nullptr;
    ImmersiveInterstitialPanel* interstitial = nullptr;
    ImmersiveLoadingPanel* loading = nullptr;
    eng::UILabel* status = nullptr;
    eng::UILabel* message = nullptr;
    // The tag naming the panel that is up, drawn above the ads.
    eng::Object* caption = nullptr;
    eng::UILabel* captionLabel = nullptr;

    void ShowToolkitInterstitial();
    void ShowLoadingAd();
    void ShowCanvasInterstitial();
    void BackToMenu();
    bool AnyPanelShowing() const;

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void RefreshStatus();
    void Say(const std::string& text);
    float _statusTimer = 0.f;
    bool _bannerWanted = true;
};
