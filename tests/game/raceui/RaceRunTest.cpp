// Whole races through the race scene, with the computer riding the player's bike: every rule
// ends as it should on every track (a lap race after its lap, a knock-out after four
// eliminations or the player's, a time trial on the clock or after its lap), and the results
// screen settles it.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/KeyValueStore.h"
#include "game/bike/MotorController.h"
#include "game/frontend/Loading.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/LevelData.h"
#include "game/gamedata/MotoData.h"
#include "game/race/GameController.h"
#include "game/raceui/RaceScenes.h"
#include "game/raceui/UIComplete.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

struct RaceOutcome {
    bool finished = false;
    bool failed = false;
    int playerLaps = 0, eliminated = 0;
    float raceTime = 0, timeLeft = 0;
};

RaceOutcome runRace(int track, PlayMethod rule, std::uint64_t seed) {
    eng::Log::setStderrEnabled(false);
    eng::Random::seed(seed);
    auto clock = std::make_shared<eng::ManualClock>(1.0 / 30);
    eng::Engine e({clock, 0.01f});
    e.time().setMaximumDeltaTime(0.1f);
    registerRaceScenes(e, RaceSceneOptions{true});
    MotoData::init();
    GameData::init();
    GlobalData::init();
    GlobalData::isGoodDevice = false;
    GlobalData::currentTrackID = track;
    GlobalData::currentPlayMethod = static_cast<int>(rule);
    GlobalData::laps = 1;
    GlobalData::currentRaceType = static_cast<int>(RaceType::QuickRace);
    GlobalData::gameState = static_cast<int>(GameState::QuickStart);
    GameController::debugMode = false;
    Loading::progress = Loading::HandoffProgress;
    Loading::hasGet100 = false;
    e.loadScene("Racing");
    RaceOutcome out;
    out.finished = e.runUntil([] { return UIComplete::instance != nullptr; }, 30 * 60 * 6);
    if (GameController* gc = GameController::instance) {
        out.failed = gc->isFailed;
        out.playerLaps = gc->playerMoto ? gc->playerMoto->hasPassedLaps : -1;
        for (bool k : gc->hasKnockOut) out.eliminated += k;
        out.raceTime = gc->levelTime;
        out.timeLeft = gc->timeTrailTimeLeft;
    }
    eng::Log::setStderrEnabled(true);
    return out;
}

class RaceRun : public ::testing::TestWithParam<int> {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("veldrane_race_run_" + std::to_string(GetParam()));
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
    }
    void TearDown() override {
        eng::KeyValueStore::shared().close();
        std::filesystem::remove_all(dir);
    }
};

TEST_P(RaceRun, EveryRuleEndsAsItShould) {
    const int track = GetParam();
    RaceOutcome lap = runRace(track, PlayMethod::Normal, 11);
    ASSERT_TRUE(lap.finished) << "track " << track << ": the lap race never finished";
    EXPECT_EQ(lap.playerLaps, 1);
    EXPECT_FALSE(lap.failed);
    EXPECT_EQ(GameData::completeRaceNum, 1) << "the results screen settled the race";

    RaceOutcome ko = runRace(track, PlayMethod::KnockOut, 12);
    ASSERT_TRUE(ko.finished);
    if (ko.failed) {
        EXPECT_LE(ko.eliminated, 5) << "the player's elimination ends the race";
    } else {
        EXPECT_EQ(ko.eliminated, 4) << "four eliminations end the race";
    }
    EXPECT_NEAR(ko.raceTime, 10.f * ko.eliminated, 0.2f) << "one elimination every ten seconds";

    RaceOutcome tt = runRace(track, PlayMethod::TimeTrail, 13);
    ASSERT_TRUE(tt.finished);
    if (tt.failed) EXPECT_EQ(tt.timeLeft, 0.f) << "lost on the clock";
    else EXPECT_EQ(tt.playerLaps, 1) << "won by riding the lap in time";
}

INSTANTIATE_TEST_SUITE_P(Tracks, RaceRun, ::testing::Range(0, 9));

} // namespace
