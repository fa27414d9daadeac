// The windowed race ridden from the keyboard: the race scene as the desktop game builds it (HUD
// view, loading screen, line-up), no autopilot, the keys injected as the window would deliver
// them. The throttle key speeds the bike up and raises its engine note, the steering keys turn
// it, and Escape stops the race's time and starts it again. Before all that, the line-up shows
// the riders.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "game/bike/MotorController.h"
#include "game/frontend/Loading.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/MotoData.h"
#include "game/frontend/UIBikerShow.h"
#include "game/race/GameController.h"
#include "game/race/SceneLoader.h"
#include "game/raceui/RaceScenes.h"
#include "game/raceui/UIPlay.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/BrakeMark.h"
#include "game/bike/DustParticles.h"
#include "game/bike/FXManager.h"
#include "game/race/Shadow.h"
#include "game/raceui/RaceEffects.h"

#include <cmath>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <memory>

namespace {

class KeyboardRace : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("veldrane_keyboard_race_" + std::to_string(::getpid()));
    std::unique_ptr<eng::Engine> e;
    std::unique_ptr<eng::InputSystem> input;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
        eng::Log::setStderrEnabled(false);
        eng::Input::reset();
        eng::Random::seed(5);
        e = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 30), eng::PHYSICS_STEP});
        e->time().setMaximumDeltaTime(0.1f);
        input = std::make_unique<eng::InputSystem>(*e);
        registerRaceScenes(*e, RaceSceneOptions{false});
        MotoData::init();
        GameData::init();
        // A rider past the race lessons: this race is about the keys, not the tutorial's freeze.
        for (int step : {3, 7}) GameData::setHasPassTutorial(step, true);
        GlobalData::init();
        GlobalData::isGoodDevice = false;
        GlobalData::currentTrackID = 1;
        GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
        GlobalData::laps = 1;
        GlobalData::currentRaceType = static_cast<int>(RaceType::QuickRace);
        GlobalData::gameState = static_cast<int>(GameState::QuickStart);
        GameController::debugMode = false;
        Loading::progress = Loading::HandoffProgress;
        Loading::hasGet100 = false;
    }
    void TearDown() override {
        eng::Input::reset();
        if (e) e->removeSystem(input.get());
        input.reset();
        e.reset();
        eng::Input::reset();
        eng::Time::setTimeScale(1.f);
        eng::Log::setStderrEnabled(true);
        eng::KeyValueStore::shared().close();
        std::filesystem::remove_all(dir);
    }
    void press(eng::Key key) {
        eng::Input::injectKey(key, true);
        e->frame();
        eng::Input::injectKey(key, false);
        e->frame();
    }
    static float yaw(const MotorController& bike) { return bike.transform().eulerAngles().y; }
};

TEST_F(KeyboardRace, KeysRideSteerAndPauseThePlayersBike) {
    e->loadScene("Racing");
    e->frame();
    // The line-up: every rider's name, and a flag for everyone but the player.
    ASSERT_NE(UIBikerShow::instance, nullptr);
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_TRUE(UIBikerShow::instance->shown);
    EXPECT_EQ(UIBikerShow::instance->countryName, "Holland");
    for (int i = 0; i < 6; ++i) {
        const bool player = i == GameController::instance->playerLoadID;
        EXPECT_EQ(UIBikerShow::instance->bikerName[static_cast<size_t>(i)], SceneLoader::aiInfo[static_cast<size_t>(i)].name);
        EXPECT_EQ(UIBikerShow::instance->flag[static_cast<size_t>(i)].empty(), player) << "slot " << i;
    }
    EXPECT_EQ(SceneLoader::aiInfo[static_cast<size_t>(GameController::instance->playerLoadID)].name, GameData::playerName);
    ASSERT_TRUE(e->runUntil([] { return GameController::instance && GameController::instance->startRace; }, 30 * 10))
        << "the line-up and the countdown lead to the start";
    GameController* gc = GameController::instance;
    MotorController* bike = gc->playerMoto;
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(gc->engineAudio, nullptr) << "the race holds the player's engine sound";
    EXPECT_EQ(gc->engineAudio, bike->object().getComponent<eng::AudioSource>());
    EXPECT_FALSE(bike->isAI) << "nobody but the keyboard rides the player's bike";

    e->runFrames(15);
    const float idleSpeed = bike->speed;
    const float idlePitch = gc->engineAudio->pitch();
    EXPECT_TRUE(gc->engineAudio->isPlaying());
    EXPECT_LT(idleSpeed, 3.f) << "without the throttle the bike stays on the grid";

    // Throttle.
    eng::Input::injectKey(eng::Key::UpArrow, true);
    e->runFrames(60);
    EXPECT_FLOAT_EQ(UIPlay::speedRatio, 1.f);
    EXPECT_GT(gc->engineAudio->pitch(), idlePitch + 0.2f) << "the engine note rises with the throttle";
    e->runFrames(60);
    const float speed = bike->speed;
    EXPECT_GT(speed, idleSpeed + 30.f) << "four seconds of throttle";

    // Escape pauses: time stops, the bike and the race clock hold, the engine falls silent.
    ASSERT_TRUE(gc->engineAudio->isPlaying());
    press(eng::Key::Escape);
    ASSERT_EQ(GlobalData::gameState, static_cast<int>(GameState::Pause));
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    EXPECT_FALSE(gc->engineAudio->isPlaying());
    const float clock = gc->levelTime;
    const eng::Vec3 at = bike->transform().position();
    e->runFrames(30);
    EXPECT_EQ(gc->levelTime, clock);
    EXPECT_EQ(bike->transform().position(), at);

    // Escape again resumes and the race clock runs on.
    press(eng::Key::Escape);
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::Play));
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    e->runFrames(10);
    EXPECT_GT(gc->levelTime, clock);

    // The pause itself silences the player's engine, before any bike gets a frame to notice.
    e->runFrames(10);
    ASSERT_TRUE(gc->engineAudio->isPlaying());
    gc->setState(GameState::Pause);
    EXPECT_FALSE(gc->engineAudio->isPlaying());
    gc->setState(GameState::Play);

    // Steering at speed, throttle held: two thirds of a second to the right, then to the left.
    auto steer = [&](eng::Key key, float wanted) {
        const float from = yaw(*bike);
        eng::Input::injectKey(key, true);
        e->runFrames(20);
        EXPECT_NEAR(UIPlay::directionRatio, wanted, 0.01f);
        eng::Input::injectKey(key, false);
        return eng::math::deltaAngle(from, yaw(*bike));
    };
    const float right = steer(eng::Key::RightArrow, 1.f);
    const float left = steer(eng::Key::LeftArrow, -1.f);
    EXPECT_GT(right, 5.f) << "the right key turns the bike towards +x";
    EXPECT_LT(left, -5.f) << "the left key turns it back";
    eng::Input::injectKey(eng::Key::UpArrow, false);
}

