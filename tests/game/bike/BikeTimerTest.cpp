// The development timer read from the keyboard: W times 0-100 km/h, S (or space) 100-0 km/h.
#include "BikeFixture.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/bike/MotorController.h"
#include "game/bike/TempCountTime.h"

TEST_F(BikeFixture, TempCountTimeTimesBothRunsFromTheKeyboard) {
    // Key state is static, shared by every test in the process, so it is cleared here and again at
    // the end.
    eng::Input::reset();
    auto input = std::make_unique<eng::InputSystem>(*engine);
    eng::LogCapture log;
    TestBike b = addBike(9, false);
    b.object->setName("playerMoto");
    b.ctrl->applyAttributes(150.f, 320.f, 600.f);
    auto* timer = engine->createObject("timer")->addComponent<TempCountTime>();
    steps(20);
    // init() comes after the bike is added and named, because it must end with timer->moto set to
    // this controller.
    timer->init();
    ASSERT_EQ(timer->moto, b.ctrl);

    eng::Input::injectKey(eng::Key::W, true);
    host.speedValue = 1.f;  // the race screen's throttle follows the same key
    // A negative accelerationTime means no result yet; the loop stops at the first result, or
    // after 800 steps so a failed run cannot hang.
    for (int i = 0; i < 800 && timer->accelerationTime < 0.f; ++i) steps(1);
    eng::Input::injectKey(eng::Key::W, false);
    EXPECT_NEAR(timer->accelerationTime, 3.f, 0.3f);
    EXPECT_TRUE(log.contains("0--100km/h Time: "));

    // Braking starts from whatever speed the first run left, so the two runs cannot be swapped.
    eng::Input::injectKey(eng::Key::S, true);
    host.speedValue = -1.f;
    for (int i = 0; i < 800 && timer->brakeDistance < 0.f; ++i) steps(1);
    EXPECT_NEAR(timer->brakeDistance, 30.f, 3.f);
    EXPECT_TRUE(log.contains("100--0km/h Time: 00"));
    EXPECT_TRUE(log.contains("100--0km/h distance: "));
    eng::Input::injectKey(eng::Key::S, false);
    // The engine refers to the system by raw pointer, so it is removed there before the unique_ptr
    // frees it.
    engine->removeSystem(input.get());
    input.reset();
    eng::Input::reset();
}
