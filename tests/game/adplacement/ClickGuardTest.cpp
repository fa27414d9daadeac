// The click guards over the garage's billboard and a UI-hosted ad, and real taps on the billboard.
#include "AdPlacementFixture.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIBuild.h"
#include "game/adplacement/ToolkitImmersivePointerUiHit.h"
#include "game/immersiveads/ImmersiveAdAnchor.h"
#include "game/immersiveads/ImmersiveClickGuards.h"
#include "sdk/mobileads/AdComponents.h"

// The dialog button and the billboard overlap at the screen centre, so a press there shows which
// of them gets it. Tests then move, hide or ignore the button to vary the case. Each test calls
// buildGarage first, as the pointers below are null until then.
class ClickGuardTest : public AdPlacementTest {
protected:
    // The garage: its camera, the billboard shown, a dialog button over the middle of the screen.
    void buildGarage() {
        buildAds();
        // buildAds waits for the overlay slots only, so the billboard's own slot is waited for
        // here, before it is shown.
        ASSERT_TRUE(e().runUntil([&] { return inventory->IsReady("scene_garage"); }, 120));
        eng::Object* camObj = e().createObject("Main Camera");
        // No camera is passed to the ad objects below, so the main camera is made and tagged
        // before the billboard is shown.
        camObj->setTag("MainCamera");
        camObj->addComponent<eng::Camera>();
        camObj->transform().setPosition({1.45f, 1.15f, -2.f});
        camObj->transform().lookAt({1.45f, 1.15f, 3.2f});  // the billboard fills the middle of the view
        sceneAds = AdPlacementScene::BuildGarageSceneAds(e());
        DEZOverlayAds::BindSceneAd(sceneAds);
        DEZOverlayAds::SetSceneAd(true);
        anchor = sceneAds->getComponentInChildren<ImmersiveAdAnchor>(true);
        guard = sceneAds->getComponent<ImmersiveWorldClickGuard>();
        ASSERT_TRUE(anchor->HasAd());
        eng::UIRoot* dialogRoot = eng::UIBuild::root(e(), "Dialog", 10);
        dialogButton = eng::UIBuild::button(&dialogRoot->object(), "btOk", "OK", {200, 80}, eng::UIBuild::ACCENT, [this] { ++okClicks; });
        e().frame();
    }
    // Half of the 1920 × 1080 screen that SetUp sets.
    eng::Vec2 screenCentre() const { return {960.f, 540.f}; }

    eng::Object* sceneAds = nullptr;
    ImmersiveAdAnchor* anchor = nullptr;
    ImmersiveWorldClickGuard* guard = nullptr;
    eng::UIButton* dialogButton = nullptr;
    int okClicks = 0;
};

TEST_F(ClickGuardTest, APressOnADialogOverTheBillboardSwitchesItsClicksOffUntilLifted) {
    buildGarage();
    press(screenCentre());
    e().frame();
    EXPECT_FALSE(guard->ClicksEnabled());
    EXPECT_FALSE(anchor->Ad()->IsClickable());
    e().runFrames(5);  // held: nothing more is logged
    release(screenCentre());
    e().frame();
    EXPECT_TRUE(guard->ClicksEnabled());
    EXPECT_TRUE(anchor->Ad()->IsClickable());
    // Exactly one line each way, although the press was held for several frames: the guard logs
    // changes, not its state in each frame.
    EXPECT_EQ(log->count("[ImmersiveWorldClickGuard] adClicks=False, topUi=btOk"), 1);
    EXPECT_EQ(log->count("[ImmersiveWorldClickGuard] adClicks=True"), 1);
    // The tap was the dialog's, not the ad's.
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(anchor->Ad()->ClickCount(), 0);
    EXPECT_TRUE(network->openedLinks.empty());
}

TEST_F(ClickGuardTest, ATapOnTheUncoveredBillboardClicksIt) {
    buildGarage();
    // The button is 80 high, so lowering it by 200 clears the centre and the next tap meets no UI.
    dialogButton->object().transform().setLocalPosition({0.f, -200.f, 0.f});  // moved off the billboard
    e().frame();
    tap(screenCentre());
    e().frame();
    EXPECT_EQ(anchor->Ad()->ClickCount(), 1);
    EXPECT_EQ(network->openedLinks.size(), 1u);
    EXPECT_TRUE(anchor->Clicked());
    EXPECT_TRUE(log->contains("[ImmersiveAdAnchor] OnAdClicked adName=scene_garage"));
    // A drag across it is no tap.
    press(screenCentre());
    eng::Input::injectMousePosition(screenCentre() + eng::Vec2(80.f, 0.f));
    e().frame();
    // Released 80 units from where it was pressed, so the count stays at the one click made by the
    // tap above.
    release(screenCentre() + eng::Vec2(80.f, 0.f));
    EXPECT_EQ(anchor->Ad()->ClickCount(), 1);
}

TEST_F(ClickGuardTest, IgnoredUiLeavesClicksOnAndDestroyedEntriesArePruned) {
    buildGarage();
    // Ignoring the dialog's root must cover its descendants too, since the press lands on the
    // button and not on the root itself.
    guard->AddIgnoreUi(&dialogButton->object().transform().parent()->object().transform());
    press(screenCentre());  // on a child of the ignored root
    e().frame();
    EXPECT_TRUE(guard->ClicksEnabled());
    release(screenCentre());

    eng::Object* gone = e().createObject("gone");
    guard->AddIgnoreUi(&gone->transform());
    guard->AddIgnoreUi(&gone->transform());
    // The root and one entry for the object added twice: duplicates are dropped.
    EXPECT_EQ(guard->ignoreUi.size(), 2u);
    e().destroy(gone);
    e().frame();
    // Null adds no entry, otherwise the count below would be 3.
    guard->AddIgnoreUi(nullptr);
    guard->AddIgnoreUi(&dialogButton->object().transform());
    EXPECT_EQ(guard->ignoreUi.size(), 2u);  // the root and the button; the destroyed one is gone
}

// The two guards treat a press on empty screen in opposite ways. The world guard switches clicks
// off for UI lying over the billboard, so with none there it leaves them on. The host guard
// switches them off here, because the press is not on its ad's host.
TEST_F(ClickGuardTest, APressOnNoUiKeepsWorldClicksButStopsUiHostedOnes) {
    buildGarage();
    dialogButton->object().setActive(false);
    eng::UIRoot* hud = eng::UIBuild::root(e(), "Hud", 5);
    // Centred 300 to the left and 100 wide, the host does not reach the screen centre where the
    // press lands.
    eng::UIWidget* adHost = eng::UIBuild::widget(&hud->object(), "adHost", {100, 100}, {-300, 0});
    auto* hostGuard = adHost->object().addComponent<ImmersiveUiHostClickGuard>();
    hostGuard->adUiHost = &adHost->object().transform();
    hostGuard->pointerUiHit = adHost->object().addComponent<ToolkitImmersivePointerUiHit>();
    e().frame();
    press(screenCentre());
    e().frame();
    EXPECT_TRUE(guard->ClicksEnabled());
    EXPECT_FALSE(hostGuard->ClicksEnabled());
    EXPECT_TRUE(log->contains("[ImmersiveUiHostClickGuard] adClicks=False"));
    release(screenCentre());
    // Clicks on the hosted ad must come back once the pointer is lifted, so the block lasts no
    // longer than the press.
    e().frame();
    EXPECT_TRUE(hostGuard->ClicksEnabled());
}
