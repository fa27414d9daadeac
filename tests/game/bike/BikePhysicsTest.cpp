// The controller on the flat test loop: gearbox, reverse, caps, lean, track position, sand.
#include "BikeFixture.h"

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/AIControl.h"
#include "game/bike/BikeEffects.h"
#include "game/bike/BikeEngineAudio.h"
#include "game/bike/BikeEngineSound.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/bike/BrakeMark.h"
#include "game/bike/FXManager.h"
#include "game/bike/MotorController.h"
#include "game/gamedata/GlobalData.h"

namespace m = eng::math;

// Full throttle takes the bike from first to fourth gear, then a closed throttle brings it back
// down. Both halves note the engine time at each gear change and check the gaps between
// neighbours.
TEST_F(BikeFixture, GearboxShiftsUpWithOneSecondBetweenShiftsAndDownAfterAThrottleCut) {
    TestBike b = addBike(4, false);
    b.ctrl->applyAttributes(200.f, 300.f, 500.f);
    host.speedValue = 1.f;
    std::vector<std::pair<int, double>> shifts;
    int gear = b.ctrl->currentGear;
    // The step limit turns a gearbox that never shifts into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 1500 && b.ctrl->currentGear < 4; ++i) {
        steps(1);
        if (b.ctrl->currentGear != gear) {
            gear = b.ctrl->currentGear;
            shifts.push_back({gear, engine->time().time()});
        }
    }
    ASSERT_EQ(shifts.size(), 3u) << "1 -> 2 -> 3 -> 4";
    // The bike starts in first gear, so shift number i, counted from 0, must land in gear i + 2.
    for (size_t i = 0; i < shifts.size(); ++i) EXPECT_EQ(shifts[i].first, static_cast<int>(i) + 2);
    // Slightly under a second, which leaves room for rounding in the summed step times.
    for (size_t i = 1; i < shifts.size(); ++i) EXPECT_GE(shifts[i].second - shifts[i - 1].second, 0.99);

    // Off the throttle the engine speed falls under the down-shift speed: down one gear at a
    // time, at least 0.1 s apart.
    host.speedValue = 0.f;
    std::vector<double> downs;
    for (int i = 0; i < 3000 && b.ctrl->currentGear > 1; ++i) {
        steps(1);
        if (b.ctrl->currentGear != gear) {
            // Checked against the gear of the step before, so a jump over a gear fails here. For
            // the first change that is still the 4 left by the climb above.
            EXPECT_EQ(b.ctrl->currentGear, gear - 1);
            gear = b.ctrl->currentGear;
            downs.push_back(engine->time().time());
        }
    }
    ASSERT_FALSE(downs.empty());
    EXPECT_EQ(b.ctrl->currentGear, 1);
    for (size_t i = 1; i < downs.size(); ++i) EXPECT_GE(downs[i] - downs[i - 1], 0.099);
}

TEST_F(BikeFixture, BrakeHeldAtAStandstillSelectsReverseAndTheBikeRidesBackwards) {
    TestBike b = addBike(0, false);
    b.ctrl->applyAttributes(150.f, 250.f, 500.f);
    // Lets the bike settle on its wheels before the button is pressed.
    steps(50);
    host.reduceSpeed = true;   // the brake button: throttle negative, brake forced in a forward gear
    host.speedValue = -1.f;
    steps(30);
    // Gear 0 is reverse.
    EXPECT_EQ(b.ctrl->currentGear, 0);
    // Taken after reverse is in, so movement before that does not count towards the distance.
    const float z0 = b.object->transform().position().z;
    seconds(3.f);
    EXPECT_LT(b.object->transform().position().z, z0 - 1.f) << "rides backwards";
    // The speed carries no sign: it is positive here although the bike moves towards -Z.
    EXPECT_GT(b.ctrl->speed, 2.f);
    EXPECT_LT(b.ctrl->speed, 50.f);
}

