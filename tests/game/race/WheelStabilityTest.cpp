// The wheels stay stable at the game's physics step through a whole race on every track: on flat
// road no suspension sits on its stop (a step too long for the 7000 N/m spring bottoms it out) and
// no wheel on the ground spins much faster than the road passes under it (a step too long for
// the drive torque on the wheel's small inertia makes the spin run away).
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/storage/KeyValueStore.h"
#include "game/bike/MotorController.h"
#include "game/frontend/Loading.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/LevelData.h"
#include "game/gamedata/MotoData.h"
#include "game/race/GameController.h"
#include "game/raceui/RaceScenes.h"
#include "game/tracks/TrackCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

// Road within 5 degrees of level counts as flat: kerbs, crests and dips are left out.
const float FLAT_ROAD = std::cos(5.f * 3.14159265f / 180.f);
// Hard braking loads the front wheel past what the short suspension carries, and a bike put back
// on the road lands on it: a wheel is judged once its bike has ridden a second without either.
constexpr double SETTLE_SECONDS = 1.0;
constexpr float RIDING_SPEED = 5.f;  // m/s
// A tyre pulling hard slips: its rim runs up to a fifth ahead of the road (a computer rider's
// brake held against the open throttle spins it further, so braking is left out as above). A
// spin that runs away heads for hundreds of metres per second.
constexpr float SPIN_RATIO = 1.5f, SPIN_MARGIN = 5.f;  // rim speed ≤ ratio × bike speed + margin
// The short, soft suspension does reach its stop in steady riding now and then (under 1 % of the
// time on any track); a step too long for the spring would keep it there.
constexpr double SETTLED_BOTTOMED_SHARE = 0.02;

// Reads every riding bike's wheels at each physics step (before the world steps, so it sees what
// the last step left).
class WheelProbe : public eng::Component {
public:
    long long wheelSteps = 0, flatSteps = 0, bottomedOnFlat = 0;
    long long settledSteps = 0, bottomedSettled = 0, spinRunaways = 0;
    float worstSpinRatio = 0.f;  // rim speed over bike speed, steady riding

    void fixedUpdate() override {
        GameController* gc = GameController::instance;
        if (!gc || !gc->startRace) return;
        const double now = eng::Time::time();
        for (size_t i = 0; i < gc->motoCtrl.size(); ++i) {
            MotorController* mc = gc->motoCtrl[i];
            if (!mc || !mc->wheelsBuilt() || !mc->rigidBody()) continue;
            bool grounded = true;
            for (const MotorController::WheelData& w : mc->wheelData()) grounded = grounded && w.wheelCol && w.wheelCol->isGrounded();
            if (mc->isCrash || mc->brake || !grounded) _unsettledAt[i] = now;
            if (mc->isCrash) continue;
            const float bodySpeed = glm::length(mc->rigidBody()->velocity());
            const bool settled = now - _unsettledAt[i] >= SETTLE_SECONDS && bodySpeed > RIDING_SPEED;
            for (const MotorController::WheelData& w : mc->wheelData()) {
                const eng::WheelCollider* wc = w.wheelCol;
                if (!wc || !wc->isGrounded()) continue;
                ++wheelSteps;
                eng::WheelHit hit;
                wc->getGroundHit(hit);
                const float travel = wc->suspensionDistance;
                const bool bottomed = wc->compression() >= travel - 1e-4f;
                if (hit.normal.y >= FLAT_ROAD) {
                    ++flatSteps;
                    bottomedOnFlat += bottomed;
                    if (settled) {
                        ++settledSteps;
                        bottomedSettled += bottomed;
                    }
                }
                if (!settled) continue;
                const float rim = std::fabs(wc->angularVelocity()) * wc->radius;
                worstSpinRatio = std::max(worstSpinRatio, rim / bodySpeed);
                if (rim > SPIN_RATIO * bodySpeed + SPIN_MARGIN) ++spinRunaways;
            }
        }
    }

private:
    std::array<double, GameController::SLOT_COUNT> _unsettledAt{};
};

class WheelStability : public ::testing::TestWithParam<int> {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        eng::Log::setStderrEnabled(false);
        dir = std::filesystem::temp_directory_path() / ("veldrane_wheel_stability_" + std::to_string(GetParam()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
    }
    void TearDown() override {
        GameController::quickRaceLevel = LevelStruct{};
        eng::KeyValueStore::shared().close();
        std::filesystem::remove_all(dir);
        eng::Log::setStderrEnabled(true);
    }
};

TEST_P(WheelStability, NoBottomingOutAndNoSpinRunawayInARace) {
    eng::Random::seed(7);
    eng::Engine engine(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    engine.time().setMaximumDeltaTime(0.1f);
    registerRaceScenes(engine, RaceSceneOptions{true});
    MotoData::init();
    GameData::init();
    GlobalData::init();
    GlobalData::isGoodDevice = false;
    GlobalData::currentTrackID = GetParam();
    GlobalData::currentPlayerMotoID = 9;  // the fastest bike: the most torque and the highest speeds
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
    GlobalData::laps = 1;
    GlobalData::currentRaceType = static_cast<int>(RaceType::QuickRace);
    GlobalData::gameState = static_cast<int>(GameState::QuickStart);
    GameController::debugMode = false;
    LevelStruct level;
    level.levelID = 40;
    level.difficulty = 3;
    GameController::quickRaceLevel = level;
    Loading::progress = Loading::HandoffProgress;
    Loading::hasGet100 = false;
    engine.loadScene("Racing");
    engine.frame();
    WheelProbe* probe = engine.createObject("wheelProbe")->addComponent<WheelProbe>();

    const bool ended = engine.runUntil([] { return GameController::instance && GameController::instance->hasComplete; },
                                       60 * 60 * 6);
    ASSERT_TRUE(ended) << "track " << GetParam() << ": the race never ended";
    ASSERT_GT(probe->settledSteps, 1000) << "the probe saw too little steady riding on flat road to judge";
    EXPECT_LT(probe->bottomedSettled, SETTLED_BOTTOMED_SHARE * probe->settledSteps)
        << "track " << GetParam() << ": suspension on its stop in steady riding";
    EXPECT_EQ(probe->spinRunaways, 0) << "track " << GetParam() << ": rim speed up to " << probe->worstSpinRatio
                                      << " times the bike's";
    std::printf("track %d at %d Hz: %lld wheel-steps, %lld on flat road (%.2f%% at full compression), %lld in "
                "steady riding (%lld at full compression); rim speed at most %.2f times the bike's\n",
                GetParam(), eng::PHYSICS_RATE, probe->wheelSteps, probe->flatSteps,
                probe->flatSteps ? 100.0 * probe->bottomedOnFlat / probe->flatSteps : 0.0, probe->settledSteps,
                probe->bottomedSettled, probe->worstSpinRatio);
}

INSTANTIATE_TEST_SUITE_P(Tracks, WheelStability, ::testing::Range(0, TrackCatalog::TRACK_COUNT));

} // namespace
