// The race HUD: lap counter and final-lap flag, the knock-out's "0/0", the time-trial clock
// turning red in its last six seconds, the start lights, and the throttle and brake ramps of the
// touch pedals.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/bike/MotorController.h"
#include "game/frontend/UIRate.h"
#include "engine/storage/KeyValueStore.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/race/GameController.h"
#include "engine/core/Time.h"
#include "game/raceui/HudView.h"
#include "game/raceui/RaceEffects.h"
#include "game/raceui/RaceScenes.h"
#include "game/raceui/UIComplete.h"
#include "game/raceui/UIControlInPlay.h"
#include "game/raceui/UIPause.h"
#include "game/raceui/UIPlay.h"
#include "engine/ui/UILabel.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/bike/GravityControl.h"
#include "game/bike/UIJoyStick.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The HUD is driven without a real race: the tests set fields on a controller, a bike and static
// game data, step an engine on a manual clock, and read back the HUD's state struct or the widgets
// drawn from it. HudTest wires UIPlay straight to an inactive bike, so it covers the read-outs,
// ramps and steering. RaceUiRootTest adds the UI root and a store in a temporary directory, and
// covers pausing, the stick choice and the results screen. Much of the state is static and
// outlives a test, so the fixtures and some tests set or restore it themselves.
class HudTest : public ::testing::Test {
protected:
    // The manual clock moves 0.05 s per frame whatever the real time, so 20 frames are one second;
    // the frame counts in the tests below rest on this.
    eng::Engine e{{std::make_shared<eng::ManualClock>(0.05), eng::PHYSICS_STEP}};
    GameController* gc = nullptr;
    UIPlay* hud = nullptr;
    MotorController* bike = nullptr;
    void SetUp() override {
        gc = e.createObject("GameController")->addComponent<GameController>();
        gc->hasComplete = true;  // the controller's own frame step stays out of the way
        gc->startRace = true;
        eng::Object* b = e.createObject("bikeModel");
        b->setActive(false);  // a controller to read, not a bike to simulate
        bike = b->addComponent<MotorController>();
        bike->motoMaxSpeed = 100.f;
        hud = e.createObject("UIPlay")->addComponent<UIPlay>();
        // The bike is handed over directly, since no race is built here that would provide the
        // player's bike.
        hud->playerMoto = bike;
        GlobalData::laps = 3;
        GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
        // Both ratios are static, so a throttle or steering value left by an earlier test would
        // otherwise be the starting point of this one.
        UIPlay::speedRatio = UIPlay::directionRatio = 0.f;
    }
};

// The label shows the lap being ridden, which is the laps passed plus one, capped at the total: 2
// passed of 3 reads "3/3", and so does 3 passed. The flag's three seconds are bracketed by frames:
// 58 frames are 2.9 s, when it must still show, and 62 are 3.1 s, when it must be gone.
TEST_F(HudTest, FinalLapFlagShowsForThreeSecondsAndTheLabelStopsAtTheLaps) {
    bike->hasPassedLaps = 2;
    hud->showLaps();
    EXPECT_EQ(hud->hud.lapsValue, "3/3");
    EXPECT_TRUE(hud->hud.finalLapFlag);
    e.runFrames(58);
    EXPECT_TRUE(hud->hud.finalLapFlag);
    e.runFrames(4);
    EXPECT_FALSE(hud->hud.finalLapFlag);
    bike->hasPassedLaps = 3;
    hud->showLaps();
    EXPECT_EQ(hud->hud.lapsValue, "3/3");
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::KnockOut);
    hud->showLaps();
    EXPECT_EQ(hud->hud.lapsValue, "0/0");
}

// The time left is written straight into the controller. 5.4 s reads as "00:05" and raises the
// hint; adding 30 s gives 35.4 s, which must undo the hint and the red within one frame, so the
// warning is not a one-way switch.
TEST_F(HudTest, TimeTrailClockTurnsRedInItsLastSixSeconds) {
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::TimeTrail);
    gc->timeTrailTimeLeft = 5.4f;
    e.frame();
    EXPECT_EQ(hud->hud.timeValue, "00:05");
    EXPECT_TRUE(hud->hud.timeTrailHintShown);
    EXPECT_EQ(hud->hud.timeTrailHint, "5");
    EXPECT_EQ(hud->hud.timeColor, eng::Color(1, 0, 0, 1));
    gc->timeTrailTimeLeft += 30.f;  // a checkpoint
    e.frame();
    EXPECT_EQ(hud->hud.timeValue, "00:35");
    EXPECT_FALSE(hud->hud.timeTrailHintShown);
    EXPECT_EQ(hud->hud.timeColor, eng::Color(0.39f, 0.39f, 0.39f, 1));
}

