/*
 * Gives each test a fresh world: a manual clock, an engine, the test loop, and a host published
 * through a static pointer. Tests add bikes, place them and advance time by running frames, each
 * as long as one physics step.
 */
#include "BikeFixture.h"

#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/AIControl.h"
#include "game/bike/BikeModels.h"
#include "game/bike/MotoManager.h"
#include "game/bike/MotorController.h"
#include "game/gamedata/GlobalData.h"

void BikeFixture::SetUp() {
    eng::Log::setStderrEnabled(false);
    clock = std::make_shared<eng::ManualClock>(eng::PHYSICS_STEP);
    engine = std::make_unique<eng::Engine>(eng::EngineConfig{clock, eng::PHYSICS_STEP});
    loop = TestLoop::build(*engine);
    BikeRaceHost::instance = &host;
    GlobalData::isGoodDevice = true;
}

void BikeFixture::TearDown() {
    // The static pointer is cleared first, so it no longer refers to this fixture's host while the
    // engine is torn down.
    BikeRaceHost::instance = nullptr;
    engine.reset();
    eng::Log::setStderrEnabled(true);
}

TestBike BikeFixture::addBike(int model, bool ai, int slot, bool initNow) {
    TestBike b;
    b.object = BikeModels::build(model);
    b.ctrl = b.object->getComponent<MotorController>();
    b.manager = b.object->getComponent<MotoManager>();
    b.ai = b.object->getComponent<AIControl>();
    b.ctrl->isAI = ai;
    b.ctrl->currentLoadID = slot;
    if (!ai) b.object->setLayerRecursively(eng::LayerMask::nameToLayer("PlayerMoto"));
    else b.object->setTag("AIMoto");
    b.object->transform().setPositionAndRotation(TestLoop::startPosition(slot), TestLoop::startRotation());
    if (initNow) {
        // The controller gets its waypoints before the AI is initialised.
        b.ctrl->initWithWayPoints(TestLoop::WAYPOINTS);
        if (ai) b.ai->init();
    }
    return b;
}

void BikeFixture::place(TestBike& b, eng::Vec3 pos, eng::Quat rot) {
    b.object->transform().setPositionAndRotation(pos, rot);
    // The body is moved along with the transform and loses all its motion, so callers wanting a
    // rolling start set the velocity afterwards.
    if (auto* rb = b.ctrl->rigidBody()) {
        rb->setPosition(pos);
        rb->setRotation(rot);
        rb->setVelocity(eng::Vec3(0.f));
        rb->setAngularVelocity(eng::Vec3(0.f));
    }
}

void BikeFixture::steps(int n) { engine->runFrames(n); }
