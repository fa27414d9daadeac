// The tutorial's one-time steps: shown once, passed for good when their button is pressed, never
// shown again; the race steps freeze the game until the player presses the pedal.
#include "MenuTestFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "game/frontend/TurtorialManager.h"
#include "game/frontend/UICareerMode.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIExit.h"
#include "game/frontend/UIHomePage.h"
#include "game/frontend/UIPublic.h"
#include "game/frontend/UISelectMoto.h"
#include "game/race/RaceUI.h"
#include "game/raceui/HeadlessRider.h"

namespace {
// Follows tutorial steps from the hint that starts them to the press, key or exit call that ends
// them, watching the manager's state, the passed flags, button depths and the time scale.
// TutorialTest runs the whole menu over a real store, where changing screens starts the steps.
// RaceTutorialTest builds just a root, two pedals and a counting HUD, and calls the hints itself.
// Step numbers index both the passed flags and the frame offsets: 0 is the career button, 1 the
// first level, 2 the garage start, 3 the throttle and 7 the brake.
int maxDepth(eng::UIButton* b) {
    // Lower than the depths used here, so the first widget found replaces it; a button without
    // widgets would return it unchanged.
    int d = -1000;
    for (eng::UIWidget* w : b->object().getComponentsInChildren<eng::UIWidget>(true)) d = std::max(d, w->depth);
    return d;
}
} // namespace

class TutorialTest : public MenuFixture {
protected:
    // A named player who has not seen any step yet.
    void startNewRider() {
        // The first start is there to name the rider and save. The second finds a named player, so
        // the naming dialog does not stand in the way of the first step. Unlike startNamedPlayer,
        // no step is marked as passed.
        startMenu();
        GameData::setPlayerName("Rider");
        GameData::setHasCreateName(true);
        GameData::saveData();
        input.reset();
        engine.reset();
        freshProcess();
        startMenu();
    }
};

TEST_F(TutorialTest, CareerStepShowsOnceLiftsTheButtonAndHoldsTheBackKey) {
    startNewRider();
    TurtorialManager* t = TurtorialManager::instance;
    ASSERT_NE(t, nullptr);
    ASSERT_NE(UIHomePage::instance, nullptr);
    EXPECT_TRUE(t->isInTurtorial);
    EXPECT_EQ(t->currentTurtorial, 0);
    eng::UIButton* career = UIHomePage::instance->btCareer;
    EXPECT_EQ(t->currentBt, career);
    EXPECT_TRUE(career->isEnabled());
    // Starting a step disables the page's other buttons and leaves just its own pressable.
    EXPECT_FALSE(UIHomePage::instance->btSetting->isEnabled()) << "the rest of the page waits";
    ASSERT_NE(t->background, nullptr);
    EXPECT_TRUE(t->background->activeInHierarchy());
    const int background = t->background->getComponent<eng::UISprite>()->depth;
    // The button must be drawn over the dark layer, so its depth has to be strictly greater.
    EXPECT_GT(career->object().getComponent<eng::UIWidget>()->depth, background) << "lifted above the dark layer";

    // Outside a step this key opens the exit dialog on the home page.
    pressKey(eng::Key::Escape);
    EXPECT_EQ(UIExit::instance, nullptr) << "the back key waits during a step";

    click("UIHomePage", "btCareer");
    EXPECT_TRUE(GameData::hasPassTutorial[0]);
    // The same press opens the career screen, whose first-level step must not end with it.
    engine->runFrames(10);
    EXPECT_TRUE(t->isInTurtorial);
    EXPECT_EQ(t->currentTurtorial, 1);
    EXPECT_FALSE(GameData::hasPassTutorial[1]);
    // Ended as the career screen ends it: the list's locked cards stay off.
    ASSERT_NE(UICareerMode::instance, nullptr);
    // Ends step 1 directly, without pressing a track. Leaving a step must give back the buttons
    // that were usable before, not switch on the whole list, so the second track stays locked.
    t->onTurtorialExit(t->currentTurtorial);
    EXPECT_TRUE(GameData::hasPassTutorial[1]);
    EXPECT_FALSE(t->isInTurtorial);
    EXPECT_TRUE(UICareerMode::instance->btSelectTrack[0]->isEnabled());
    EXPECT_FALSE(UICareerMode::instance->btSelectTrack[1]->isEnabled());

    // Passed for good: a restart on the home page shows nothing.
    input.reset();
    engine.reset();
    freshProcess();
    startMenu();
    EXPECT_TRUE(GameData::readHadPassTutorial(0));
    ASSERT_NE(TurtorialManager::instance, nullptr);
    EXPECT_FALSE(TurtorialManager::instance->isInTurtorial);
    // Asking for the step outright must be refused as well, since its flag is already stored.
    TurtorialManager::instance->onHintCareerMode();
    EXPECT_FALSE(TurtorialManager::instance->isInTurtorial);
}

