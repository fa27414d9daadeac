// The loading screens: the loading scene stays up at least 3 s with its count rising evenly to 90
// and never beyond, hands off to the target scene, whose continuation screen counts 90 → 100 one
// per frame and then starts the line-up; going back to the menu shows no track picture.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/frontend/FakeLoading.h"
#include "game/frontend/Loading.h"
#include "game/frontend/LoadingView.h"
#include "engine/render/Texture.h"
#include "engine/ui/UISprite.h"
#include "game/frontend/UIBikerShow.h"
#include "game/gamedata/GlobalData.h"

#include <gtest/gtest.h>

namespace {

class LoadingTest : public ::testing::Test {
protected:
    eng::Engine e{{std::make_shared<eng::ManualClock>(0.1), eng::PHYSICS_STEP}};
    bool targetBuilt = false;
    void SetUp() override {
        e.registerScene("Loading", [](eng::Engine&) { eng::createObject("Loading")->addComponent<Loading>(); });
        // A target that loads quickly: two small preload steps.
        e.registerScene("Target", [this](eng::Engine&) {
            targetBuilt = true;
            eng::createObject("FakeLoading")->addComponent<FakeLoading>();
            eng::createObject("UIBikerShow")->addComponent<UIBikerShow>();
        });
        GlobalData::gameState = static_cast<int>(GameState::QuickStart);
        GlobalData::currentTrackID = 3;
        GlobalData::currentRaceType = static_cast<int>(RaceType::QuickRace);
    }
    Loading* loading() const { return e.findObjectOfType<Loading>(); }
};

TEST_F(LoadingTest, HoldsThreeSecondsRisingToNinetyThenHandsOffToOneHundred) {
    Loading::loadLevel("Target");
    e.frame();
    ASSERT_NE(loading(), nullptr);
    EXPECT_TRUE(loading()->screen.trackShown) << "a race shows its track picture";
    EXPECT_EQ(loading()->screen.trackTexture, "UITexture/indiana");
    EXPECT_EQ(loading()->screen.trackWidth, 377);
    EXPECT_FALSE(loading()->screen.descriptionShown) << "no rule text for a quick race";
    int last = 0;
    for (int f = 0; f < 28; ++f) {  // up to 2.9 s: still loading although the scene is ready
        e.frame();
        ASSERT_NE(loading(), nullptr) << "replaced before 3 s at frame " << f;
        EXPECT_GE(Loading::progress, last);
        EXPECT_LE(Loading::progress, Loading::HandoffProgress);
        last = Loading::progress;
    }
    EXPECT_FALSE(targetBuilt);
    EXPECT_GE(Loading::progress, 80);
    ASSERT_TRUE(e.runUntil([&] { return targetBuilt; }, 10));
    EXPECT_EQ(Loading::progress, 90);
    EXPECT_FALSE(Loading::hasGet100);
    ASSERT_NE(FakeLoading::instance, nullptr);
    int frames = 0;
    while (!Loading::hasGet100 && frames < 50) {
        e.frame();
        ++frames;
        EXPECT_LE(Loading::progress, 100);
    }
    EXPECT_TRUE(Loading::hasGet100);
    EXPECT_NEAR(frames, 11, 2) << "one per frame from 90";
    EXPECT_EQ(Loading::progress, 100);
    e.frame();
    EXPECT_EQ(FakeLoading::instance, nullptr) << "the continuation screen removes itself";
    EXPECT_TRUE(UIBikerShow::instance->isInvoking("continueGame")) << "the line-up continues 2 s later";
}

TEST_F(LoadingTest, ShownProgressRisesEvenlyAndNeverPassesNinety) {
    EXPECT_EQ(Loading::shownProgress(0.0), 0);
    EXPECT_EQ(Loading::shownProgress(1.5), 45);
    EXPECT_EQ(Loading::shownProgress(3.0), 90);
    EXPECT_EQ(Loading::shownProgress(10.0), 90);
    EXPECT_EQ(Loading::shownProgress(-1.0), 0);
}

TEST_F(LoadingTest, TheMenuShowsNoTrackAndCareerRacesShowTheirRule) {
    Loading::loadLevel("MainMenu");
    e.frame();
    ASSERT_NE(loading(), nullptr);
    EXPECT_FALSE(loading()->screen.trackShown);
    EXPECT_FALSE(Loading::showTrack);
    LoadingScreenState s;
    GlobalData::currentRaceType = static_cast<int>(RaceType::Normal);
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::KnockOut);
    s.showTrackAndRule();
    EXPECT_TRUE(s.descriptionShown);
    EXPECT_EQ(s.description, "Make sure you are not the last one at then end of timing");
    GlobalData::currentPlayMethod = 7;  // not a rule: the text stays
    s.showTrackAndRule();
    EXPECT_EQ(s.description, "Make sure you are not the last one at then end of timing");
}

TEST_F(LoadingTest, AtAppStartTheContinuationScreenLeavesWithoutCounting) {
    GlobalData::gameState = static_cast<int>(GameState::Null);
    Loading::progress = 0;
    Loading::hasGet100 = false;
    e.loadScene("Target");
    e.frame();
    e.frame();
    EXPECT_EQ(FakeLoading::instance, nullptr);
    EXPECT_EQ(Loading::progress, 0);
    EXPECT_FALSE(Loading::hasGet100);
}

// The drawn loading screen shows the track's own picture, at the table's size, whichever scene
// the game started in: the pictures are generated, never a blank frame.
TEST_F(LoadingTest, TheDrawnScreenShowsTheTrackPicture) {
    e.registerScene("Loading", [](eng::Engine&) {
        eng::Object* o = eng::createObject("Loading");
        Loading* l = o->addComponent<Loading>();
        o->addComponent<LoadingView>()->state = &l->screen;
    });
    Loading::loadLevel("Target");
    e.runFrames(2);
    eng::Object* picture = eng::findObject("currentTrack");
    ASSERT_NE(picture, nullptr);
    auto* tex = picture->getComponent<eng::UITexture>();
    ASSERT_NE(tex, nullptr);
    ASSERT_NE(tex->mainTexture(), nullptr);
    EXPECT_EQ(tex->mainTexture()->name, "UITexture/indiana");
    EXPECT_GT(tex->mainTexture()->width(), 1);
    EXPECT_FLOAT_EQ(tex->width, 377.f);
}

} // namespace