TEST_F(BikeFixture, SpeedNeverPassesTheTopSpeedAndHardLeanLowersTheCap) {
    TestBike b = addBike(9, false);
    // The first value is the top speed in km/h. At 90 the bike reaches it well within the 800
    // steps.
    b.ctrl->applyAttributes(90.f, 340.f, 500.f);
    host.speedValue = 1.f;
    float top = 0.f;
    for (int i = 0; i < 800; ++i) {
        steps(1);
        // Read from the body and turned from m/s into km/h. The controller's own speed would not
        // reveal an overshoot, because the loop requires it to stay at or under 90 in any case.
        top = std::max(top, glm::length(b.ctrl->rigidBody()->velocity()) * 3.6f);
        ASSERT_LE(b.ctrl->speed, 90.f);
    }
    EXPECT_NEAR(b.ctrl->speed, 90.f, 0.5f);
    EXPECT_LE(top, 91.f) << "the governor holds the ground speed at the cap";

    struct Case { float roll; float cap; };
    // Roll is given in the 0 to 360 range, so 340 is a lean of 20 degrees to the other side. At 20
    // degrees the cap is 90 * 0.8 = 72; at 5 degrees either way it stays at 90.
    for (Case c : {Case{20.f, 72.f}, Case{340.f, 72.f}, Case{5.f, 90.f}, Case{355.f, 90.f}}) {
        // Pitch and heading are read back and written again unchanged, so the roll alone differs
        // between cases.
        const eng::Vec3 e = m::eulerAngles(b.ctrl->rigidBody()->rotation());
        b.ctrl->rigidBody()->setRotation(m::euler(e.x, e.y, c.roll));
        steps(1);
        EXPECT_NEAR(b.ctrl->currentMaxSpeed, c.cap, 0.01f) << c.roll;
    }

}

TEST_F(BikeFixture, TheBikeLeansIntoTheSteering) {
    TestBike b = addBike(2, false);
    b.ctrl->applyAttributes(150.f, 250.f, 500.f);
    host.speedValue = 1.f;
    // The bike needs speed before it is steered, or there would be no bend to lean into.
    seconds(3.f);
    host.direction = -1.f;
    seconds(1.f);
    // The signed difference from 0 turns a roll such as 350 into -10, so left and right can be
    // told apart by sign.
    const float left = m::deltaAngle(0.f, m::eulerAngles(b.object->transform().rotation()).z);
    EXPECT_GT(left, 0.2f) << "steering left leans to the left (positive roll)";
    host.direction = 1.f;
    // The bike first has to come up out of the left lean before it can lean right, so it gets two
    // seconds.
    seconds(2.f);
    const float right = m::deltaAngle(0.f, m::eulerAngles(b.object->transform().rotation()).z);
    EXPECT_LT(right, -0.2f);
    EXPECT_GT(std::fabs(b.ctrl->wheelData()[0].wheelCol->steerAngle), 0.f);
}

// The rider's lean is eased per second and the tyres' roll is not left to build up, so a bike
// in a bend leans into it, without wobbling out of it, at any step length.
TEST_F(BikeFixture, TheLeanIntoABendIsTheSameAtAnyStepLength) {
    float leanAt100 = 0.f;
    // 100 must stay first, because its lean is the reference that the other two rates are compared
    // with.
    for (int rate : {100, 60, 50}) {
        const float dt = 1.f / static_cast<float>(rate);
        // Dropped first, so that two engines never exist side by side: make_unique below would
        // otherwise build the new one while the old one still lived.
        engine.reset();
        clock = std::make_shared<eng::ManualClock>(dt);
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{clock, dt});
        // The old track went with its engine, so it is built anew in this one.
        loop = TestLoop::build(*engine);
        TestBike b = addBike(2, false);
        b.ctrl->applyAttributes(150.f, 250.f, 500.f);
        host.speedValue = 1.f;
        // The pass before left the steering at full left.
        host.direction = 0.f;
        // Frames are counted from the rate under test. The seconds() helper divides by the fixed
        // physics step and would ride for a different time at the other rates.
        engine->runFrames(3 * rate);
        host.direction = -1.f;
        float least = 1e9f;
        for (int i = 0; i < rate; ++i) {
            engine->runFrames(1);
            const float roll = m::deltaAngle(0.f, m::eulerAngles(b.object->transform().rotation()).z);
            // The first quarter of the second is left for the bike to tip in, at 50 Hz the first
            // 12 frames. After that even the smallest roll must point into the bend, which a
            // wobble would break.
            if (i >= rate / 4) least = std::min(least, roll);
        }
        const float lean = m::deltaAngle(0.f, m::eulerAngles(b.object->transform().rotation()).z);
        EXPECT_GT(least, 0.05f) << rate << " Hz: the bike leans out of the bend";
        EXPECT_LE(lean, b.ctrl->maxRotationAngle) << rate << " Hz";
        if (rate == 100) leanAt100 = lean;
        else EXPECT_NEAR(lean, leanAt100, 0.1f) << rate << " Hz against 100 Hz";
    }
}

