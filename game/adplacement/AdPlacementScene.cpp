#include "game/adplacement/AdPlacementScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UINames.h"
#include "engine/ui/UIRectTransform.h"
#include "game/adplacement/AdTestScene.h"
#include "game/adplacement/DEZOverlayAds.h"
#include "game/adplacement/ImmersiveInterstitialPanelCanvas.h"
#include "game/adplacement/ToolkitImmersivePointerUiHit.h"
#include "game/immersiveads/AdsBootstrapTemplate.h"
#include "game/immersiveads/ImmersiveAdAnchor.h"
#include "game/immersiveads/ImmersiveInGameDisplayAdDebugOverlay.h"
#include "game/immersiveads/ImmersiveOverlayMgr.h"
#include "sdk/mobileads/AdComponents.h"

#include <algorithm>
#include <cmath>

namespace UB = eng::UIBuild;

namespace {
// Overlays draw above the menus and the loading screen; the interstitial above everything.
constexpr int OVERLAY_ORDER = 150;
constexpr int INTERSTITIAL_ORDER = 200;

eng::UIRoot* makeRoot(eng::Object* parent, const char* name, int order) {
    eng::Object* o = eng::Engine::current()->createObject(name, parent);
    o->setLayer(5);
    auto* r = o->addComponent<eng::UIRoot>();
    r->order = order;
    return r;
}

// A host rectangle laid out against the screen: anchors, pivot, position and size as a canvas
// layout writes them.
eng::UIWidget* host(eng::Object* parent, const char* name, eng::Vec2 anchorMin, eng::Vec2 anchorMax, eng::Vec2 pivot,
                    eng::Vec2 pos, eng::Vec2 sizeDelta) {
    eng::UIWidget* w = UB::widget(parent, name, {1.f, 1.f});
    auto* r = w->object().addComponent<eng::UIRectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = eng::Vec3(pos, 0.f);
    r->sizeDelta = sizeDelta;
    r->apply();
    return w;
}

OverlaySlot slot(const char* name, eng::UIWidget* h, eng::Vec2 anchor, eng::Vec2 pivot, eng::Vec3 pos, float scale) {
    OverlaySlot s;
    s.adName = name;
    s.host = h;
    s.adAnchorMin = s.adAnchorMax = anchor;
    s.adPivot = pivot;
    s.adAnchoredPosition = pos;
    s.adScale = scale;
    return s;
}

// The results card keeps to the margin beside the standings, which is as wide as the screen
// leaves: the card grows and shrinks with it, never over the standings.
class ResultCardFit : public eng::Component {
public:
    static constexpr float STANDINGS_WIDTH = 566.f;  // the results panel and its shadow
    static constexpr float GAP = 6.f;
    static constexpr float MAX_WIDTH = 150.f;
    eng::UIRoot* root = nullptr;
    void update() override {
        ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
        if (!overlay || !root || !overlay->IsShowing(DEZOverlayAds::OverlayGameResult)) return;
        const float margin = (root->activeWidth() - STANDINGS_WIDTH) / 2.f - 2.f * GAP;
        const float scale = ImmersiveOverlayMgr::ScaleForTargetSize(std::clamp(margin, 60.f, MAX_WIDTH));
        if (const auto* rt = overlay->RuntimeFor(DEZOverlayAds::OverlayGameResult); rt && std::fabs(rt->AppliedScale - scale) > 1e-4f)
            overlay->TrySetShowingScale(DEZOverlayAds::OverlayGameResult, scale);
    }
};

ImmersiveInterstitialPanelCanvas* buildInterstitial(eng::Object* parent, eng::UIWidget*& adHost) {
    eng::UIRoot* root = makeRoot(parent, "InterstitialUI", INTERSTITIAL_ORDER);
    // The ad's host stays out of the panel, so the toolkit interstitial of the ad test scene can
    // show the same slot while this panel is closed; the panel moves the dim in behind it.
    adHost = host(&root->object(), "host_overlay_interstitial", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The panel covers the screen, so its host and dim measure the screen through it.
    eng::Object* panelObj = &host(&root->object(), "ImmersiveInterstitialPanelCanvas", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0, 0},
                                 {0, 0})->object();
    panelObj->setActive(false);
    // The dim covers the whole screen and takes every tap meant for the screens below.
    eng::UISprite* dim = UB::sprite(panelObj, "dim", {1.f, 1.f}, eng::Color(0.02f, 0.03f, 0.05f, 0.82f), {0, 0}, 0);
    dim->raycastTarget = true;
    dim->object().addComponent<eng::UIRectTransform>()->sizeDelta = {0.f, 0.f};

    eng::UIButton* close = UB::iconButton(panelObj, "btCloseAd", eng::UIArt::cross(64), 44.f, eng::Color(0.22f, 0.25f, 0.32f, 1.f),
                                          nullptr, {0, 0}, 60);
    eng::UILabel* countdown = UB::label(panelObj, "countdown", "5", 26, UB::TEXT, {0, 0}, 62, true);
    // The countdown sits on a dark disc, where the close button will appear.
    UB::sprite(&countdown->object(), "disc", {44.f, 44.f}, eng::Color(0.f, 0.f, 0.f, 0.55f), {0, 0}, 61, eng::UIArt::circle(64));
    auto* panel = panelObj->addComponent<ImmersiveInterstitialPanelCanvas>();
    panel->dim = dim;
    panel->closeButton = close;
    panel->countdownLabel = countdown;
    return panel;
}
} // namespace