// The cases run in order on the same HUD, so each call must also switch off what the last one lit:
// going from 3 to 2 has to clear yellow and green. The counts 3 and 0 both light all three lamps.
TEST_F(HudTest, StartLightsFollowTheCountdown) {
    struct Case {
        int value;
        bool red, yellow, green;
    } cases[] = {{3, true, true, true}, {2, true, false, false}, {1, true, true, false}, {0, true, true, true}};
    for (const Case& c : cases) {
        hud->showStartTime(c.value);
        EXPECT_TRUE(hud->hud.startLights);
        EXPECT_EQ(hud->hud.redLight, c.red) << c.value;
        EXPECT_EQ(hud->hud.yellowLight, c.yellow) << c.value;
        EXPECT_EQ(hud->hud.greenLight, c.green) << c.value;
    }
}

// With acc at 1/1.2 per second a frame adds about 0.042. Both tolerances on the ramps are smaller
// than that, so a ramp that is one frame early or late fails.
TEST_F(HudTest, PedalsRampTheThrottleAndReleaseDropsItAtOnce) {
    hud->addSpeedTime = 1.2f;
    hud->acc = 1.f / 1.2f;
    hud->addSpeed(true);
    e.runFrames(12);  // 0.6 s
    EXPECT_NEAR(UIPlay::speedRatio, 0.5f, 0.03f);
    // Held for 32 frames, or 1.6 s, the ramp would reach 1.33 without a limit, so this checks that
    // the throttle stops at exactly 1.
    e.runFrames(20);
    EXPECT_FLOAT_EQ(UIPlay::speedRatio, 1.f);
    hud->addSpeed(false);
    e.frame();
    EXPECT_EQ(UIPlay::speedRatio, 0.f) << "releasing accelerate cuts the throttle at once";
    // Braking uses the same ratio with the opposite sign: 24 frames at 0.05 s are 1.2 s, which
    // takes it from 0 to -1.
    hud->reduceSpeed(true);
    e.runFrames(24);  // addSpeedTime
    EXPECT_NEAR(UIPlay::speedRatio, -1.f, 0.02f);
    hud->reduceSpeed(false);
    e.frame();
    EXPECT_EQ(UIPlay::speedRatio, 0.f);
}

TEST_F(HudTest, SpeedometerShowsOneAndAHalfTimesTheBikeSpeed) {
    bike->speed = 50.f;
    e.frame();
    EXPECT_EQ(hud->hud.speedValue, "075 km/h");
    // The fill is the bike's own speed over motoMaxSpeed, 50 / 100, without the factor of one and
    // a half used for the text.
    EXPECT_FLOAT_EQ(hud->hud.speedFill, 0.5f);
    // The text follows every change of the shown number, frame after frame.
    struct Case {
        // The shown number is cut, not rounded, and padded to three digits: 50.4 gives 75.6 and
        // reads "075", and 0.5 gives 0.75 and reads "000".
        float speed;
        const char* shown;
    } cases[] = {{50.4f, "075 km/h"}, {60.f, "090 km/h"}, {0.f, "000 km/h"}, {0.5f, "000 km/h"}, {100.f, "150 km/h"}};
    for (const Case& c : cases) {
        bike->speed = c.speed;
        e.frame();
        EXPECT_EQ(hud->hud.speedValue, c.shown) << c.speed;
    }
}

