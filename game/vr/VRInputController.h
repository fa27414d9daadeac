#pragma once
// The rider's lean: on a phone the device's sideways tilt (accelerometer x) beyond a dead zone;
// on the desktop A/D or the arrow keys ramp it, a gamepad's stick or a mouse drag (from the
// middle of the window) set it directly, each with the same dead zone.
#include "engine/core/Component.h"

class VRInputController : public eng::Component {
public:
    static float ratioX;
    static float directoinChangeAcc;
    static float minDeviceAngle;

    // One frame of the desktop's keyboard rule: held -1 (left), +1 (right) or 0.
    static float keyboardStep(float current, int held, float dt);
    // A tilt-like value with the dead zone applied (passed on unclamped beyond it).
    static float deadZoned(float value);

    void update() override;
    void onDestroy() override;
};