// On a good device the race carries its optional effects: the blob shadow over the player's
// bike, the speed streaks on the chase camera, and, when the player brakes, a brake mark on the
// road and dust behind the bike. The rear view leaves the rider's own bike out, and R restarts a
// race under way.
TEST_F(KeyboardRace, GoodDeviceRaceShowsShadowStreaksBrakeMarksAndDust) {
    GlobalData::isGoodDevice = true;
    e->systemInfo().graphicsDeviceAvailable = true;  // a drawn race: the chase camera moves
    eng::LogCapture log;
    e->loadScene("Racing");
    ASSERT_TRUE(e->runUntil([] { return GameController::instance && GameController::instance->startRace; }, 30 * 10));
    EXPECT_FALSE(log.contains("no prefab"));
    GameController* gc = GameController::instance;
    MotorController* bike = gc->playerMoto;
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(Shadow::instance, nullptr);
    ASSERT_NE(FXManager::instance, nullptr);
    ASSERT_NE(FXManager::instance->dustParticle, nullptr);
    ASSERT_NE(BrakeMark::instance, nullptr);
    ASSERT_NE(gc->speedEffect, nullptr);
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(gc->speedEffect->transform().parent(), &cam->transform());

    eng::Input::injectKey(eng::Key::UpArrow, true);
    e->runFrames(150);
    eng::Input::injectKey(eng::Key::UpArrow, false);
    const eng::Vec3 above = Shadow::instance->transform().position() - bike->transform().position();
    EXPECT_NEAR(above.y, 3.f, 0.05f) << "the shadow hangs over the bike";
    EXPECT_NEAR(std::hypot(above.x, above.z), 0.f, 0.05f);
    EXPECT_LT(gc->speedEffect->transform().localScale().x, 1.f) << "the streaks close in at speed";
    EXPECT_GT(gc->speedEffect->getComponent<SpeedLines>()->alpha(), 0.f);

    // Brake hard: a mark grows in its slot and dust flies.
    eng::Input::injectKey(eng::Key::Space, true);
    eng::Input::injectKey(eng::Key::DownArrow, true);
    e->runFrames(20);
    BrakeMark* marks = BrakeMark::instance;
    ASSERT_GE(marks->currentMark, 1) << "braking started a mark";
    eng::Object* slot = marks->brakeMark[static_cast<size_t>(marks->currentMark)];
    EXPECT_TRUE(slot->getComponent<eng::MeshRenderer>()->enabled());
    EXPECT_GE(slot->getComponent<eng::MeshFilter>()->mesh->triangleCount(), 2);
    EXPECT_GT(FXManager::instance->dustParticle->aliveCount(), 0);
    eng::Input::injectKey(eng::Key::Space, false);
    eng::Input::injectKey(eng::Key::DownArrow, false);

    // The rear view: the player's own bike is left out while it is held, and back afterwards.
    const std::uint32_t own = 1u << static_cast<unsigned>(eng::LayerMask::nameToLayer("PlayerMoto"));
    ASSERT_NE(cam->cullingMask & own, 0u);
    eng::Input::injectKey(eng::Key::C, true);
    e->runFrames(3);
    EXPECT_EQ(cam->cullingMask & own, 0u);
    eng::Input::injectKey(eng::Key::C, false);
    e->runFrames(3);
    EXPECT_NE(cam->cullingMask & own, 0u);

    // R restarts at once: the countdown again, the clock and the marks cleared.
    press(eng::Key::R);
    EXPECT_FALSE(gc->startRace);
    EXPECT_LT(gc->levelTime, 0.1f);
    EXPECT_EQ(BrakeMark::instance->currentMark, 0);
}

TEST_F(KeyboardRace, LowDeviceRaceSkipsTheOptionalEffects) {
    GlobalData::isGoodDevice = false;
    e->loadScene("Racing");
    e->runFrames(3);
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_EQ(Shadow::instance, nullptr);
    EXPECT_EQ(FXManager::instance, nullptr);
    EXPECT_EQ(BrakeMark::instance, nullptr);
    EXPECT_EQ(GameController::instance->speedEffect, nullptr);
}

} // namespace
