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
// Only the throttle of the race screen: open, then fully back.
class MeasureHost : public BikeRaceHost {
public:
    float throttle = 0.f;
    float speedRatio() const override { return throttle; }
};
} // namespace

BikeMeasure::Figures BikeMeasure::measure(int model, float topSpeed, float motoTorque, float brakeTorque) {
    auto clock = std::make_shared<eng::ManualClock>(0.01);
    eng::Engine engine(eng::EngineConfig{clock, 0.01f});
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
        engine.runFrames(50);  // settle on the suspension
        timer->init();
        timer->accelHeld = true;
        host.throttle = 1.f;
        engine.runUntil([&] { return timer->accelerationTime > 0.f; }, 3000);
        timer->accelHeld = false;
        host.throttle = -1.f;
        timer->brakeHeld = true;
        engine.runUntil([&] { return timer->brakeDistance > 0.f; }, 3000);
        f = {timer->accelerationTime, timer->brakeDistance};
    }
    BikeRaceHost::instance = previous;
    return f;
}

BikeMeasure::Figures BikeMeasure::measureTableBike(int motoID, int level) {
    return measure(motoID, MotoData::getCurrentMotoValue(motoID, 0, level), MotoData::getCurrentMotoValue(motoID, 2, level),
                   MotoData::getCurrentMotoValue(motoID, 4, level));
}
