#pragma once
// A headless engine on a manual clock with the flat test loop and bikes on it.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/bike/BikeRaceHost.h"
#include "game/bike/TestLoop.h"

#include <gtest/gtest.h>

#include <memory>

class MotorController;
class MotoManager;
class AIControl;

struct TestBike {
    eng::Object* object = nullptr;
    MotorController* ctrl = nullptr;
    MotoManager* manager = nullptr;
    AIControl* ai = nullptr;
};

// Race host for tests: the race runs; input values and calls are recorded.
class TestRaceHost : public BikeRaceHost {
public:
    bool running = true, complete = false;
    float direction = 0.f, speedValue = 0.f;
    bool brakeValue = false, reduceSpeed = false;
    int lapsShown = 0, stateComplete = 0, disabledControls = 0, enabledControls = 0;
    std::vector<AudioType> played;
    bool startRace() const override { return running; }
    bool hasComplete() const override { return complete; }
    float directionRatio() const override { return direction; }
    float speedRatio() const override { return speedValue; }
    bool isBrake() const override { return brakeValue; }
    bool isReduceSpeed() const override { return reduceSpeed; }
    void showLaps() override { ++lapsShown; }
    void setStateComplete() override { ++stateComplete; }
    void disableControl() override { ++disabledControls; }
    void enableControl() override { ++enabledControls; }
    void play(AudioType t) override { played.push_back(t); }
};

class BikeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A bike of model `model` (0-9) at grid slot `slot`, set up on the test loop.
    TestBike addBike(int model, bool ai, int slot = 0, bool initNow = true);
    void place(TestBike& b, eng::Vec3 pos, eng::Quat rot);
    // Runs physics steps (frames of one step each).
    void steps(int n);
    void seconds(float s) { steps(static_cast<int>(s / eng::PHYSICS_STEP + 0.5f)); }

    std::shared_ptr<eng::ManualClock> clock;
    std::unique_ptr<eng::Engine> engine;
    TestLoop loop;
    TestRaceHost host;
};
