#include "game/bike/BikeMeasure.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/bike/BikeModels.h"
#include "game/bike/BikeRaceHost.h"
#include "game/bike/MotorController.h"
#include "game/bike/TempCountTime.h"
#include "game/bike/TestLoop.h"
#include "game/gamedata/MotoData.h"

#include <memory>

namespace {
// A bike that has not reached 100 km/h (or stopped) in 30 s never will.
constexpr int MEASURE_LIMIT = 30 * eng::PHYSICS_RATE;

// Only the throttle of the race screen: open, then fully back.
class MeasureHost : public BikeRaceHost {
public:
    float throttle = 0.f;
    float speedRatio() const override { return throttle; }
};
} // namespace

BikeMeasure::Figures BikeMeasure::measure(int model, float topSpeed, float motoTorque, float brakeTorque) {
    // One physics step a frame, so that frame counts below are step counts.
    auto clock = std::make_shared<eng::ManualClock>(eng::PHYSICS_STEP);
    eng::Engine engine(eng::EngineConfig{clock, eng::PHYSICS_STEP});
    TestLoop::build(engine);
    MeasureHost host;
    BikeRaceHost* previous = BikeRaceHost::instance;
    BikeRaceHost::instance = &host;
    Figures f;
    if (eng::Object* o = BikeModels::build(model)) {
        o->setName("playerMoto");
        o->transform().setPositionAndRotation(TestLoop::startPosition(0) - eng::Vec3(0, 0, 10.f),
                                              TestLoop::startRotation());
        auto* mc = o->getComponent<MotorController>();
        mc->isAI = false;
        mc->initWithWayPoints(TestLoop::WAYPOINTS);
        mc->applyAttributes(topSpeed, motoTorque, brakeTorque);
        auto* timer = engine.createObject("timer")->addComponent<TempCountTime>();
        timer->useKeyboard = false;
        engine.runFrames(eng::PHYSICS_RATE / 2);  // half a second to settle on the suspension
        timer->init();
        timer->accelHeld = true;
        host.throttle = 1.f;
        engine.runUntil([&] { return timer->accelerationTime > 0.f; }, MEASURE_LIMIT);
        timer->accelHeld = false;
        host.throttle = -1.f;
        timer->brakeHeld = true;
        engine.runUntil([&] { return timer->brakeDistance > 0.f; }, MEASURE_LIMIT);
        f = {timer->accelerationTime, timer->brakeDistance};
    }
    BikeRaceHost::instance = previous;
    return f;
}

BikeMeasure::Figures BikeMeasure::measureTableBike(int motoID, int level) {
    return measure(motoID, MotoData::getCurrentMotoValue(motoID, 0, level), MotoData::getCurrentMotoValue(motoID, 2, level),
                   MotoData::getCurrentMotoValue(motoID, 4, level));
}