TEST_F(BikeFixture, CursorsAdvanceSeveralInOneFrameAndRetreatBackwards) {
    TestBike b = addBike(0, false);
    // Gives the controller a cursor before its value is taken as the starting point.
    steps(2);
    const int c0 = b.ctrl->currentTargetCursor;
    const float p0 = b.ctrl->hasPassedPoint;
    // 25 m further on within one frame (waypoints lie 10 m apart): two more waypoints.
    place(b, b.object->transform().position() + eng::Vec3(0, 0, 25.f), TestLoop::startRotation());
    steps(1);
    // The passed-point count has to move by the same two as the cursor, since skipping a waypoint
    // in one of them would let the two drift apart.
    EXPECT_EQ(b.ctrl->currentTargetCursor, c0 + 2);
    EXPECT_FLOAT_EQ(b.ctrl->hasPassedPoint, p0 + 2.f);
    // Backwards in reverse gear (heading still with the track): the cursor comes back.
    b.ctrl->currentGear = 0;
    place(b, b.object->transform().position() - eng::Vec3(0, 0, 20.f), TestLoop::startRotation());
    steps(1);
    // 25 m forward and 20 m back leave the bike 5 m past its start, less than one waypoint
    // spacing, so both values must be back where they began.
    EXPECT_EQ(b.ctrl->currentTargetCursor, c0);
    EXPECT_FLOAT_EQ(b.ctrl->hasPassedPoint, p0);
}

TEST_F(BikeFixture, WrongWayFollowsTheHeadingForThePlayerOnly) {
    TestBike player = addBike(0, false, 0);
    TestBike ai = addBike(1, true, 1);
    steps(2);
    EXPECT_FALSE(player.ctrl->isWrongDirection);
    // Both bikes are turned by the same half circle, so the only difference that can decide the
    // flag is who rides.
    const eng::Quat back = m::euler(0, 180.f, 0);
    place(player, player.object->transform().position(), back);
    place(ai, ai.object->transform().position(), back);
    steps(1);
    EXPECT_TRUE(player.ctrl->isWrongDirection);
    EXPECT_FALSE(ai.ctrl->isWrongDirection);
    place(player, player.object->transform().position(), TestLoop::startRotation());
    steps(1);
    EXPECT_FALSE(player.ctrl->isWrongDirection);
}

TEST_F(BikeFixture, SandCutsTheDriveAboveThirtyOnGoodDevicesOnly) {
    for (bool good : {true, false}) {
        GlobalData::isGoodDevice = good;
        TestBike b = addBike(3, false, 0);
        b.ctrl->applyAttributes(150.f, 300.f, 500.f);
        // Start on the sand patch heading along it.
        place(b, TestLoop::sandCentre() + eng::Vec3(0, 0.34f, -12.f), TestLoop::startRotation());
        // Enters at 60 km/h, about 16.7 m/s, so the bike is over the limit of 30 from the first
        // step instead of having to accelerate on sand.
        b.ctrl->rigidBody()->setVelocity({0, 0, 60.f / 3.6f});
        host.speedValue = 1.f;
        int cut = 0, driven = 0;
        for (int i = 0; i < 60; ++i) {
            steps(1);
            // The conditional picks which counter goes up. Steps at 31 or less are left out, which
            // keeps a margin around the limit of 30 where the drive may come and go.
            if (b.ctrl->speed > 31.f) (b.ctrl->lastMotorTorque() == 0.f ? cut : driven)++;
        }
        if (good) {
            // More than half of the 60 steps must have ridden without drive.
            EXPECT_GT(cut, 30) << "good device";
        } else {
            EXPECT_EQ(cut, 0) << "low device keeps the drive";
            EXPECT_GT(driven, 30);
        }
        // Clears the patch, since the next bike is placed at the very same spot.
        engine->destroyImmediate(b.object);
        host.speedValue = 0.f;
    }
}

