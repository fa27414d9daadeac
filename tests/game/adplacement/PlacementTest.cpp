// Which slot shows where: the narrow-screen rule, the in-race strip following the race, its
// placement, and the interstitial on return from the background with its suppression rules.
#include "AdPlacementFixture.h"

#include "engine/ui/UIBuild.h"
#include "game/frontend/FakeLoading.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/PlatformHooks.h"
#include "game/race/GameController.h"

using Outcome = mobileads::ScriptedAdNetwork::Outcome;

namespace {
void goToBackgroundAndBack(eng::Engine& e) {
    e.sendApplicationPause(true);
    e.sendApplicationPause(false);
    e.frame();
}
} // namespace

TEST_F(AdPlacementTest, NarrowScreensShowOnlyTheInterstitial) {
    setScreen(1440, 1080);  // 4:3
    buildAds();
    eng::Object* sceneAds = e().createObject(DEZOverlayAds::SceneAdRootName);
    sceneAds->setActive(false);
    DEZOverlayAds::BindSceneAd(sceneAds);
    for (const char* slot : {"overlay_main", "overlay_loading", "overlay_playgame", "overlay_gameresult"}) {
        EXPECT_FALSE(DEZOverlayAds::CanShowOverlay(slot)) << slot;
        EXPECT_FALSE(DEZOverlayAds::ShowOverlayAd(slot)) << slot;
        EXPECT_FALSE(overlay->IsShowing(slot)) << slot;
    }
    DEZOverlayAds::SetSceneAd(true);
    EXPECT_FALSE(sceneAds->activeSelf());
    EXPECT_TRUE(DEZOverlayAds::CanShowOverlay("overlay_interstitial"));
    EXPECT_TRUE(DEZOverlayAds::ShowInterstitial());

    // Just wide enough (3:2) is wide enough.
    setScreen(1620, 1080);
    EXPECT_TRUE(DEZOverlayAds::ShowOverlayAd("overlay_main"));
    DEZOverlayAds::SetSceneAd(true);
    EXPECT_TRUE(sceneAds->activeSelf());
}

TEST_F(AdPlacementTest, InRaceStripRetriesEverySecondAndFollowsTheRace) {
    network->setDefault("house-overlay-playgame", Outcome::NoFill());
    buildAds();
    GlobalData::gameState = static_cast<int>(GameState::Play);
    DEZOverlayAds::SetPlayGameAd(true);
    runSeconds(3.05);
    const int warnings = log->count("[ShowOverlayAd] 尚未 Ready adName=overlay_playgame");
    EXPECT_GE(warnings, 3);
    EXPECT_LE(warnings, 4);
    EXPECT_FALSE(overlay->IsShowing("overlay_playgame"));

    network->setDefault("house-overlay-playgame", Outcome::Fill());
    ASSERT_TRUE(e().runUntil([&] { return overlay->IsShowing("overlay_playgame"); }, 60 * 70));
    GlobalData::gameState = static_cast<int>(GameState::Pause);
    DEZOverlayAds::SetPlayGameAd(false);
    e().frame();
    EXPECT_FALSE(overlay->IsShowing("overlay_playgame"));
    GlobalData::gameState = static_cast<int>(GameState::Play);
    DEZOverlayAds::SetPlayGameAd(true);
    EXPECT_TRUE(overlay->IsShowing("overlay_playgame"));
    // Leaving the race for the menu takes it away even if nobody says so.
    GlobalData::gameState = static_cast<int>(GameState::HomePage);
    e().frame();
    EXPECT_FALSE(overlay->IsShowing("overlay_playgame"));
    GlobalData::gameState = 0;
}