TEST_F(TutorialTest, PressingAHighlightableButtonWithoutAStepChangesNothing) {
    startNamedPlayer();
    TurtorialManager* t = TurtorialManager::ensure();
    // Stored before the press, as the number of the last step may be left over and need not be
    // zero.
    const int before = t->currentTurtorial;
    t->onButtonClick();
    EXPECT_FALSE(t->isInTurtorial);
    EXPECT_EQ(t->currentTurtorial, before);
    for (int i = 0; i < GameData::TUTORIAL_COUNT; ++i) EXPECT_TRUE(GameData::hasPassTutorial[static_cast<size_t>(i)]);
}

// The race steps on a bare scene: a UI root with the two pedals and a HUD that records calls.
class RaceTutorialTest : public ::testing::Test {
protected:
    // Stands in for the race's HUD and counts calls, so a test can tell a call made once from one
    // repeated. The fixture is built anew for each test, so the counts start at zero.
    struct Hud : RaceUI {
        int enabled = 0, disabled = 0, addSpeedOnly = 0;
        void enableControl() override { ++enabled; }
        void disableControl() override { ++disabled; }
        void enableAddSpeed() override { ++addSpeedOnly; }
    };
    void SetUp() override {
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        input = std::make_unique<eng::InputSystem>(*engine);
        // The flags are static and outlive a test, so steps passed by an earlier one would
        // otherwise not show again.
        GameData::hasPassTutorial.fill(false);
        root = eng::UIBuild::root(*engine);
        // The tutorial is never handed these buttons. It finds them in the scene by itself, as the
        // brake test sees when currentBt turns out to be the brake.
        gas = eng::UIBuild::button(&root->object(), "btAddSpeed", "GAS", {120, 120}, eng::UIBuild::ACCENT, {}, {320, -160}, 2);
        brake = eng::UIBuild::button(&root->object(), "btReduceSpeed", "BRAKE", {130, 90}, eng::UIBuild::ACCENT, {}, {190, -185}, 2);
        // A plain pointer to a member of this fixture: it must be cleared in TearDown, before the
        // fixture is destroyed.
        RaceUI::instance = &hud;
        engine->runFrames(1);
    }
    void TearDown() override {
        RaceUI::instance = nullptr;
        // The input system was built on the engine, so it is released first.
        input.reset();
        engine.reset();
    }
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::InputSystem> input;
    // The root and both pedals belong to the engine's scene; these pointers are dead once the
    // engine is reset.
    eng::UIRoot* root = nullptr;
    eng::UIButton *gas = nullptr, *brake = nullptr;
    Hud hud;
};

TEST_F(RaceTutorialTest, AccelerateStepFreezesTheRaceUntilThePedalIsPressed) {
    TurtorialManager* t = TurtorialManager::ensure();
    // Set before the hint, because the frame is placed from it. An offset that is not zero shows
    // that it is really applied.
    t->highLightPosOffsetToBt[3] = {12, -8};
    // Depths are read before the step starts, to check both the exact lift and the exact return.
    const int own = maxDepth(gas), others = maxDepth(brake);
    t->onHintAddSpeed();
    engine->runFrames(3);
    EXPECT_TRUE(t->isInTurtorial);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.f);
    // The step first takes all controls away and then gives the throttle back, so one call of each
    // kind is expected.
    EXPECT_EQ(hud.disabled, 1);
    EXPECT_EQ(hud.addSpeedOnly, 1) << "only the throttle stays live";
    // The frame sits on the pedal plus the step's offset in the root's scale, and it keeps
    // pulsing on real time while the game stands still.
    ASSERT_NE(t->ojHighLight, nullptr);
    const eng::Vec3 s = root->transform().lossyScale();
    // The offset is in the root's units, so it is scaled before it is added: at a root scale of
    // 1.5, (12, -8) moves the frame by (18, -12) in the world.
    const eng::Vec3 want = gas->transform().position() + eng::Vec3(12 * s.x, -8 * s.y, 0);
    const eng::Vec3 at = t->ojHighLight->transform().position();
    EXPECT_NEAR(at.x, want.x, 1e-3f);
    EXPECT_NEAR(at.y, want.y, 1e-3f);
    EXPECT_NE(t->ojHighLight->transform().localScale().x, 1.f);
    // Lifted above the dark layer; the brake stays under it.
    const int dark = t->background->getComponent<eng::UISprite>()->depth;
    // The topmost widget rises by exactly the lift. The next line checks the button's own widget
    // too, as it may lie lower than its children.
    EXPECT_EQ(maxDepth(gas), own + TurtorialManager::HIGHLIGHT_DEPTH_LIFT);
    EXPECT_GT(gas->object().getComponent<eng::UIWidget>()->depth, dark);
    EXPECT_LT(maxDepth(brake), dark);
    EXPECT_EQ(maxDepth(brake), others);

    // The press must undo the whole step: time runs again, controls return, the flag is set and
    // the depth is restored.
    gas->onClick();
    engine->runFrames(1);
    EXPECT_FALSE(t->isInTurtorial);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_EQ(hud.enabled, 1);
    EXPECT_TRUE(GameData::hasPassTutorial[3]);
    EXPECT_EQ(maxDepth(gas), own) << "back at its own depth";
    EXPECT_FALSE(t->background->activeSelf());
    // Never again, and pressing the pedal later leaves the game alone.
    t->onHintAddSpeed();
    EXPECT_FALSE(t->isInTurtorial);
    gas->onClick();
    // The count stays at one: a press with no step running must not enable the controls a second
    // time.
    EXPECT_EQ(hud.enabled, 1);
}