// Tilt steering goes through the scene's GravityControl: 1.4 × the sideways acceleration (the
// screen's y axis, reversed, in portrait), full lock beyond; the HUD's hint follows whichever
// control the rider last used.
TEST_F(HudTest, TiltSteersThroughGravityControlAndTheHintNamesTheControlInUse) {
    using O = GravityControl::ScreenOrientation;
    eng::InputSystem input{e};
    eng::Input::reset();
    GlobalData::isGravityControl = true;
    e.createObject("GravityControl")->addComponent<GravityControl>();
    O orientation = O::LandscapeLeft;
    // The source is static while the lambda holds a reference to a local variable, so it must be
    // cleared before this test returns.
    GravityControl::orientationSource = [&orientation] { return orientation; };
    struct Case {
        // In landscape x steers: 0.5 × 1.4 = 0.7, while 0.8 gives 1.12 and is held at 1. In
        // portrait x is ignored and y counts reversed: 0.5 gives -0.7 despite an x of 0.9, and
        // -0.25 gives 0.35.
        O orientation;
        eng::Vec3 g;
        float steer;
    } cases[] = {{O::LandscapeLeft, {0.5f, -0.2f, -0.8f}, 0.7f},  {O::LandscapeLeft, {0.8f, 0.f, -0.6f}, 1.f},
                 {O::LandscapeLeft, {-2.f, 0.f, 0.f}, -1.f},      {O::Portrait, {0.9f, 0.5f, -0.2f}, -0.7f},
                 {O::Portrait, {0.f, -0.25f, -0.9f}, 0.35f},     {O::Portrait, {0.f, -1.f, 0.f}, 1.f}};
    for (const Case& c : cases) {
        orientation = c.orientation;
        eng::Input::injectAcceleration(c.g);
        e.runFrames(2);
        EXPECT_NEAR(UIPlay::directionRatio, c.steer, 1e-4f) << c.g.x << ", " << c.g.y;
        EXPECT_EQ(hud->hud.steerHint, "TILT TO STEER");
    }
    // The keys take over, and the hint says so; then a pad.
    eng::Input::injectKey(eng::Key::RightArrow, true);
    e.runFrames(4);
    EXPECT_GT(UIPlay::directionRatio, 0.f);
    EXPECT_EQ(hud->hud.steerHint, "ARROWS STEER - SPACE BRAKES");
    eng::Input::injectKey(eng::Key::RightArrow, false);
    // The last acceleration injected asked for full lock to the right, so a negative steering
    // value here has to come from the pad and shows that it overrides the tilt.
    eng::Input::injectGamepadAxis(eng::GamepadAxis::LeftX, -0.9f);
    e.runFrames(12);
    EXPECT_LT(UIPlay::directionRatio, 0.f);
    EXPECT_EQ(hud->hud.steerHint, "LEFT STICK STEERS - TRIGGERS RIDE");
    eng::Input::injectGamepadAxis(eng::GamepadAxis::LeftX, 0.f);
    // With the stick chosen a tilted phone does not steer.
    eng::Input::injectAcceleration({0.6f, 0.f, -0.8f});
    GlobalData::isGravityControl = false;
    hud->setControl(false);
    // A full second passes before the check, because the pad had left the steering negative and
    // the value is expected to be exactly zero again.
    e.runFrames(20);
    EXPECT_EQ(UIPlay::directionRatio, 0.f);
    EXPECT_EQ(hud->hud.steerHint, "DRAG THE STICK TO STEER");
    GravityControl::orientationSource = nullptr;
    GlobalData::isGravityControl = true;
    eng::Input::reset();
}

