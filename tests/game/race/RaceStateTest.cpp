// The race's state changes: pause stops time and flushes the store, focus loss saves, focus
// return pauses a running race once, and a restart puts every rule's state back to the start
// and counts down again.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "game/bike/MotorController.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/race/GameController.h"
#include "game/race/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class RaceStateTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("veldrane_race_state_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    eng::Engine e{{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP}};
    GameController* gc = nullptr;
    std::array<eng::Object*, 6> bikes{};

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
        gc = e.createObject("GameController")->addComponent<GameController>();
        for (int i = 0; i < 6; ++i) {
            bikes[static_cast<size_t>(i)] = e.createObject("bike");
            SceneLoader::aiMoto[static_cast<size_t>(i)] = bikes[static_cast<size_t>(i)];
        }
        GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::KnockOut);
        GlobalData::gameState = static_cast<int>(GameState::Play);
        gc->startRace = true;
    }
    void TearDown() override {
        SceneLoader::clear();
        eng::KeyValueStore::shared().close();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(RaceStateTest, PauseStopsTimeAndFlushesTheStore) {
    GameData::setMoney(12345);
    gc->setState(GameState::Pause);
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::Pause));
    EXPECT_EQ(GlobalData::previousState, static_cast<int>(GameState::Play));
    {
        eng::KeyValueStore reader;
        ASSERT_TRUE(reader.open(dir / "progress.db"));
        EXPECT_EQ(reader.getInt(GameData::MONEY), 12345) << "pausing wrote the store to disk";
    }
    // Scaled time stands still while paused: the knock-out clock does not move.
    float left = gc->knockOutLeftTime;
    e.runFrames(30);
    EXPECT_EQ(gc->knockOutLeftTime, left);
    gc->setState(GameState::Play);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(RaceStateTest, FocusReturnPausesARunningRaceOnce) {
    gc->onApplicationFocus(true);
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::Pause));
    GlobalData::previousState = static_cast<int>(GameState::Null);
    gc->onApplicationFocus(false);  // saves everything again
    gc->onApplicationFocus(true);
    EXPECT_EQ(GlobalData::previousState, static_cast<int>(GameState::Null)) << "already paused: no second state change";
    gc->hasComplete = true;
    GlobalData::gameState = static_cast<int>(GameState::Complete);
    gc->onApplicationFocus(true);
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::Complete));
}

TEST_F(RaceStateTest, RestartResetsEverythingAndCountsDownAgain) {
    gc->knockOutTime = 12.f;
    gc->hasComplete = true;
    gc->isFailed = true;
    gc->isDetectSpeed = true;
    gc->levelTime = 55.f;
    gc->hasPassPoint = {9, 8, 7, 6, 5, 4};
    gc->knockOutPassedTime = 4.f;
    gc->nextKnockOutRank = 4;
    gc->hasKnockOut = {false, false, false, true, true, false};
    bikes[3]->setActive(false);
    bikes[4]->setActive(false);
    GlobalData::unlockNextLevelSuccess = true;
    gc->startRaceTime = 0;

    gc->reset();
    EXPECT_FALSE(gc->hasComplete);
    EXPECT_FALSE(gc->isFailed);
    EXPECT_FALSE(gc->isDetectSpeed);
    EXPECT_FALSE(gc->startRace);
    EXPECT_FALSE(GlobalData::unlockNextLevelSuccess);
    EXPECT_EQ(gc->levelTime, 0.f);
    EXPECT_EQ(gc->hasPassPoint, (std::array<float, 6>{}));
    EXPECT_EQ(gc->nextKnockOutRank, 6);
    EXPECT_EQ(gc->knockOutLeftTime, 12.f);
    EXPECT_EQ(gc->hasKnockOut, (std::array<bool, 6>{}));
    EXPECT_TRUE(bikes[3]->activeSelf());
    EXPECT_TRUE(bikes[4]->activeSelf());
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::Play));
    EXPECT_EQ(gc->startRaceTime, 3);
    EXPECT_EQ(gc->aiTorqueRatio, (std::array<float, 3>{1.2f, 1.1f, 1.0f}));

    // The countdown: 3 → 2 → 1 → 0 at 0, 1 and 2 s; the race starts 2 s after it begins.
    e.runFrames(60);
    EXPECT_FALSE(gc->startRace);
    EXPECT_EQ(gc->startRaceTime, 1);
    e.runFrames(62);
    EXPECT_TRUE(gc->startRace);
    EXPECT_EQ(gc->startRaceTime, 0);
}

// The computer riders' torque: the front three stepped 1.2, 1.1, 1.0; the two back-row riders
// start strong with double top speed and settle 10 s later at 0.9 of the model's torque. A
// restart runs the same balancing with a fresh 10 s.
TEST_F(RaceStateTest, ComputerTorqueIsBalancedAndTheBackRowSettlesAfterTenSeconds) {
    std::array<MotorController*, 6> c{};
    for (size_t i = 0; i < 6; ++i) {
        bikes[i]->setActive(false);  // controllers to read, not bikes to ride
        c[i] = bikes[i]->addComponent<MotorController>();
        c[i]->isAI = i != 5;
        c[i]->motoTorque = 50.f;
        c[i]->motoMaxSpeed = 80.f;
        gc->motoCtrl[i] = c[i];
    }
    gc->trackID = 0;
    gc->aiTorque = 100.f;
    gc->aiMaxSpeed = 150.f;
    gc->reset();
    const float torque[5] = {120.f, 110.f, 100.f, 120.f, 110.f};
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(c[i]->motoTorque, torque[i]) << "slot " << i;
    EXPECT_FLOAT_EQ(c[3]->motoMaxSpeed, 300.f);
    EXPECT_FLOAT_EQ(c[4]->motoMaxSpeed, 300.f);
    EXPECT_FLOAT_EQ(c[5]->motoTorque, 50.f) << "the player's bike is left alone";
    e.runFrames(9 * 60);
    EXPECT_FLOAT_EQ(c[3]->motoTorque, 120.f);
    gc->reset();  // a restart at 9 s starts the 10 s again
    e.runFrames(9 * 60);
    EXPECT_FLOAT_EQ(c[3]->motoTorque, 120.f) << "the first reset's timer was replaced";
    e.runFrames(2 * 60);
    EXPECT_FLOAT_EQ(c[3]->motoTorque, 90.f);
    EXPECT_FLOAT_EQ(c[4]->motoTorque, 90.f);
    EXPECT_FLOAT_EQ(c[3]->motoMaxSpeed, 150.f);
    EXPECT_FLOAT_EQ(c[4]->motoMaxSpeed, 150.f);
    EXPECT_FLOAT_EQ(c[0]->motoTorque, 120.f) << "the front row keeps its step";
}

} // namespace