TEST_F(RaceTutorialTest, BrakeStepEndsOnTheBrakeKey) {
    TurtorialManager* t = TurtorialManager::ensure();
    t->onHintBrake();
    ASSERT_TRUE(t->isInTurtorial);
    EXPECT_EQ(t->currentBt, brake);
    // The key has to end the step by itself, as the brake button is never clicked here. It is
    // released afterwards so that it does not stay held.
    eng::Input::injectKey(eng::Key::Space, true);
    engine->runFrames(2);
    eng::Input::injectKey(eng::Key::Space, false);
    EXPECT_FALSE(t->isInTurtorial);
    EXPECT_TRUE(GameData::hasPassTutorial[7]);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(RaceTutorialTest, AStepWithoutItsButtonWaitsInsteadOfFreezing) {
    // A headless race draws no pedals.
    eng::destroy(&gas->object());
    // Lets a frame pass so that the pedal is gone before the hint looks for it.
    engine->runFrames(1);
    TurtorialManager* t = TurtorialManager::ensure();
    t->onHintAddSpeed();
    // Freezing here would leave the race stuck, as there would be no pedal to press to end the
    // step.
    EXPECT_FALSE(t->isInTurtorial);
    EXPECT_FALSE(GameData::hasPassTutorial[3]) << "still to come in a race that shows it";
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(RaceTutorialTest, NoLessonWhileTheComputerRidesThePlayersBike) {
    eng::Object* rider = eng::createObject("HeadlessRider");
    auto* r = rider->addComponent<HeadlessRider>();
    TurtorialManager* t = TurtorialManager::ensure();
    t->onHintBrake();
    EXPECT_FALSE(t->isInTurtorial);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
    // A lesson that was held back must not count as passed, or the second hint below would be
    // refused.
    EXPECT_FALSE(GameData::hasPassTutorial[7]);
    // The script takes the bike (the computer steps aside): now the player gets the lesson.
    r->setEnabled(false);
    t->onHintBrake();
    EXPECT_TRUE(t->isInTurtorial);
}

TEST_F(TutorialTest, GarageStartFrameSitsOnTheButtonPlusTheOffsetInTheRootsScale) {
    startNewRider();
    for (int step : {0, 1}) GameData::setHasPassTutorial(step, true);
    TurtorialManager* t = TurtorialManager::instance;
    ASSERT_NE(t, nullptr);
    // Step 0 was already running when its flag was set, so it still has to be ended before the
    // garage step can start.
    t->onTurtorialExit(0);
    // Must be in place before the garage opens, since opening it starts step 2 and places the
    // frame.
    t->highLightPosOffsetToBt[2] = {30, -20};
    MainMenuGameControl::setState(GameState::SelectMoto);
    engine->runFrames(10);
    ASSERT_NE(UISelectMoto::instance, nullptr);
    ASSERT_TRUE(t->isInTurtorial);
    ASSERT_EQ(t->currentTurtorial, 2);
    EXPECT_EQ(t->currentBt, UISelectMoto::instance->btStart);
    // A missing top bar also satisfies this check; if there is one, its back button must be off.
    EXPECT_FALSE(UIPublic::instance && UIPublic::instance->btBack->isEnabled()) << "the top bar waits";
    const eng::Vec3 s = MainMenuGameControl::instance->thisRoot->transform().lossyScale();
    // The same rule as for the pedals, with the scale taken from the menu's own root: at 1.5 the
    // offset (30, -20) becomes (45, -30).
    const eng::Vec3 want = UISelectMoto::instance->btStart->transform().position() + eng::Vec3(30 * s.x, -20 * s.y, 0);
    ASSERT_NE(t->ojHighLight, nullptr);
    EXPECT_TRUE(t->ojHighLight->activeInHierarchy()) << "steps from 2 on show the frame";
    const eng::Vec3 at = t->ojHighLight->transform().position();
    EXPECT_NEAR(at.x, want.x, 1e-3f);
    EXPECT_NEAR(at.y, want.y, 1e-3f);
}
