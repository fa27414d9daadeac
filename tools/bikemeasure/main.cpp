// Measures every bike at every upgrade level on the flat test loop: 0->100 km/h time with the
// throttle open and 100->0 km/h distance with the brake (throttle fully back), next to the bike
// table's figures. Prints one CSV line per bike and level.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/bike/BikeModels.h"
#include "game/bike/BikeRaceHost.h"
#include "game/bike/MotorController.h"
#include "game/bike/TempCountTime.h"
#include "game/bike/TestLoop.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/MotoData.h"

#include <cstdio>
#include <memory>

namespace {
class MeasureHost : public BikeRaceHost {
public:
    float throttle = 0.f;
    float speedRatio() const override { return throttle; }
};
} // namespace

int main() {
    eng::Log::setStderrEnabled(false);
    if (!MotoData::init()) {
        std::fprintf(stderr, "bikemeasure: the bike table gameData/motoData is missing\n");
        return 1;
    }
    GlobalData::isGoodDevice = true;
    std::printf("bike,level,tableAccelerationTime,measuredAccelerationTime,tableBrakingDistance,measuredBrakingDistance\n");
    for (int bike = 0; bike < BikeModels::COUNT; ++bike) {
        for (int level = 1; level <= 6; ++level) {
            auto clock = std::make_shared<eng::ManualClock>(0.01);
            eng::Engine engine(eng::EngineConfig{clock, 0.01f});
            TestLoop::build(engine);
            MeasureHost host;
            BikeRaceHost::instance = &host;
            eng::Object* o = BikeModels::build(bike);
            o->setName("playerMoto");
            o->transform().setPositionAndRotation(TestLoop::startPosition(0) - eng::Vec3(0, 0, 10.f), TestLoop::startRotation());
            auto* mc = o->getComponent<MotorController>();
            mc->isAI = false;
            mc->initWithWayPoints(TestLoop::WAYPOINTS);
            mc->applyAttributes(MotoData::getCurrentMotoValue(bike, 0, level), MotoData::getCurrentMotoValue(bike, 2, level),
                                MotoData::getCurrentMotoValue(bike, 4, level));
            auto* timer = engine.createObject("timer")->addComponent<TempCountTime>();
            engine.runFrames(50);  // settle on the suspension
            timer->init();
            timer->accelHeld = true;
            host.throttle = 1.f;
            engine.runUntil([&] { return timer->accelerationTime > 0.f; }, 3000);
            timer->accelHeld = false;
            host.throttle = -1.f;
            timer->brakeHeld = true;
            engine.runUntil([&] { return timer->brakeDistance > 0.f; }, 3000);
            std::printf("moto%d,%d,%.2f,%.2f,%.1f,%.1f\n", bike + 1, level, MotoData::getCurrentMotoValue(bike, 1, level),
                        timer->accelerationTime, MotoData::getCurrentMotoValue(bike, 3, level), timer->brakeDistance);
            BikeRaceHost::instance = nullptr;
        }
    }
    return 0;
}
