// The interstitial panel: its close countdown, the close button's delay, the dim behind the ad,
// and onHide.
#include "AdPlacementFixture.h"

#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UISprite.h"

TEST_F(AdPlacementTest, CountdownRunsFiveToOneThenOffersClose) {
    buildAds();
    int hidden = 0;
    ASSERT_TRUE(DEZOverlayAds::ShowInterstitial([&] { ++hidden; }));
    EXPECT_TRUE(panel->IsShowing());
    EXPECT_EQ(panel->CountdownShown(), 5);
    EXPECT_FALSE(panel->closeButton->object().activeSelf());

    // The first frame after the ad appears is a long one: it must not eat the countdown.
    clock->setFrameTime(3.0);
    e().frame();
    e().frame();
    clock->setFrameTime(1.0 / 60.0);
    std::vector<int> shown;
    for (int f = 0; f < 60 * 6 && !panel->CloseEnabled(); ++f) {
        e().frame();
        if (shown.empty() || shown.back() != panel->CountdownShown()) shown.push_back(panel->CountdownShown());
    }
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_TRUE(panel->CloseEnabled());
    EXPECT_TRUE(panel->closeButton->object().activeInHierarchy());
    EXPECT_FALSE(panel->countdownLabel->object().activeSelf());

    // The player's tap on the close button closes it.
    auto* closeWidget = panel->closeButton->object().getComponent<eng::UIWidget>();
    eng::UIWidget* top = eng::UIEventSystem::raycast(e(), closeWidget->screenCenter());
    EXPECT_EQ(top, closeWidget) << (top ? top->object().name() : "nothing");
    tap(closeWidget->screenCenter());
    EXPECT_FALSE(DEZOverlayAds::IsInterstitialShowing());
    EXPECT_FALSE(overlay->IsShowing("overlay_interstitial"));
    e().runFrames(3);
    EXPECT_EQ(hidden, 1);
}

TEST_F(AdPlacementTest, CloseDoesNothingBeforeTheDelayAndASecondShowIsRefused) {
    buildAds();
    int hidden = 0, refused = 0;
    ASSERT_TRUE(DEZOverlayAds::ShowInterstitial([&] { ++hidden; }));
    runSeconds(2);
    panel->Close();
    DEZOverlayAds::CloseInterstitial();
    EXPECT_TRUE(panel->IsShowing());
    EXPECT_FALSE(panel->CanOnBack());

    EXPECT_FALSE(DEZOverlayAds::ShowInterstitial([&] { ++refused; }));
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(log->contains("[ImmersiveInterstitialPanelCanvas] already showing, skip"));
    EXPECT_TRUE(panel->IsShowing());

    panel->ForceClose();
    EXPECT_FALSE(panel->IsShowing());
    EXPECT_TRUE(panel->CanOnBack());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(refused, 1);
}

TEST_F(AdPlacementTest, DimSitsRightBehindTheAdsHostAndCoversTheScreen) {
    buildAds();
    eng::UIWidget* host = ImmersiveInterstitialPanelCanvas::FindHost(overlay, "overlay_interstitial");
    ASSERT_NE(host, nullptr);
    // Put the dim out of place first: the panel puts it back.
    panel->dim->object().transform().setAsLastSibling();
    ASSERT_TRUE(DEZOverlayAds::ShowInterstitial());
    e().frame();
    eng::Transform& dim = panel->dim->object().transform();
    EXPECT_EQ(dim.parent(), host->object().transform().parent());
    EXPECT_EQ(dim.siblingIndex(), host->object().transform().siblingIndex() - 1);
    EXPECT_TRUE(panel->dim->object().activeInHierarchy());
    EXPECT_NEAR(panel->dim->width, host->width, 0.01f);
    EXPECT_NEAR(panel->dim->height, host->height, 0.01f);
    // The close button waits beside the ad's top-right corner, inside the screen.
    const eng::Vec3 close = panel->closeButton->object().transform().localPosition();
    EXPECT_GT(close.x, panel->overlayLayout.LastDisplayWidth() / 2.f);
    EXPECT_LT(close.x, host->width / 2.f);
}

TEST_F(AdPlacementTest, NoPanelOrNoAdMeansNoInterstitial) {
    network->setDefault("house-overlay-interstitial", mobileads::ScriptedAdNetwork::Outcome::NoFill());
    buildAds();
    int hidden = 0;
    EXPECT_FALSE(DEZOverlayAds::ShowInterstitial([&] { ++hidden; }));
    EXPECT_TRUE(log->contains("[ShowInterstitial] 尚未 Ready adName=overlay_interstitial"));
    // The panel itself also refuses and still runs onHide, once.
    EXPECT_FALSE(panel->Show([&] { ++hidden; }));
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(panel->IsShowing());
}