// The speed achievement climbs in the field only; the full save at the race's end stores it, so
// the HUD never writes the store frame by frame.
TEST_F(HudTest, SpeedAchievementRisesInTheFieldWithoutWritingTheStore) {
    // The process id keeps test processes running at the same time out of each other's directory,
    // and clearing it first means that the store starts without keys.
    const auto dir = std::filesystem::temp_directory_path() / ("veldrane_hud_speed_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
    GameData::init();
    // -1 stands below tier 0, so the rise to 0 at 126 km/h is visible as a change.
    GameData::canGetAchievementIndex[1] = -1;
    bike->speed = 84.f;  // shown 126 km/h
    e.frame();
    EXPECT_EQ(GameData::canGetAchievementIndex[1], 0);
    EXPECT_EQ(GameData::bestSpeed, 126);
    bike->speed = 100.f;  // shown 150: no band above the reached tier
    e.frame();
    EXPECT_EQ(GameData::canGetAchievementIndex[1], 0);
    {
        // A second store object opened on the same file sees what has been written there, not what
        // GameData holds in its fields. The default of -99 differs from both -1 and 0, so a
        // missing key cannot be taken for a stored tier.
        eng::KeyValueStore reader;
        reader.open(eng::KeyValueStore::shared().file());
        EXPECT_EQ(reader.getInt(GameData::CAN_GET_ACHIEVEMENT_INDEX[1], -99), -99) << "nothing stored before the save";
    }
    GameData::saveAllData();
    {
        eng::KeyValueStore reader;
        reader.open(eng::KeyValueStore::shared().file());
        EXPECT_EQ(reader.getInt(GameData::CAN_GET_ACHIEVEMENT_INDEX[1], -99), 0);
    }
    // The store is closed before its directory is deleted, so the file is not removed while still
    // open.
    eng::KeyValueStore::shared().close();
    std::filesystem::remove_all(dir);
}

TEST_F(HudTest, TheDrawnHudFollowsItsState) {
    eng::Object* view = e.createObject("view");
    view->addComponent<HudView>();
    hud->show();
    bike->speed = 80.f;
    bike->isWrongDirection = true;
    gc->hasComplete = true;
    e.frame();
    // Gives null both when the object is missing and when it carries no label, so the tests assert
    // on the result before using it.
    auto label = [&](const char* name) {
        eng::Transform* t = view->transform().findDeep(name);
        return t ? t->object().getComponent<eng::UILabel>() : nullptr;
    };
    ASSERT_NE(label("speed"), nullptr);
    EXPECT_EQ(label("speed")->text(), "120 km/h");
    ASSERT_NE(label("wrongWay"), nullptr);
    EXPECT_TRUE(label("wrongWay")->object().activeInHierarchy());
    bike->isWrongDirection = false;
    hud->hide();
    e.frame();
    // Hiding switches the "hud" object off but leaves it in the tree, so findDeep still finds it
    // and activeSelf tells its own switch apart from that of a parent.
    EXPECT_FALSE(view->transform().findDeep("hud")->object().activeSelf()) << "a hidden HUD draws nothing";
    EXPECT_FALSE(view->transform().findDeep("pauseMenu")->object().activeSelf()) << "the pause menu shows only while paused";
}

// The race UI root's back key and the results screen's buttons, on a store of their own.
class RaceUiRootTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("veldrane_race_ui_root_" + std::to_string(::getpid()));
    eng::Engine e{{std::make_shared<eng::ManualClock>(0.05), eng::PHYSICS_STEP}};
    GameController* gc = nullptr;
    UIControlInPlay* root = nullptr;
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
        // The store is opened on the test's directory before this call, so that game data is set
        // up against that store and not the player's progress.
        GameData::init();
        registerRaceResources();
        gc = e.createObject("GameController")->addComponent<GameController>();
        gc->setEnabled(false);  // its state changes only: no race is built here
        gc->startRace = true;
        eng::Object* ui = e.createObject("UIRoot");
        e.createObject("UIPlay", ui)->addComponent<UIPlay>();
        root = ui->addComponent<UIControlInPlay>();
        GlobalData::currentRaceType = static_cast<int>(RaceType::QuickRace);
        GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
        GlobalData::gameState = static_cast<int>(GameState::Play);
        e.frame();
    }
    void TearDown() override {
        // Pausing sets the global time scale to 0. A test that ends early while paused would
        // otherwise leave time stopped for the tests after it.
        eng::Time::setTimeScale(1.f);
        eng::KeyValueStore::shared().close();
        std::filesystem::remove_all(dir);
    }
};

// The same key does three things depending on state: nothing before the start, pause during play,
// and resume while paused. Pausing stops game time through the time scale, so the resume must
// bring it back to 1.
TEST_F(RaceUiRootTest, BackKeyPausesAndResumesOnlyOnceTheRaceHasStarted) {
    gc->startRace = false;
    root->backKey();
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::Play)) << "ignored on the grid";
    gc->startRace = true;
    root->backKey();
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::Pause));
    EXPECT_TRUE(UIPause::isShowing);
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    root->backKey();
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::Play));
    EXPECT_FALSE(UIPause::isShowing);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

// The choice is made in the menu and checked after the resume in three places: the global flag,
// the store and the HUD. The store is read while the shared one is still open, so the value must
// already be written by then and not only on closing.
TEST_F(RaceUiRootTest, PauseMenuStickChoiceIsStoredAndShownOnResume) {
    GlobalData::isGravityControl = true;
    gc->setState(GameState::Pause);
    ASSERT_NE(UIPause::instance, nullptr);
    UIPause::instance->setControl(false);
    UIPause::instance->onResume();
    EXPECT_FALSE(GlobalData::isGravityControl);
    eng::KeyValueStore reader;
    reader.open(eng::KeyValueStore::shared().file());
    EXPECT_EQ(reader.getInt("isGravity", -1), 0);
    ASSERT_NE(UIPlay::instance, nullptr);
    EXPECT_TRUE(UIPlay::instance->hud.joyStickShown);
    EXPECT_FALSE(UIPlay::instance->hud.gravityShown);
}