eng::Object* AdPlacementScene::BuildOverlays(eng::Object* parent) {
    eng::Engine* e = eng::Engine::current();
    eng::Object* root = e->createObject("AdPlacement", parent);
    root->addComponent<DEZOverlayAds>();
    // Taps on the scene's 3D ads, wherever the UI leaves them uncovered.
    root->addComponent<mobileads::WorldAdTapRelay>();

    eng::UIRoot* ui = makeRoot(root, "AdOverlayUI", OVERLAY_ORDER);
    eng::Object* hosts = &ui->object();
    // Home page: a wide banner in the bottom-left corner, under the menu's column of buttons and
    // clear of the round buttons along the bottom-right edge.
    eng::UIWidget* mainHost = host(hosts, "host_overlay_main", {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {44.f, 10.f}, {330.f, 56.f});
    // Loading: the card sits in the track preview's frame, above the hint and the progress ring.
    eng::UIWidget* loadingHost = host(hosts, "host_overlay_loading", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // In race: the whole screen; the strip hangs from the top-left, under the position and lap
    // panels and above the steering hint.
    eng::UIWidget* playHost = host(hosts, "host_overlay_playgame", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Results: a card in the right-hand margin beside the standings, hung from its right edge.
    eng::UIWidget* resultHost = host(hosts, "host_overlay_gameresult", {1.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, {-ResultCardFit::GAP, 20.f},
                                     {ResultCardFit::MAX_WIDTH, 180.f});
    resultHost->object().addComponent<ResultCardFit>()->root = ui;

    eng::UIWidget* interstitialHost = nullptr;
    buildInterstitial(root, interstitialHost);

    std::vector<OverlaySlot> slots{
        slot(DEZOverlayAds::OverlayMain, mainHost, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f, 0.f}, ImmersiveOverlayMgr::ScaleForTargetSize(320.f)),
        slot(DEZOverlayAds::OverlayLoading, loadingHost, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 40.f, 0.f}, 0.92f),
        slot(DEZOverlayAds::OverlayPlaygame, playHost, {0.f, 1.f}, {0.f, 1.f}, {0.f, -182.f, 0.f}, ImmersiveOverlayMgr::ScaleForTargetSize(250.f)),
        slot(DEZOverlayAds::OverlayGameResult, resultHost, {1.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.f, 0.f}, ImmersiveOverlayMgr::ScaleForTargetSize(60.f)),
        slot(DEZOverlayAds::OverlayInterstitial, interstitialHost, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f, 0.f}, 1.f),
    };
    e->createObject("ImmersiveOverlayMgr", root)->addComponent<ImmersiveOverlayMgr>(std::move(slots));

    // The developer's view of every slot (F4 in the window, or --ads-debug).
    // On an object of its own: it reports the slots it is given, not the first ad it finds below.
    auto* debug = e->createObject("ImmersiveAdDebugOverlay", root)->addComponent<ImmersiveInGameDisplayAdDebugOverlay>();
    debug->moreAds = [] {
        std::vector<std::pair<std::string, eng::Object*>> ads;
        if (ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance())
            for (const OverlaySlot& s : overlay->slots)
                if (const auto* rt = overlay->RuntimeFor(s.adName); rt && rt->Ad && rt->Ad->GameObject())
                    ads.emplace_back(s.adName + (rt->IsShowing ? " (showing)" : " (closed)"), rt->Ad->GameObject());
        if (eng::Engine* engine = eng::Engine::current())
            for (ImmersiveAdAnchor* a : engine->findObjectsOfType<ImmersiveAdAnchor>(true))
                if (a->HasAd() && a->Ad()->GameObject()) ads.emplace_back(a->adName + " (3D)", a->Ad()->GameObject());
        return ads;
    };
    debug->actions.emplace_back("Open the ad test scene", [] {
        if (eng::Engine* engine = eng::Engine::current(); engine && engine->hasScene(AdTestScene::SceneName))
            engine->loadScene(AdTestScene::SceneName);
    });
    return root;
}

eng::Object* AdPlacementScene::BuildGarageSceneAds(eng::Engine& engine) {
    eng::Object* root = engine.createObject(DEZOverlayAds::SceneAdRootName);
    root->setActive(false);
    // A billboard on the wall behind the turntable, facing the garage's close-up camera.
    eng::Object* board = engine.createObject("GarageBillboard", root);
    board->transform().setPosition({1.45f, 1.15f, 3.2f});
    auto* anchor = board->addComponent<ImmersiveAdAnchor>();
    anchor->adName = AdsBootstrapTemplate::SceneGarage;
    anchor->adScale = 0.8f;
    auto mat = std::make_shared<eng::Material>(eng::ShaderKind::Unlit);
    mat->name = "GarageBillboardScreen";
    anchor->adDisplayMaterial = mat;
    // The garage's panels lie over parts of the view: a press on them never reaches the billboard.
    auto* guard = root->addComponent<ImmersiveWorldClickGuard>();
    guard->pointerUiHit = root->addComponent<ToolkitImmersivePointerUiHit>();
    return root;
}

void AdPlacementScene::Register() {
    static bool added = false;
    if (added) return;
    added = true;
    // Scripts may wait for the interstitial and press its close button.
    eng::UINames::declare("ImmersiveInterstitialPanelCanvas", {"btCloseAd", "countdown", "dim"});
    AdTestScene::DeclareNames();
    AdsBootstrapTemplate::AddPart([](eng::Object* root) { BuildOverlays(root); });
}
