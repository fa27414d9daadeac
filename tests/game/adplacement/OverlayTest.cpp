// The overlay manager and the two overlay layouts on the game's real screen rectangles.
#include "AdPlacementFixture.h"

#include "engine/core/Transform.h"
#include "engine/ui/UIBuild.h"
#include "game/immersiveads/ImmersiveOverlayLayouts.h"

using Outcome = mobileads::ScriptedAdNetwork::Outcome;

namespace {
Outcome deliver(int w, int h) {
    Outcome o = Outcome::Fill();
    o.deliveredAspect = {w, h};
    return o;
}
} // namespace

TEST_F(AdPlacementTest, ShowRefusesWhileAdsAreOffAndForSlotsThatAreNotCanvas) {
    makeInitializedManager();
    inventory = makeInventory(AdsBootstrapTemplate::GameSlots());
    runSeconds(1);
    eng::UIWidget* host = eng::UIBuild::widget(&eng::UIBuild::root(e())->object(), "host", {400, 200});
    // The garage's billboard is a 3D slot: no rectangle of the screen can show it.
    auto* mgr = e().createObject("Overlays")->addComponent<ImmersiveOverlayMgr>(
        std::vector<OverlaySlot>{{"overlay_main", host}, {"scene_garage", host}, {"", host}, {"no_host", nullptr}});
    ASSERT_TRUE(inventory->IsReady("overlay_main"));
    ASSERT_TRUE(inventory->IsReady("scene_garage"));

    TarnwickAds::SetAdsEnabled(false);
    EXPECT_FALSE(mgr->Show("overlay_main"));
    EXPECT_TRUE(log->contains("[ImmersiveOverlayMgr] Show 跳过：AdsEnabled=false adName=overlay_main"));
    EXPECT_TRUE(inventory->IsReady("overlay_main"));  // nothing was taken
    TarnwickAds::SetAdsEnabled(true);

    EXPECT_FALSE(mgr->Show("scene_garage"));
    EXPECT_TRUE(log->contains("[ImmersiveOverlayMgr] Inventory 无 UI_CANVAS: scene_garage"));
    EXPECT_TRUE(inventory->IsReady("scene_garage"));
    EXPECT_FALSE(mgr->Show("no_host"));
    EXPECT_TRUE(log->contains("[ImmersiveOverlayMgr] 未配置 slot: no_host"));
    EXPECT_TRUE(mgr->Show("overlay_main"));
    // Switching ads off closes what shows; the ad is kept for when they are back.
    const auto shown = mgr->RuntimeFor("overlay_main")->Ad;
    TarnwickAds::SetAdsEnabled(false);
    EXPECT_FALSE(mgr->IsShowing("overlay_main"));
    EXPECT_FALSE(shown->GameObject()->activeSelf());
    TarnwickAds::SetAdsEnabled(true);
    EXPECT_TRUE(mgr->Show("overlay_main"));
    EXPECT_EQ(mgr->RuntimeFor("overlay_main")->Ad, shown);
}

TEST_F(AdPlacementTest, ClosedAdComesBackUntilThePolicyAsksForAFreshOne) {
    buildAds();
    ASSERT_TRUE(overlay->Show("overlay_main"));
    const auto first = overlay->RuntimeFor("overlay_main")->Ad;
    runSeconds(3);
    overlay->Close("overlay_main");
    EXPECT_FALSE(overlay->IsShowing("overlay_main"));
    EXPECT_FALSE(first->GameObject()->activeSelf());
    ASSERT_TRUE(overlay->Show("overlay_main"));
    EXPECT_EQ(overlay->RuntimeFor("overlay_main")->Ad, first);  // within 30 s: the same ad

    // Hidden for most of its life: 30 s old with more than 2 s seen and a fresh one ready.
    overlay->Close("overlay_main");
    runSeconds(30);
    ASSERT_TRUE(inventory->IsReady("overlay_main"));
    ASSERT_TRUE(overlay->Show("overlay_main"));
    EXPECT_NE(overlay->RuntimeFor("overlay_main")->Ad, first);
    EXPECT_TRUE(first->IsDestroyed());
}

TEST_F(AdPlacementTest, ClickedAdStaysOnScreenAndIsReplacedAtTheNextShow) {
    buildAds();
    ASSERT_TRUE(overlay->Show("overlay_main"));
    const auto first = overlay->RuntimeFor("overlay_main")->Ad;
    first->FireClickEvent();
    EXPECT_TRUE(overlay->RuntimeFor("overlay_main")->Clicked);
    runSeconds(2);
    EXPECT_EQ(overlay->RuntimeFor("overlay_main")->Ad, first);
    overlay->Close("overlay_main");
    ASSERT_TRUE(overlay->Show("overlay_main"));
    EXPECT_NE(overlay->RuntimeFor("overlay_main")->Ad, first);
}