TEST_F(BikeFixture, MissingWaypointFilesLeaveTheBikeParked) {
    // Opened before the load, so that it catches the message.
    eng::LogCapture log;
    // Added without its set-up, so the only track name this bike is given is the one below.
    TestBike b = addBike(0, false, 0, false);
    b.ctrl->initWithWayPoints("NoSuchTrack");
    EXPECT_FALSE(b.ctrl->hasTrack());
    host.speedValue = 1.f;
    const eng::Vec3 start = b.object->transform().position();
    seconds(2.f);
    // The small allowance covers the bike settling on its springs; full throttle must not move it
    // further.
    EXPECT_LT(glm::length(b.object->transform().position() - start), 0.3f);
    EXPECT_TRUE(log.contains("AIWayPoints/MNoSuchTrack"));
}

TEST_F(BikeFixture, RestartPutsTheBikeBackAndRebuildsTheWheelsNextFrame) {
    TestBike b = addBike(0, false);
    host.speedValue = 1.f;
    seconds(3.f);
    // Makes sure there is speed for the restart to take away.
    ASSERT_GT(b.ctrl->speed, 20.f);
    b.ctrl->reset();
    // The wheels go at once, but their replacements come with a later step, so wheel data must not
    // be relied on straight after a reset.
    EXPECT_FALSE(b.ctrl->wheelsBuilt());
    EXPECT_EQ(b.ctrl->rigidBody()->velocity(), eng::Vec3(0.f));
    EXPECT_EQ(b.ctrl->currentGear, 1);
    EXPECT_EQ(b.ctrl->hasPassedPoint, 0.f);
    steps(2);
    EXPECT_TRUE(b.ctrl->wheelsBuilt());
    // Exactly two: wheels left over from before the restart would push the count higher.
    EXPECT_EQ(b.object->getComponentsInChildren<eng::WheelCollider>().size(), 2u);
}

TEST_F(BikeFixture, BrakingThePlayersBikeLaysAMarkAndRaisesDust) {
    eng::Object* fxRoot = BikeEffects::create(*engine);
    ASSERT_NE(BrakeMark::instance, nullptr);
    TestBike b = addBike(0, false);
    b.ctrl->applyAttributes(150.f, 300.f, 500.f);
    host.speedValue = 1.f;
    seconds(4.f);
    ASSERT_GT(b.ctrl->speed, 100.f) << "nothing stalls a fast bike on a flat road";
    host.speedValue = -1.f;
    host.reduceSpeed = true;  // the brake button
    bool dust = false;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        // The instance is tested before its flag is read, and the result is latched, because the
        // dust may already have ended by the last step.
        dust = dust || (FXManager::instance && FXManager::instance->isPlayingBrakeDust);
    }
    BrakeMark* mark = BrakeMark::instance;
    EXPECT_EQ(mark->currentMark, 1) << "the first mark of a race uses slot 1";
    // Over 3 sections means at least 4, and a strip of 4 has 2 * 3 = 6 triangles, which the next
    // check needs to be above 4.
    EXPECT_GT(mark->markSectionCount, 3);
    const auto& mesh = *mark->brakeMark[1]->getComponent<eng::MeshFilter>()->mesh;
    EXPECT_GT(mesh.triangleCount(), 4);
    EXPECT_NEAR(mesh.vertices.front().y, mark->groundOffset, 0.05f) << "on the road";
    EXPECT_TRUE(dust);
    engine->destroyImmediate(fxRoot);
}

TEST_F(BikeFixture, ABikeMissingAWheelIsLoggedAndStaysParked) {
    eng::LogCapture log;
    TestBike b = addBike(0, false, 0);
    b.ctrl->wheelFront = nullptr;  // before start builds the wheels
    host.speedValue = 1.f;
    const eng::Vec3 start = b.object->transform().position();
    seconds(1.f);
    EXPECT_FALSE(b.ctrl->wheelsBuilt());
    EXPECT_TRUE(log.contains("lacks a wheel or an axle part"));
    // Only Z, the riding direction on this straight, is checked; the height is left out, as no
    // wheels carry the bike.
    EXPECT_LT(std::fabs(b.object->transform().position().z - start.z), 0.5f);
}