TEST_F(AdPlacementTest, InRaceStripStartsThirtyDesignUnitsFromTheLeftAtAnyWidth) {
    setScreen(2400, 1080);
    makeInitializedManager();
    eng::UIWidget* host = eng::UIBuild::widget(&eng::UIBuild::root(e())->object(), "host", {0, 480});
    OverlaySlot s{"overlay_playgame", host};
    s.adAnchoredPosition = {0.f, -96.f, 2.f};
    auto* mgr = e().createObject("Overlays")->addComponent<ImmersiveOverlayMgr>(std::vector<OverlaySlot>{s});
    const OverlayShowParams p = DEZOverlayAds::PlayGameAdLayout(mgr);
    ASSERT_TRUE(p.anchoredPosition.has_value());
    EXPECT_NEAR(p.anchoredPosition->x, 480.f * 2400.f / 1080.f * 0.0375f, 1e-3f);  // ≈ 40
    EXPECT_FLOAT_EQ(p.anchoredPosition->y, -96.f);
    EXPECT_FLOAT_EQ(p.anchoredPosition->z, 2.f);
    EXPECT_FALSE(p.scale.has_value());
    EXPECT_NEAR(DEZOverlayAds::PlayGameAdLayout(nullptr).anchoredPosition->x, 40.f, 1e-3f);
}

TEST_F(AdPlacementTest, ReturnFromTheBackgroundShowsTheInterstitial) {
    buildAds();
    e().frame();
    goToBackgroundAndBack(e());
    EXPECT_TRUE(DEZOverlayAds::IsInterstitialShowing());
    // A second trip while it is still up brings no second one.
    goToBackgroundAndBack(e());
    EXPECT_EQ(log->count("[ImmersiveInterstitialPanelCanvas] already showing, skip"), 0);
}

TEST_F(AdPlacementTest, NoInterstitialAfterAnAdClickOrAVideoWithinTwoSeconds) {
    buildAds();
    ASSERT_TRUE(overlay->Show("overlay_main"));
    e().frame();  // the placement hooks the inventory's clicks
    overlay->RuntimeFor("overlay_main")->Ad->FireClickEvent();
    runSeconds(1.5);
    goToBackgroundAndBack(e());
    EXPECT_FALSE(DEZOverlayAds::IsInterstitialShowing());
    EXPECT_TRUE(log->contains("[DEZOverlayAds] resume: no interstitial after an ad or a video"));

    // A rewarded video sends the player away the same way: the host bridge says so as it starts one.
    ASSERT_TRUE(PlatformHooks::get().suppressNextResumeInterstitial);
    PlatformHooks::get().suppressNextResumeInterstitial();
    goToBackgroundAndBack(e());
    EXPECT_FALSE(DEZOverlayAds::IsInterstitialShowing());

    // A click long before the trip has nothing to do with it.
    overlay->RuntimeFor("overlay_main")->Ad->FireClickEvent();
    runSeconds(2.5);
    goToBackgroundAndBack(e());
    EXPECT_TRUE(DEZOverlayAds::IsInterstitialShowing());
}

TEST_F(AdPlacementTest, NoInterstitialDuringARaceOrALoadingScreen) {
    buildAds();
    e().frame();
    eng::Object* race = e().createObject("GameController");
    auto* gc = race->addComponent<GameController>();
    gc->setEnabled(false);  // only its presence matters here
    ASSERT_EQ(GameController::instance, gc);
    goToBackgroundAndBack(e());
    EXPECT_FALSE(DEZOverlayAds::IsInterstitialShowing());
    // The results screen is not the race: the interstitial may come there.
    gc->hasComplete = true;
    goToBackgroundAndBack(e());
    EXPECT_TRUE(DEZOverlayAds::IsInterstitialShowing());
    panel->ForceClose();
    e().destroy(race);
    e().frame();

    e().createObject("FakeLoading")->addComponent<FakeLoading>()->setEnabled(false);
    ASSERT_NE(FakeLoading::instance, nullptr);
    goToBackgroundAndBack(e());
    EXPECT_FALSE(DEZOverlayAds::IsInterstitialShowing());
}