// With the stick chosen, dragging the on-screen stick steers: the stick's knob follows the pointer
// and its position becomes the HUD's steering value.
TEST_F(RaceUiRootTest, DraggingTheOnScreenStickSteers) {
    eng::InputSystem input{e};
    eng::Input::reset();
    eng::Object* view = e.createObject("view");
    view->addComponent<HudView>();
    GlobalData::isGravityControl = true;
    gc->setState(GameState::Pause);
    ASSERT_NE(UIPause::instance, nullptr);
    UIPause::instance->setControl(false);
    UIPause::instance->onResume();
    // The view needs a frame after the resume to bring up the stick that the next line looks for.
    e.frame();
    auto* stick = view->getComponentInChildren<UIJoyStick>();
    ASSERT_NE(stick, nullptr) << "the stick is shown once chosen";
    eng::Vec3 c = stick->transform().position();  // UI world space is screen pixels
    // The press lands on the stick's centre and gets a frame of its own before the pointer moves,
    // so the 45 pixels to the right count as a drag that began on the stick.
    eng::Input::injectMousePosition({c.x, c.y});
    eng::Input::injectMouseButton(0, true);
    e.frame();
    eng::Input::injectMousePosition({c.x + 45.f, c.y});
    e.runFrames(2);
    EXPECT_GT(stick->joyStickPosX, 0.5f);
    EXPECT_NEAR(UIPlay::instance->joyStickX, stick->joyStickPosX, 1e-5f);
    eng::Input::injectMouseButton(0, false);
    // 40 frames give the knob two seconds to return, and the small tolerance allows for a
    // remainder near zero.
    e.runFrames(40);
    EXPECT_NEAR(UIPlay::instance->joyStickX, 0.f, 1e-3f) << "the stick springs home when let go";
    eng::Input::reset();
}

// On the first results ever the buttons wait for the rating window, also past the count-up, and
// come on when the player answers it.
TEST_F(RaceUiRootTest, FirstResultsWaitForTheRatingWindow) {
    GameData::hasRate = false;
    gc->setState(GameState::Complete);
    // 61 frames are 3.05 s, just past the three-second wait.
    e.runFrames(61);  // 3 s to the results
    ASSERT_NE(UIComplete::instance, nullptr);
    EXPECT_FALSE(UIComplete::instance->buttonsEnabled);
    ASSERT_NE(UIRate::instance, nullptr);
    EXPECT_TRUE(GameData::hasRate) << "counts as shown from the moment it opens";
    // 32 frames are 1.6 s, just past the 1.5 s of delay and counting, so from here on only the
    // unanswered rating window can be holding the buttons back.
    e.runFrames(32);  // 0.5 s to the count-up, 1 s of counting
    EXPECT_FALSE(UIComplete::instance->buttonsEnabled);
    UIRate::instance->noRate();
    e.runFrames(1);
    EXPECT_TRUE(UIComplete::instance->buttonsEnabled);
    EXPECT_EQ(UIRate::instance, nullptr);
}

// A cup won in a career race brings the confetti onto the results screen on a good device, and
// it flutters down; a low device and a lost race go without.
TEST_F(RaceUiRootTest, CareerCupBringsFallingConfettiOnGoodDevicesOnly) {
    // Confetti needs both conditions: the second row fails on rank alone and the third on the
    // device alone.
    struct Case {
        bool goodDevice;
        int rank;
        bool confetti;
    } cases[] = {{true, 1, true}, {true, 5, false}, {false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.goodDevice) + " rank " + std::to_string(c.rank));
        GlobalData::isGoodDevice = c.goodDevice;
        GlobalData::currentRaceType = static_cast<int>(RaceType::Normal);
        GlobalData::currentLevel.levelID = 2;
        // Every slot gets rank 6 first, so the player's slot alone decides the outcome of the row.
        gc->rank.fill(6);
        gc->rank[static_cast<size_t>(gc->playerLoadID)] = c.rank;
        // From the second row on, the results screen of the previous row still exists. It is
        // hidden and given a frame to go, so that winParticle is read from a screen opened for
        // this row.
        if (UIComplete::instance) {
            UIComplete::instance->hide();
            e.frame();
        }
        // Calling the root directly skips the three-second wait that the Complete state puts
        // before the results.
        root->showComplete();
        e.frame();
        ASSERT_NE(UIComplete::instance, nullptr);
        eng::Object* confetti = UIComplete::instance->winParticle;
        EXPECT_EQ(confetti != nullptr, c.confetti);
        // Rows that expect no confetti end here, as the rest inspects its pieces.
        if (!confetti) continue;
        auto* fall = confetti->getComponent<WinConfetti>();
        ASSERT_NE(fall, nullptr);
        EXPECT_EQ(fall->pieceCount(), WinConfetti::PIECES);
        eng::Transform* piece = confetti->transform().children().front();
        const float y0 = piece->localPosition().y;
        e.frame();
        EXPECT_LT(piece->localPosition().y, y0) << "it falls";
    }
    // The flag is static and the last row left it false, so it is set back for later tests.
    GlobalData::isGoodDevice = true;
}

} // namespace