TEST_F(BikeFixture, FixedRadiiAfterARestartGiveTheFrontTheRearRadius) {
    TestBike b = addBike(0, false);
    // Set before the first step, because that is when the wheels are built and the radii are
    // taken.
    b.ctrl->AutomaticWheelRadius = false;
    b.ctrl->wheelRadius = 0.25f;
    b.ctrl->wheelRadius1 = 0.3f;
    steps(1);
    EXPECT_FLOAT_EQ(b.ctrl->wheelData()[0].wheelCol->radius, 0.25f);
    EXPECT_FLOAT_EQ(b.ctrl->wheelData()[1].wheelCol->radius, 0.3f);
    b.ctrl->reset();
    steps(2);
    EXPECT_FLOAT_EQ(b.ctrl->wheelData()[0].wheelCol->radius, 0.3f) << "wheelRadius was left at the last wheel's";
}

TEST_F(BikeFixture, EngineSoundFollowsThrottleAndStopsInACrash) {
    BikeEngineAudio sound;
    TestBike b = addBike(0, false);
    // Puts a local sound in place of the bike's own, so the test can read pitch and volume
    // directly.
    b.ctrl->engineAudio = &sound;
    host.speedValue = 1.f;
    seconds(0.5f);
    EXPECT_TRUE(sound.isPlaying());
    const float early = sound.pitch();
    EXPECT_GE(early, MotorController::minPitch);
    seconds(0.5f);
    EXPECT_GT(sound.pitch(), early) << "pitch rises with the engine speed";
    EXPECT_LE(sound.pitch(), MotorController::maxPitch);
    EXPECT_FLOAT_EQ(sound.volume(), b.ctrl->volumn) << "volume reached 0.02 per step";
    b.ctrl->isCrash = true;
    steps(1);
    EXPECT_FALSE(sound.isPlaying());
}

TEST_F(BikeFixture, EveryBikeIsHeardThroughItsOwnEngineSource) {
    // The race is held back first, so that the engines can be heard waiting on the grid.
    host.running = false;
    TestBike ai = addBike(3, true, 0);
    TestBike player = addBike(1, false, 5);
    for (TestBike* b : {&ai, &player}) {
        auto* sound = b->object->getComponent<BikeEngineSound>();
        ASSERT_NE(sound, nullptr);
        ASSERT_EQ(b->ctrl->engineAudio, sound);
        ASSERT_NE(sound->source, nullptr);
        // Ties the source to this very bike; two bikes sharing one source would fail here.
        EXPECT_EQ(sound->source, b->object->getComponent<eng::AudioSource>());
        EXPECT_TRUE(sound->source->loop());
        EXPECT_NE(sound->source->clip(), nullptr);
    }
    eng::AudioSource* aiSource = ai.object->getComponent<BikeEngineSound>()->source;
    eng::AudioSource* playerSource = player.object->getComponent<BikeEngineSound>()->source;
    seconds(0.2f);
    EXPECT_FALSE(aiSource->isPlaying()) << "a computer rider's engine waits for the start";
    EXPECT_TRUE(playerSource->isPlaying()) << "the player's engine idles on the grid";

    host.running = true;
    ai.ai->setCanBrake();
    seconds(1.f);
    EXPECT_TRUE(aiSource->isPlaying());
    EXPECT_GT(aiSource->pitch(), MotorController::minPitch) << "the revs reach the source";
    EXPECT_FLOAT_EQ(aiSource->volume(), ai.ctrl->volumn);

    // Behind the pause menu the physics steps stop; the engines must not drone on.
    eng::Time::setTimeScale(0.f);
    // At time scale 0 a frame still runs, but no physics step does. The silence therefore has to
    // come from work done per frame.
    steps(1);
    EXPECT_FALSE(aiSource->isPlaying());
    EXPECT_FALSE(playerSource->isPlaying());
    // The time scale is static, so it is put back for the rest of the run.
    eng::Time::setTimeScale(1.f);
    steps(2);
    EXPECT_TRUE(aiSource->isPlaying()) << "the next physics step starts it again";
}