TEST_F(AdPlacementTest, AdLeftOnScreenIsReplacedInPlace) {
    buildAds();
    ASSERT_TRUE(overlay->Show("overlay_main"));
    const auto first = overlay->RuntimeFor("overlay_main")->Ad;
    runSeconds(31);
    EXPECT_TRUE(log->contains("[ImmersiveOverlayMgr] Auto-replaced adName=overlay_main"));
    const auto* rt = overlay->RuntimeFor("overlay_main");
    EXPECT_NE(rt->Ad, first);
    EXPECT_TRUE(rt->IsShowing);
    EXPECT_TRUE(rt->Ad->GameObject()->activeInHierarchy());
    EXPECT_EQ(&rt->Ad->GameObject()->transform().parent()->object(), &overlay->SlotFor("overlay_main")->host->object());

    EXPECT_TRUE(overlay->TrySetShowingScale("overlay_main", 0.f));
    EXPECT_FLOAT_EQ(rt->AppliedScale, 1.f);
    EXPECT_FLOAT_EQ(rt->Ad->GameObject()->transform().localScale().x, 1.f);
    EXPECT_FALSE(overlay->TrySetShowingScale("overlay_loading", 2.f));  // never shown
}

// The interstitial fits beside its close button on every screen shape, keeping the ad's shape:
// a 19:10 card (300 × 157.9 at scale 1) on a 480-unit-high screen, the window reshaped between
// shows. The panel lays itself out against the screen it is shown on, so the margins are those
// of the reference: 80 on each side.
TEST_F(AdPlacementTest, InterstitialLayoutFitsEveryScreenShape) {
    network->setDefault("house-overlay-interstitial", deliver(19, 10));
    struct Case {
        int w, h;
        float hostW, side, scale;
    };
    for (const Case c : {Case{1440, 1080, 640.f, 160.f, 480.f / 300.f}, Case{1920, 1080, 853.333f, 160.f, 693.333f / 300.f},
                         Case{2520, 1080, 1120.f, 160.f, 480.f / 157.8947f}}) {
        SCOPED_TRACE(c.w);
        setScreen(c.w, c.h);
        if (!overlay) buildAds();
        e().frame();
        ASSERT_TRUE(DEZOverlayAds::ShowInterstitial());
        ImmersiveInterstitialOverlayLayout& layout = panel->overlayLayout;
        EXPECT_NEAR(layout.LastHostWidth(), c.hostW, 0.01f);
        EXPECT_NEAR(layout.LastHostHeight(), 480.f, 0.01f);
        EXPECT_NEAR(layout.LastDisplayWidth(), 300.f * c.scale, 0.05f);
        EXPECT_NEAR(layout.LastDisplayWidth() / layout.LastDisplayHeight(), 1.9f, 1e-3f);
        EXPECT_LE(layout.LastDisplayWidth(), c.hostW - c.side + 0.01f);
        EXPECT_LE(layout.LastDisplayHeight(), 480.f + 0.01f);
        EXPECT_NEAR(overlay->RuntimeFor("overlay_interstitial")->AppliedScale, c.scale, 1e-3f);
        // An unchanged aspect is not laid out again.
        log->clear();
        EXPECT_FALSE(layout.TryRelayoutIfNeeded());
        EXPECT_FALSE(log->contains("Relayout"));
        panel->ForceClose();
        EXPECT_FALSE(overlay->IsShowing("overlay_interstitial"));
    }
}

TEST_F(AdPlacementTest, CloseMarginGrowsWithTheScreenUpToItsWideScreenFactor) {
    ImmersiveInterstitialOverlayLayout layout;  // reference 800 × 480
    EXPECT_FLOAT_EQ(layout.ResolveCloseMargin(80.f, 1600.f, 720.f), 80.f);  // k = 1.33
    EXPECT_FLOAT_EQ(layout.ResolveCloseMargin(80.f, 2000.f, 600.f), 96.f);  // k = 2: × 1.2
    EXPECT_NEAR(layout.ResolveCloseMargin(80.f, 480.f, 480.f), 48.f, 1e-4f); // k = 0.6
    EXPECT_FLOAT_EQ(layout.ResolveCloseMargin(80.f, 1600.f, 0.f), 0.f);
    EXPECT_FLOAT_EQ(layout.ResolveCloseMargin(0.f, 1600.f, 720.f), 0.f);
}

TEST_F(AdPlacementTest, LoadingCardSitsAboveTheBar) {
    setScreen(800, 480);
    buildAds();
    e().frame();
    ImmersiveLoadingOverlayLayout layout;  // bar 110, margins 8: free 784 × 370 for a 6:5 card
    ASSERT_TRUE(layout.TryShow(800, 480));
    const auto* rt = overlay->RuntimeFor("overlay_loading");
    EXPECT_NEAR(rt->AppliedScale, 1.48f, 1e-4f);
    EXPECT_NEAR(rt->AnchoredPos.y, 55.f, 1e-4f);
    EXPECT_NEAR(rt->Ad->GameObject()->transform().localPosition().y, 55.f, 1e-3f);
    layout.Close();

    ImmersiveLoadingOverlayLayout tall;
    tall.bottomBarHeight = 480.f;
    EXPECT_FALSE(tall.TryShow(800, 480));
    EXPECT_TRUE(log->contains("[ImmersiveLoadingOverlayLayout] bottomBar/safeTop 过大 hostH=480"));
}
