// The 3D ad anchor: taking its slot's ad once one is ready, keeping it while hidden, replacing it
// by the inventory's policy, fading it with its UI, and letting go when ads are switched off.
#include "AdsTestFixture.h"

#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIBuild.h"
#include "game/adplacement/ToolkitImmersiveAdAlphaSource.h"
#include "game/adscore/TarnwickAds.h"
#include "game/immersiveads/ImmersiveAdAnchor.h"

using Outcome = mobileads::ScriptedAdNetwork::Outcome;

class AnchorTest : public AdsTest {
protected:
    void SetUp() override {
        // The base setup has to run first, since the manager is created in its engine.
        AdsTest::SetUp();
        makeInitializedManager();
    }
    // The slot name is set between adding the component and the frame that enables it, so the
    // anchor knows its slot when it first looks for an ad.
    ImmersiveAdAnchor* makeAnchor(eng::Object* parent = nullptr) {
        auto* a = e().createObject("Billboard", parent)->addComponent<ImmersiveAdAnchor>();
        a->adName = "s";
        e().frame();  // enabled with the next frame
        return a;
    }
    // Each test creates it itself, because network scripts must be pushed before the preload uses
    // them.
    ImmersiveAdInventory* inventory = nullptr;
};

TEST_F(AnchorTest, TakesTheAdWithinHalfASecondOfItBecomingReady) {
    network->push("u", Outcome::Fill(90));  // the first ad arrives after 1.5 s
    inventory = makeInventory({slot("s", "u")});
    ImmersiveAdAnchor* anchor = makeAnchor();
    // Either condition ends the wait: the anchor may take the ad in the frame it arrives, and the
    // slot is then no longer ready.
    ASSERT_TRUE(e().runUntil([&] { return inventory->IsReady("s") || anchor->HasAd(); }, 60 * 5));
    const double readyAt = eng::Time::realtimeSinceStartup();
    ASSERT_TRUE(e().runUntil([&] { return anchor->HasAd(); }, 60));
    // The bound is the half-second polling interval, plus one frame, plus a rounding margin.
    EXPECT_LE(eng::Time::realtimeSinceStartup() - readyAt, 0.5 + 1.0 / 60.0 + 1e-6);
    eng::Object* adObj = anchor->Ad()->GameObject();
    ASSERT_NE(adObj, nullptr);
    EXPECT_EQ(adObj->transform().parent(), &anchor->object().transform());
    EXPECT_TRUE(log->contains("[ImmersiveAdAnchor] Show adName=s"));
}

TEST_F(AnchorTest, HiddenAndShownAgainKeepsTheAdUntilAClickAsksForANewOne) {
    inventory = makeInventory({slot("s", "u")});
    // Long enough for the ad to arrive, so the anchor takes it as soon as it is enabled.
    runSeconds(0.5);
    ImmersiveAdAnchor* anchor = makeAnchor();
    ASSERT_TRUE(anchor->HasAd());
    const auto first = anchor->Ad();
    runSeconds(1);
    anchor->object().setActive(false);
    runSeconds(5);
    anchor->object().setActive(true);
    // Six seconds after being shown, the ad is neither clicked nor old enough to be replaced.
    EXPECT_EQ(anchor->Ad(), first);

    first->FireClickEvent();
    EXPECT_TRUE(anchor->Clicked());
    runSeconds(1);
    EXPECT_EQ(anchor->Ad(), first);  // on screen, a clicked ad stays
    anchor->object().setActive(false);
    // Showing again counts as the next show, where the earlier click now forces the replacement
    // within this very call.
    anchor->object().setActive(true);
    EXPECT_NE(anchor->Ad(), first);
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_TRUE(log->contains("[ImmersiveAdAnchor] Replaced adName=s clicked=True isNextShow=True"));
}

TEST_F(AnchorTest, AnAdLongOnScreenIsReplacedInPlace) {
    inventory = makeInventory({slot("s", "u")});
    runSeconds(0.5);
    ImmersiveAdAnchor* anchor = makeAnchor();
    const auto first = anchor->Ad();
    // One second past the 30 s limit for an unclicked ad. The replacement was already loading
    // since the first take.
    runSeconds(31);
    EXPECT_NE(anchor->Ad(), first);
    EXPECT_TRUE(log->contains("[ImmersiveAdAnchor] Replaced adName=s clicked=False isNextShow=False"));
}

TEST_F(AnchorTest, FadesWithItsWidgetAndLeavesLayersAloneForAnUnknownLayer) {
    inventory = makeInventory({slot("s", "u")});
    runSeconds(0.5);
    eng::UISprite* card = eng::UIBuild::sprite(&eng::UIBuild::root(e())->object(), "card", {200, 100}, eng::Color::white());
    // The anchor hangs below the card, so its alpha source has the card's alpha to follow.
    eng::Object* holder = e().createObject("holder", &card->object());
    ImmersiveAdAnchor* anchor = makeAnchor(holder);
    anchor->adLayerName = "NoSuchLayer";
    anchor->alphaSource = anchor->object().addComponent<ToolkitImmersiveAdAlphaSource>();
    const int layerBefore = anchor->object().layer();
    // The layer name and alpha source were set after the anchor was enabled, so it is switched off
    // and on to apply them.
    anchor->object().setActive(false);
    anchor->object().setActive(true);
    ASSERT_TRUE(anchor->HasAd());
    eng::Object* adObj = anchor->Ad()->GameObject();
    EXPECT_EQ(adObj->layer(), layerBefore);

    auto alphaOf = [&] { return adObj->getComponent<eng::MeshRenderer>()->sharedMaterial()->color().a; };
    for (float a : {1.f, 0.6f, 0.25f, 0.f}) {
        card->setAlpha(a);
        // The fade is carried over to the material in the frame pass, not in setAlpha.
        e().frame();
        EXPECT_NEAR(alphaOf(), a, 1e-5f) << a;
    }
}

TEST_F(AnchorTest, AdsOffDropsTheAdAndTheAnchorTakesANewOneWhenTheyAreBack) {
    inventory = makeInventory({slot("s", "u")});
    runSeconds(0.5);
    ImmersiveAdAnchor* anchor = makeAnchor();
    const auto first = anchor->Ad();
    ASSERT_NE(first, nullptr);
    // The drop happens inside this call, with no frame run before the checks.
    TarnwickAds::SetAdsEnabled(false);
    EXPECT_FALSE(anchor->HasAd());
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_FALSE(anchor->IsAdValid());
    // Twice the polling interval, so the anchor has had its chance to take an ad and must have
    // declined.
    runSeconds(1);
    EXPECT_FALSE(anchor->HasAd());
    TarnwickAds::SetAdsEnabled(true);
    ASSERT_TRUE(e().runUntil([&] { return anchor->HasAd(); }, 60 * 3));
    EXPECT_NE(anchor->Ad(), first);
}
