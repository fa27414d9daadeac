#pragma once
// The ads bootstrap's start-up template ("DEZAd/AdsBootstrap"): the persistent objects of the ad
// library — the bootstrap, the immersive ad manager, the inventory with the game's slot list, and
// the game's ad analytics. The app registers it (RegisterAdsStartup) before the first scene; the
// main menu then calls AdsBootstrap::Ensure() when it is created.
#include "game/immersiveads/ImmersiveAdConfig.h"

#include <functional>
#include <vector>

namespace eng {
class Object;
}

class AdsBootstrapTemplate {
public:
    // The game's slots, all served by house-ad units.
    static constexpr const char* OverlayMain = "overlay_main";
    static constexpr const char* OverlayLoading = "overlay_loading";
    static constexpr const char* OverlayPlaygame = "overlay_playgame";
    static constexpr const char* OverlayGameResult = "overlay_gameresult";
    static constexpr const char* OverlayInterstitial = "overlay_interstitial";
    static constexpr const char* SceneGarage = "scene_garage";

    static std::vector<ImmersiveAdConfig> GameSlots();
    // Builds one copy of the template (inactive children are never left behind half-built).
    static eng::Object* Build(eng::Object* parent);
    // Further persistent ad objects (the overlay manager, the game's ad placement) join the
    // template through this: each part is called with the template's root while it is still
    // inactive, in the order the parts were added. Add them before the first AdsBootstrap::Ensure().
    using Part = std::function<void(eng::Object* root)>;
    static void AddPart(Part part);
    // Forgets the added parts (tests that build the template more than once).
    static void ClearPartsForTests();

    // Registers the template with the resources.
    static void Register();
    // Everything the app does before loading the first scene: the template, and the SDK backend
    // (both start-up hooks of the backend).
    static void RegisterAdsStartup();
};
