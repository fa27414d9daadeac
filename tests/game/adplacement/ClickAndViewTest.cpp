// A press on an ad opens the ad and nothing under it; an ad counts as seen only after one
// continuous second mostly on screen and uncovered; the garage's billboard through the camera.
#include "AdPlacementFixture.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIWidget.h"
#include "game/immersiveads/ImmersiveAdAnchor.h"
#include "sdk/mobileads/ViewabilityInspector.h"

TEST_F(AdPlacementTest, ATapOnTheBannerNeverReachesTheButtonUnderIt) {
    buildAds();
    ASSERT_TRUE(DEZOverlayAds::ShowOverlayAd("overlay_main"));
    e().frame();
    auto ad = overlay->RuntimeFor("overlay_main")->Ad;
    auto* picture = ad->GameObject()->getComponent<eng::UIWidget>();
    const eng::Vec2 centre = picture->screenCenter();

    // A menu button right under the banner, on the menu's own UI.
    int buttonClicks = 0;
    eng::UIRoot* menu = eng::UIBuild::root(e(), "Menu");
    eng::UIButton* button = eng::UIBuild::button(&menu->object(), "btCareer", "Career", {600, 120}, eng::UIBuild::ACCENT,
                                                 [&] { ++buttonClicks; });
    button->object().transform().setPosition(eng::Vec3(centre, 0.f));
    e().frame();

    tap(centre);
    e().frame();
    EXPECT_EQ(ad->ClickCount(), 1);
    EXPECT_EQ(buttonClicks, 0);
    ASSERT_EQ(network->openedLinks.size(), 1u);
    EXPECT_TRUE(overlay->RuntimeFor("overlay_main")->Clicked);

    // Beside the banner the button works as ever.
    const eng::Rect r = picture->screenRect();
    tap({r.x + r.width + 20.f, centre.y});
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(ad->ClickCount(), 1);

    // With its click area switched off (a guard over it), the ad takes no click.
    ImmersiveInGameAdMgr::SetAdCollidersEnabled(ad->GameObject(), false);
    ad->GameObject()->getComponent<mobileads::AdClickCollider>()->setEnabled(false);
    tap(centre);
    EXPECT_EQ(ad->ClickCount(), 1);
    EXPECT_EQ(network->openedLinks.size(), 1u);
}

TEST_F(AdPlacementTest, ImpressionOnlyAfterAContinuousVisibleSecond) {
    buildAds();
    ASSERT_TRUE(DEZOverlayAds::ShowOverlayAd("overlay_main"));
    auto ad = overlay->RuntimeFor("overlay_main")->Ad;
    runSeconds(0.9);
    EXPECT_FALSE(ad->ImpressionRecorded());

    // A dialog over the banner hides it: the second starts again once it is gone.
    eng::UIRoot* dialogRoot = eng::UIBuild::root(e(), "Dialog", 300);
    eng::UISprite* dialog = eng::UIBuild::dimmer(&dialogRoot->object(), "dialog");
    runSeconds(3);
    EXPECT_FALSE(ad->ImpressionRecorded());
    EXPECT_FALSE(log->contains("[ImmersiveOverlayMgr] OnAdImpression adName=overlay_main"));
    e().destroy(&dialog->object());
    runSeconds(0.9);
    EXPECT_FALSE(ad->ImpressionRecorded());
    runSeconds(0.15);
    EXPECT_TRUE(ad->ImpressionRecorded());
    EXPECT_EQ(log->count("[ImmersiveOverlayMgr] OnAdImpression adName=overlay_main"), 1);
}

TEST_F(AdPlacementTest, BannerMostlyOffScreenIsNotSeen) {
    buildAds();
    ASSERT_TRUE(DEZOverlayAds::ShowOverlayAd("overlay_main"));
    auto ad = overlay->RuntimeFor("overlay_main")->Ad;
    // Pushed down until less than half of it is on the screen.
    overlay->SlotFor("overlay_main")->host->object().transform().setLocalPosition({0.f, -600.f, 0.f});
    auto* rect = overlay->SlotFor("overlay_main")->host->object().getComponent<eng::UIRectTransform>();
    rect->anchoredPosition = {0.f, -40.f, 0.f};
    runSeconds(2);
    const auto check = ad->GameObject()->getComponent<mobileads::ViewabilityInspector>()->PerformViewabilityCheck();
    EXPECT_FALSE(check.area.viewable) << check.area.status;
    EXPECT_FALSE(ad->ImpressionRecorded());
}

TEST_F(AdPlacementTest, GarageBillboardIsSeenThroughTheMenuCameraOnlyWhenShown) {
    buildAds();
    ASSERT_TRUE(e().runUntil([&] { return inventory->IsReady("scene_garage"); }, 120));
    eng::Object* camObj = e().createObject("Main Camera");
    camObj->setTag("MainCamera");
    auto* camera = camObj->addComponent<eng::Camera>();
    camObj->transform().setPosition({-1.4f, 0.35f, -4.1f});
    camObj->transform().lookAt({-1.25f, 0.6f, 3.2f});
    eng::Object* root = AdPlacementScene::BuildGarageSceneAds(e());
    DEZOverlayAds::BindSceneAd(root);
    auto* anchor = root->getComponentInChildren<ImmersiveAdAnchor>(true);

    // Hidden (any screen but the garage): nothing is taken.
    runSeconds(2);
    EXPECT_FALSE(anchor->HasAd());
    DEZOverlayAds::SetSceneAd(true);
    EXPECT_EQ(anchor->measureCamera, camera);
    ASSERT_TRUE(anchor->HasAd());
    EXPECT_TRUE(log->contains("[ImmersiveAdAnchor] Show adName=scene_garage camera=Main Camera material=GarageBillboardScreen"));
    auto ad = anchor->Ad();
    runSeconds(1.1);
    EXPECT_TRUE(ad->ImpressionRecorded());
    EXPECT_TRUE(log->contains("[ImmersiveAdAnchor] OnAdImpression adName=scene_garage"));

    // Leaving the garage and coming back keeps the same billboard.
    DEZOverlayAds::SetSceneAd(false);
    runSeconds(1);
    DEZOverlayAds::SetSceneAd(true);
    EXPECT_EQ(anchor->Ad(), ad);
    // Ads switched off take it down.
    TarnwickAds::SetAdsEnabled(false);
    EXPECT_FALSE(anchor->HasAd());
    EXPECT_TRUE(ad->IsDestroyed());
    TarnwickAds::SetAdsEnabled(true);
}
