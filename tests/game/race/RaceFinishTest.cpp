// Whole races on the real tracks, grids and bikes, with the computer riding every bike: each one
// ends with all six riders still racing (none fallen out of the world or stuck), a rider that
// falls off is put back ahead on its lane, a fast bike is faster round the twistiest lap than a
// slow one, and the ranks are right on the grid from the first frame and after a restart.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "engine/storage/KeyValueStore.h"
#include "game/bike/AIControl.h"
#include "game/bike/MotoManager.h"
#include "game/bike/MotorController.h"
#include "game/frontend/Loading.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/LevelData.h"
#include "game/gamedata/MotoData.h"
#include "game/gamedata/TrackData.h"
#include "game/race/GameController.h"
#include "game/raceui/RaceScenes.h"
#include "game/tracks/TrackCatalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

constexpr int SLOWEST_BIKE = 0, FASTEST_BIKE = 9;

struct RaceSetup {
    int track = 0, bike = 0;
    PlayMethod rule = PlayMethod::Normal;
    int difficulty = 3;
    int laps = 1;
    std::uint64_t seed = 1;
};

std::string describe(const RaceSetup& s) {
    std::ostringstream o;
    o << "track " << s.track << ", bike " << s.bike << ", rule " << static_cast<int>(s.rule) << ", difficulty "
      << s.difficulty << ", " << s.laps << " lap(s)";
    return o.str();
}

// One race scene on a manual clock, as the headless program builds it.
class RaceSession {
public:
    explicit RaceSession(const RaceSetup& s) {
        eng::Log::setStderrEnabled(false);
        eng::Random::seed(s.seed);
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 30), eng::PHYSICS_STEP});
        engine->time().setMaximumDeltaTime(0.1f);
        registerRaceScenes(*engine, RaceSceneOptions{true});
        MotoData::init();
        GameData::init();
        GlobalData::init();
        GlobalData::isGoodDevice = false;
        GlobalData::currentTrackID = s.track;
        GlobalData::currentPlayerMotoID = s.bike;
        GlobalData::currentPlayMethod = static_cast<int>(s.rule);
        GlobalData::laps = s.laps;
        GlobalData::currentRaceType = static_cast<int>(RaceType::QuickRace);
        GlobalData::gameState = static_cast<int>(GameState::QuickStart);
        GameController::debugMode = false;
        // The difficulty comes the way --level brings it to a quick race.
        LevelStruct level;
        level.levelID = 40;
        level.difficulty = s.difficulty;
        level.timePerKnockOut = 10;
        GameController::quickRaceLevel = level;
        Loading::progress = Loading::HandoffProgress;
        Loading::hasGet100 = false;
        engine->loadScene("Racing");
    }
    ~RaceSession() {
        GameController::quickRaceLevel = LevelStruct{};
        engine.reset();
        eng::Log::setStderrEnabled(true);
    }
    GameController* gc() const { return GameController::instance; }
    bool runUntilComplete(int maxSeconds) {
        return engine->runUntil([] { return GameController::instance && GameController::instance->hasComplete; }, 30 * maxSeconds);
    }
    void runSeconds(float s) { engine->runFrames(static_cast<int>(s * 30.f)); }

    std::unique_ptr<eng::Engine> engine;
};

struct RaceOutcome {
    bool finished = false;
    float playerTime = 0;
    int playerLaps = 0;
    // Waypoints passed by each slot, in laps.
    std::array<float, GameController::SLOT_COUNT> progress{};
    std::array<bool, GameController::SLOT_COUNT> out{};
    int crashes = 0, falls = 0;
};

RaceOutcome ride(const RaceSetup& s) {
    RaceSession race(s);
    RaceOutcome r;
    r.finished = race.runUntilComplete(60 * (8 + 4 * s.laps));
    GameController* gc = race.gc();
    if (!gc) return r;
    r.playerTime = gc->playerMoto ? gc->playerMoto->hasPassedTime : 0.f;
    r.playerLaps = gc->playerMoto ? gc->playerMoto->hasPassedLaps : 0;
    r.out = gc->hasKnockOut;
    for (int i = 0; i < GameController::SLOT_COUNT; ++i) {
        const MotorController* c = gc->motoCtrl[static_cast<size_t>(i)];
        if (!c) continue;
        r.progress[static_cast<size_t>(i)] = c->wayPointsCount > 0 ? c->hasPassedPoint / static_cast<float>(c->wayPointsCount) : 0.f;
        if (const auto* mm = c->object().getComponent<MotoManager>()) r.crashes += mm->crashCount();
        if (const auto* ai = c->object().getComponent<AIControl>()) r.falls += ai->fallCount();
    }
    return r;
}

