#include "game/immersiveads/AdsBootstrapTemplate.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/adscore/AdsBootstrap.h"
#include "game/adscore/GoogleMobileAdsBackend.h"
#include "game/immersiveads/ImmersiveAdAnalyticsCustom.h"
#include "game/immersiveads/ImmersiveAdInventory.h"
#include "game/immersiveads/ImmersiveInGameAdMgr.h"

namespace {
using P = ImmersiveAdAspectRatioPreset;

std::vector<AdsBootstrapTemplate::Part>& parts() {
    static std::vector<AdsBootstrapTemplate::Part> p;
    return p;
}

ImmersiveAdConfig slot(const char* name, ImmersiveAdType type, const char* unit, std::vector<P> aspects, ImmersiveAspectLoadMode mode,
                       bool optimize = false) {
    ImmersiveAdConfig c;
    c.adName = name;
    c.adType = type;
    c.adUnitId = unit;
    c.aspectRatios = std::move(aspects);
    c.aspectLoadMode = mode;
    c.aspectLoadFailNextSeconds = 2.f;
    c.optimizeAspectRatio = optimize;
    return c;
}
} // namespace

std::vector<ImmersiveAdConfig> AdsBootstrapTemplate::GameSlots() {
    using M = ImmersiveAspectLoadMode;
    const auto canvas = ImmersiveAdType::UI_CANVAS;
    return {
        // Home page: a wide banner under the menu buttons.
        slot(OverlayMain, canvas, "house-overlay-main", {P::Ratio32x5, P::Ratio39x5, P::Ratio16x5}, M::ListOrder),
        // Loading screen: a large card above the progress bar.
        slot(OverlayLoading, canvas, "house-overlay-loading", {P::Ratio6x5, P::Ratio19x10, P::Ratio1x1}, M::None),
        // In race: a thin strip at the top left, out of the racing line of sight.
        slot(OverlayPlaygame, canvas, "house-overlay-playgame", {P::Ratio364x45, P::Ratio32x5, P::Ratio39x5}, M::ListOrder),
        // Result screen: a card beside the standings.
        slot(OverlayGameResult, canvas, "house-overlay-gameresult", {P::Ratio6x5, P::Ratio1x1, P::Ratio4x5}, M::None),
        // Interstitial: whatever fits the screen best.
        slot(OverlayInterstitial, canvas, "house-overlay-interstitial", {P::Ratio19x10, P::Ratio6x5, P::Ratio4x5, P::Ratio1x2},
             M::ScreenPriority),
        // Garage billboard behind the showroom bike.
        slot(SceneGarage, ImmersiveAdType::SCENE_3D, "house-garage-billboard", {P::Ratio16x5, P::Ratio32x10, P::Ratio19x10},
             M::ListOrder, true),
    };
}

eng::Object* AdsBootstrapTemplate::Build(eng::Object* parent) {
    eng::Engine* e = eng::Engine::current();
    if (!e) return nullptr;
    // Built inactive and switched on at the end, so every component sees its settings when it
    // is created.
    eng::Object* root = e->createObject("AdsBootstrap", parent);
    root->setActive(false);
    root->addComponent<AdsBootstrap>();
    e->createObject("ImmersiveInGameAdMgr", root)->addComponent<ImmersiveInGameAdMgr>();
    e->createObject("ImmersiveAdInventory", root)->addComponent<ImmersiveAdInventory>(GameSlots());
    auto* analytics = e->createObject("ImmersiveAdAnalytics", root)->addComponent<ImmersiveAdAnalyticsCustom>();
    analytics->uploadToCustom = true;
    analytics->logCollectedEvents = false;
    for (const Part& part : parts()) part(root);
    root->setActive(true);
    return root;
}

void AdsBootstrapTemplate::AddPart(Part part) {
    if (part) parts().push_back(std::move(part));
}

void AdsBootstrapTemplate::ClearPartsForTests() { parts().clear(); }

void AdsBootstrapTemplate::Register() { eng::Resources::registerPrefab(AdsBootstrap::ResourcePath, &Build); }

void AdsBootstrapTemplate::RegisterAdsStartup() {
    GoogleMobileAdsBackend::RegisterOnSubsystemRegistration();
    Register();
    GoogleMobileAdsBackend::RegisterBeforeSceneLoad();
}
