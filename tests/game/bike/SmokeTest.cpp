/*
 * Rides one bike at full throttle for 600 steps and prints its motion and engine figures for a
 * person to read; it asserts nothing itself.
 */
#include "BikeFixture.h"

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/MotorController.h"

#include <cstdio>

TEST_F(BikeFixture, Smoke) {
    TestBike b = addBike(0, false);
    b.ctrl->applyAttributes(150.f, 250.f, 500.f);
    for (int i = 0; i < 600; ++i) {
        host.speedValue = 1.f;
        steps(1);
        // Prints twelve rows, from t=0.00 to t=5.50, each taken after its step.
        if (i % 50 == 0)
            std::printf("t=%.2f speed=%.1f gear=%d rpm=%.0f torque=%.1f pos=%.2f %.2f %.2f\n", i * 0.01, b.ctrl->speed,
                        b.ctrl->currentGear, b.ctrl->motorRPM, b.ctrl->lastMotorTorque(),
                        b.object->transform().position().x, b.object->transform().position().y,
                        b.object->transform().position().z);
    }
}