// The race ended by its rule and nobody dropped out of it: every rider still in the race has
// ridden at least 60 % of the leader's distance, or is within 0.3 lap of it in a race ended early
// (a rider lost off the world or stuck stays near where it left the road).
void expectEveryRiderFinishes(const RaceSetup& s) {
    RaceOutcome r = ride(s);
    ASSERT_TRUE(r.finished) << describe(s) << ": the race never ended";
    if (s.rule == PlayMethod::Normal) { EXPECT_GE(r.playerLaps, s.laps) << describe(s); }
    float leader = 0.f;
    for (float p : r.progress) leader = std::max(leader, p);
    if (s.rule == PlayMethod::Normal) { EXPECT_GE(leader, static_cast<float>(s.laps) - 0.05f) << describe(s); }
    for (int i = 0; i < GameController::SLOT_COUNT; ++i) {
        if (r.out[static_cast<size_t>(i)]) continue;
        EXPECT_GE(r.progress[static_cast<size_t>(i)], std::min(0.6f * leader, leader - 0.3f))
            << describe(s) << ": slot " << i << " rode " << r.progress[static_cast<size_t>(i)] << " laps, the leader " << leader;
    }
}

class RaceStore {
protected:
    std::filesystem::path dir;
    void openStore(const std::string& name) {
        dir = std::filesystem::temp_directory_path() / ("veldrane_race_finish_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
    }
    void closeStore() {
        eng::KeyValueStore::shared().close();
        std::filesystem::remove_all(dir);
    }
};

// ---- Every bike on the two Brazil layouts, and the slowest and fastest bike on every track.

struct TrackBike {
    int track, bike;
};

class RaceToTheFinish : public ::testing::TestWithParam<TrackBike>, public RaceStore {
protected:
    void SetUp() override { openStore(std::to_string(GetParam().track) + "_" + std::to_string(GetParam().bike)); }
    void TearDown() override { closeStore(); }
};

TEST_P(RaceToTheFinish, EveryRiderFinishesTheLapRace) {
    RaceSetup s;
    s.track = GetParam().track;
    s.bike = GetParam().bike;
    expectEveryRiderFinishes(s);
}

std::vector<TrackBike> ciRaces() {
    std::vector<TrackBike> out;
    for (int t = 0; t < TrackCatalog::TRACK_COUNT; ++t) {
        const bool brazil = t == 4 || t == 5;
        for (int b = 0; b < GameData::MOTO_COUNT; ++b)
            if (brazil || b == SLOWEST_BIKE || b == FASTEST_BIKE) out.push_back({t, b});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(TracksAndBikes, RaceToTheFinish, ::testing::ValuesIn(ciRaces()),
                         [](const ::testing::TestParamInfo<TrackBike>& i) {
                             return "track" + std::to_string(i.param.track) + "_bike" + std::to_string(i.param.bike);
                         });

// ---- The whole matrix: every rule on every track with every bike at every difficulty. It takes
// long under the sanitizers, so it runs when VELDRANE_FULL_RACES is set.

class RaceMatrix : public ::testing::TestWithParam<int>, public RaceStore {
protected:
    void SetUp() override { openStore("matrix" + std::to_string(GetParam())); }
    void TearDown() override { closeStore(); }
};

TEST_P(RaceMatrix, EveryRuleEveryBikeEveryDifficultyFinishes) {
    if (!std::getenv("VELDRANE_FULL_RACES")) GTEST_SKIP() << "set VELDRANE_FULL_RACES=1 for every rule, bike and difficulty";
    for (int bike = 0; bike < GameData::MOTO_COUNT; ++bike)
        for (PlayMethod rule : {PlayMethod::Normal, PlayMethod::KnockOut, PlayMethod::TimeTrail})
            for (int difficulty = 1; difficulty <= 3; ++difficulty) {
                RaceSetup s;
                s.track = GetParam();
                s.bike = bike;
                s.rule = rule;
                s.difficulty = difficulty;
                expectEveryRiderFinishes(s);
            }
}

INSTANTIATE_TEST_SUITE_P(Tracks, RaceMatrix, ::testing::Range(0, TrackCatalog::TRACK_COUNT));

// ---- Pace, rescue and ranks.

class RaceOnce : public ::testing::Test, public RaceStore {
protected:
    void SetUp() override { openStore("once"); }
    void TearDown() override { closeStore(); }
};

// The track whose lap turns the most per metre.
int twistiestTrack() {
    int best = 0;
    float bestTurn = 0.f;
    for (int t = 0; t < TrackCatalog::TRACK_COUNT; ++t) {
        const BuiltTrack* b = TrackCatalog::get(t);
        if (!b) continue;
        float turn = 0.f;
        const float L = b->line.length();
        for (float s = 0.f; s < L; s += 5.f)
            turn += std::fabs(eng::math::deltaAngle(b->line.at(s).heading(), b->line.at(s + 5.f).heading()));
        if (turn / L > bestTurn) {
            bestTurn = turn / L;
            best = t;
        }
    }
    return best;
}

// The computer riders brake for each bend only as much as it needs, so the fast bike's extra
// speed shows on the twistiest lap too instead of running it wide or off the road.
TEST_F(RaceOnce, FastBikeLapsTheTwistiestTrackFasterThanTheSlowBike) {
    RaceSetup s;
    s.track = twistiestTrack();
    s.bike = FASTEST_BIKE;
    RaceOutcome fast = ride(s);
    s.bike = SLOWEST_BIKE;
    RaceOutcome slow = ride(s);
    ASSERT_TRUE(fast.finished);
    ASSERT_TRUE(slow.finished);
    EXPECT_LT(fast.playerTime, 0.85f * slow.playerTime) << "track " << s.track;
    EXPECT_EQ(fast.falls, 0) << "track " << s.track;
}

// A rider knocked off the world is put back on its lane near where it left the road, its next
// waypoint in front of it, and rides on from there.
TEST_F(RaceOnce, RiderThatFallsOffResumesAheadOnItsLane) {
    RaceSetup s;
    s.track = 4;
    s.bike = 5;
    RaceSession race(s);
    race.runSeconds(20.f);
    GameController* gc = race.gc();
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(gc->startRace);
    MotorController* c = gc->motoCtrl[1];
    ASSERT_NE(c, nullptr);
    auto* ai = c->object().getComponent<AIControl>();
    ASSERT_NE(ai, nullptr);
    const eng::Vec3 left = c->transform().position();
    const float passed = c->hasPassedPoint;
    // Off the side of the road and falling, far below it.
    eng::Vec3 away = left + c->transform().right() * 60.f + eng::Vec3(0, -80.f, 0);
    c->rigidBody()->setPosition(away);
    c->transform().setPosition(away);
    race.runSeconds(0.1f);
    EXPECT_EQ(ai->fallCount(), 1);
    const eng::Vec3 at = c->transform().position();
    const auto& pts = c->mWayPoints;
    const eng::Vec3 next = pts[static_cast<size_t>(c->currentTargetCursor)];
    const eng::Vec3 prev = pts[static_cast<size_t>(c->previousTargetCursor)];
    EXPECT_LT(glm::length(eng::math::groundPlane(at - left)), 25.f) << "back where it left the road";
    EXPECT_GT(glm::dot(eng::math::groundPlane(next - at), eng::math::groundPlane(c->transform().forward())), 0.f)
        << "its next waypoint is ahead of it";
    EXPECT_GT(glm::dot(eng::math::groundPlane(next - prev), eng::math::groundPlane(next - at)), 0.f);
    EXPECT_NEAR(c->hasPassedPoint, passed, 3.f) << "its count moved with the cursor";
    race.runSeconds(8.f);
    EXPECT_GT(c->hasPassedPoint, passed + 5.f) << "it rides on along the lap";
    EXPECT_EQ(ai->fallCount(), 1) << "and stays on the road";
}

// Order along the road of the six grid slots, from the track's centre line: rank 1 is the bike
// furthest along (the grid lies just behind the start line, so its arc positions wrap to near L).
std::array<float, GameController::SLOT_COUNT> arcPositions(const GameController& gc) {
    std::array<float, GameController::SLOT_COUNT> s{};
    const BuiltTrack* t = TrackCatalog::get(gc.trackID);
    for (int i = 0; i < GameController::SLOT_COUNT; ++i) {
        // The centre line is in the track model's frame; the model sits at its table position.
        const eng::Vec3 p = gc.motoTransform[static_cast<size_t>(i)]->position() - TrackData::allTrack[static_cast<size_t>(gc.trackID)].pos;
        float a = t->line.nearest(p);
        if (a > 0.5f * t->line.length()) a -= t->line.length();
        s[static_cast<size_t>(i)] = a;
    }
    return s;
}

void expectGridRanks(const GameController& gc, const char* when) {
    const auto s = arcPositions(gc);
    for (int i = 0; i < GameController::SLOT_COUNT; ++i)
        for (int j = 0; j < GameController::SLOT_COUNT; ++j)
            if (s[static_cast<size_t>(i)] > s[static_cast<size_t>(j)] + 0.5f) {
                EXPECT_LT(gc.rank[static_cast<size_t>(i)], gc.rank[static_cast<size_t>(j)])
                    << "track " << gc.trackID << " " << when << ": slot " << i << " is " << s[static_cast<size_t>(i)] - s[static_cast<size_t>(j)]
                    << " m ahead of slot " << j;
            }
}

TEST_F(RaceOnce, RanksOnTheRealGridFromTheFirstFrameAndAfterARestart) {
    for (int track = 0; track < TrackCatalog::TRACK_COUNT; ++track) {
        RaceSetup s;
        s.track = track;
        RaceSession race(s);
        race.engine->runFrames(1);
        GameController* gc = race.gc();
        ASSERT_NE(gc, nullptr);
        expectGridRanks(*gc, "first frame");
        EXPECT_GE(gc->rank[static_cast<size_t>(gc->playerLoadID)], 4) << "track " << track << ": the player starts in the second row";
        race.runSeconds(8.f);
        ASSERT_TRUE(gc->startRace);
        gc->reset();
        race.engine->runFrames(1);
        expectGridRanks(*gc, "after a restart");
    }
}

} // namespace
