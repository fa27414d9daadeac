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
#include <string>

#include <unistd.h>

namespace {

struct RaceOutcome {
    bool finished = false;
    bool failed = false;
    int playerLaps = 0, eliminated = 0;
    float raceTime = 0, timeLeft = 0, playerDistance = 0;
};

RaceOutcome runRace(int track, PlayMethod rule, std::uint64_t seed, bool waitForResults = true) {
    eng::Log::setStderrEnabled(false);
    eng::Random::seed(seed);
    auto clock = std::make_shared<eng::ManualClock>(1.0 / 30);
    eng::Engine e({clock, eng::PHYSICS_STEP});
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
    out.finished = e.runUntil(
        [waitForResults] {
            if (waitForResults) return UIComplete::instance != nullptr;
            return GameController::instance && GameController::instance->hasComplete;
        },
        30 * 60 * 6);
    if (GameController* gc = GameController::instance) {
        out.failed = gc->isFailed;
        out.playerLaps = gc->playerMoto ? gc->playerMoto->hasPassedLaps : -1;
        out.playerDistance = gc->playerMoto ? gc->playerMoto->distance : -1.f;
        for (bool k : gc->hasKnockOut) out.eliminated += k;
        out.raceTime = gc->levelTime;
        out.timeLeft = gc->timeTrailTimeLeft;
    }
    eng::Log::setStderrEnabled(true);
    return out;
}

class RaceStore {
protected:
    std::filesystem::path dir;
    void openStore(const std::string& name) {
        // The process id keeps two test runs on one machine (two checkouts) out of each other's store.
        dir = std::filesystem::temp_directory_path() /
              ("veldrane_race_run_" + name + "_" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
    }
    void closeStore() {
        eng::KeyValueStore::shared().close();
        std::filesystem::remove_all(dir);
    }
};

class RaceRunOnce : public ::testing::Test, public RaceStore {
protected:
    void SetUp() override { openStore("once"); }
    void TearDown() override { closeStore(); }
};

class RaceRun : public ::testing::TestWithParam<int>, public RaceStore {
protected:
    void SetUp() override { openStore(std::to_string(GetParam())); }
    void TearDown() override { closeStore(); }
};

void expectLapRace(int track) {
    RaceOutcome lap = runRace(track, PlayMethod::Normal, 11);
    ASSERT_TRUE(lap.finished) << "track " << track << ": the lap race never finished";
    EXPECT_EQ(lap.playerLaps, 1);
    EXPECT_FALSE(lap.failed);
    EXPECT_GE(GameData::completeRaceNum, 1) << "the results screen settled the race";
}

void expectKnockOut(int track, bool waitForResults = true) {
    RaceOutcome ko = runRace(track, PlayMethod::KnockOut, 12, waitForResults);
    ASSERT_TRUE(ko.finished) << "track " << track;
    if (ko.failed) {
        EXPECT_LE(ko.eliminated, 5) << "the player's elimination ends the race";
    } else {
        EXPECT_EQ(ko.eliminated, 4) << "four eliminations end the race";
    }
    EXPECT_NEAR(ko.raceTime, 10.f * ko.eliminated, 0.2f) << "one elimination every ten seconds";
}

void expectTimeTrail(int track) {
    RaceOutcome tt = runRace(track, PlayMethod::TimeTrail, 13);
    ASSERT_TRUE(tt.finished) << "track " << track;
    if (tt.failed) EXPECT_EQ(tt.timeLeft, 0.f) << "lost on the clock";
    else EXPECT_EQ(tt.playerLaps, 1) << "won by riding the lap in time";
}

// A knock-out is short, so it runs on every track; it builds the whole race there (track, grid,
// six bikes, gates) and ends it by the rule.
TEST_P(RaceRun, KnockOutEndsOnEveryTrack) { expectKnockOut(GetParam(), false); }

// A full lap takes a minute or two of simulated riding; the short Holland circuit carries the
// lap race and the time trial in every run.
TEST_F(RaceRunOnce, LapRaceAndTimeTrialEndOnTheShortCircuit) {
    expectLapRace(1);
    expectTimeTrail(1);
}

// The same seed rides the same race: every draw goes through the seeded generator and the clock
// is the manual one.
TEST_F(RaceRunOnce, TheSameSeedRidesTheSameRace) {
    RaceOutcome a = runRace(1, PlayMethod::KnockOut, 77, false);
    RaceOutcome b = runRace(1, PlayMethod::KnockOut, 77, false);
    ASSERT_TRUE(a.finished);
    EXPECT_EQ(a.raceTime, b.raceTime);
    EXPECT_EQ(a.eliminated, b.eliminated);
    EXPECT_EQ(a.failed, b.failed);
    EXPECT_EQ(a.playerDistance, b.playerDistance);
}

// The whole matrix (every rule on every track) takes minutes under the sanitizers; it runs when
// VELDRANE_FULL_RACES is set, and bench_race rides three laps of every track each run.
TEST_P(RaceRun, EveryRuleEndsOnEveryTrack) {
    if (!std::getenv("VELDRANE_FULL_RACES")) GTEST_SKIP() << "set VELDRANE_FULL_RACES=1 for every rule on every track";
    expectLapRace(GetParam());
    expectKnockOut(GetParam());
    expectTimeTrail(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Tracks, RaceRun, ::testing::Range(0, 9));

} // namespace
