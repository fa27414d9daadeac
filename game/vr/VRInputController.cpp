/*
 * Works out one sideways lean per frame and publishes it in the static ratioX. Sources are tried
 * in a fixed order, accelerometer, keys, stick, then mouse, and the first active one ends the
 * update. With none active the lean drops straight to 0.
 */
#include "game/vr/VRInputController.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

float VRInputController::ratioX = 0.f;
float VRInputController::directoinChangeAcc = 1.f;
float VRInputController::minDeviceAngle = 0.05f;

float VRInputController::deadZoned(float value) {
    return value > minDeviceAngle || value < -minDeviceAngle ? value : 0.f;
}

float VRInputController::keyboardStep(float current, int held, float dt) {
    if (held == 0) return 0.f;
    // At a rate of 1, holding right from 0 gives 0.5 after half a second and stops at 1 after a
    // full one.
    return std::clamp(current + static_cast<float>(held) * directoinChangeAcc * dt, -1.f, 1.f);
}

void VRInputController::update() {
    using eng::Input::getKey;
    using eng::Key;
    if (eng::Input::accelerometerIsReal()) {
        ratioX = deadZoned(eng::Input::acceleration().x);
        return;
    }
    const bool left = getKey(Key::A) || getKey(Key::LeftArrow);
    const bool right = getKey(Key::D) || getKey(Key::RightArrow);
    const int held = (right ? 1 : 0) - (left ? 1 : 0);
    if (left || right) {
        // Both keys at once pull equally both ways: the lean stays where it is.
        if (held != 0) ratioX = keyboardStep(ratioX, held, eng::Time::deltaTime());
        return;
    }
    const float stick = deadZoned(eng::Input::gamepadAxis(eng::GamepadAxis::LeftX));
    if (stick != 0.f) {
        ratioX = stick;
        return;
    }
    if (eng::Input::getMouseButton(0)) {
        const eng::SystemInfo& info = object().engine().systemInfo();
        // Half of a 1000 pixel window is 500, so a mouse x of 750 gives 0.5. The floor of 1
        // prevents a division by 0 when the width is 0.
        const float half = std::max(1.f, static_cast<float>(info.screenWidth) * 0.5f);
        ratioX = deadZoned(std::clamp((eng::Input::mousePosition().x - half) / half, -1.f, 1.f));
        return;
    }
    ratioX = 0.f;
}

// ratioX is static, so the last lean would otherwise outlive the component.
void VRInputController::onDestroy() { ratioX = 0.f; }
