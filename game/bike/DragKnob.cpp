/*
 * Turns touches into a knob position and a joystick reading. A press fixes a drag plane through
 * the touched point, each drag intersects the touch ray with that plane and clamps the knob, and a
 * release starts a routine that eases it home. The reading follows the knob during the return as
 * well, so it fades out instead of dropping at once.
 */
#include "game/bike/DragKnob.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

void DragKnob::start() { posDivision = ClampRadius != 0.f ? 1.f / ClampRadius : 0.f; }

bool DragKnob::accepts() const { return target && enabled() && object().activeInHierarchy(); }

void DragKnob::OnPress(bool pressed) {
    if (!accepts()) return;
    mPressed = pressed;
    if (pressed) {
        // The finger takes over at once; a running return keeps pulling until it settles.
        mLastPos = pressHitPoint;
        _planePoint = pressHitPoint;
        // The plane is set only here, so a whole drag is measured against the panel as it stood at
        // the press.
        _planeNormal = eng::math::normalizeSafe(panelRotation * eng::Vec3(0, 0, -1));
        placeAtTouch();
    } else {
        // Called before the new spring starts, so an override can still read the joystick values
        // left by the drag.
        onReleased();
        // A return from an earlier release may still be running; stopping it leaves a single
        // routine moving the knob.
        if (_spring) stopRoutine(_spring);
        _returning = true;
        _spring = startRoutine(springBack());
    }
}

void DragKnob::OnDrag(eng::Vec2 /*delta*/) {
    if (!accepts() || !mPressed) return;
    placeAtTouch();
}

void DragKnob::placeAtTouch() {
    if (!touchRay) return;
    const Ray ray = touchRay();
    const float denom = glm::dot(ray.direction, _planeNormal);
    if (std::fabs(denom) < 1e-6f) return;  // parallel to the drag plane
    const float t = glm::dot(_planePoint - ray.origin, _planeNormal) / denom;
    if (t < 0.f) return;  // the plane lies behind the camera
    const eng::Vec3 p = ray.origin + ray.direction * t;
    mLastPos = p;
    eng::Vec3 world = target->position();
    if (currentAxis == AxisType::OnlyX) world.x = p.x;
    else if (currentAxis == AxisType::OnlyY) world.y = p.y;
    else world = p;
    target->setPosition(world);
    clampAndOutput();
}

void DragKnob::clampAndOutput() {
    eng::Vec3 local = target->localPosition();
    const float len = glm::length(local);
    const float r = ClampRadius;
    if (len > r && len > 0.f) {
        // Scaling both axes keeps the direction: with radius 100, a knob at (120, 160) has length
        // 200, so s is 0.5, the knob lands on (60, 80) and the output is (0.6, 0.8).
        const float s = r / len;
        if (currentAxis == AxisType::OnlyX) local.x *= s;
        else if (currentAxis == AxisType::OnlyY) local.y *= s;
        else {
            local.x *= s;
            local.y *= s;
        }
    }
    local.z = 0.f;
    target->setLocalPosition(local);
    const float inv = r != 0.f ? 1.f / r : 0.f;
    joyStickPosX = currentAxis == AxisType::OnlyY ? 0.f : local.x * inv;
    joyStickPosY = currentAxis == AxisType::OnlyX ? 0.f : local.y * inv;
}

void DragKnob::resetPos() {
    joyStickPosX = 0.f;
    if (target) target->setLocalPosition(eng::Vec3(0.f));
}

eng::Routine DragKnob::springBack() {
    // Set once, from the first release away from home: a knob let go 100 units out gives 0.1, and
    // later returns reuse that value.
    if (mThreshold == 0.f) mThreshold = 0.001f * glm::length(target->localPosition() - targetPosition);
    const float inv = ClampRadius != 0.f ? 1.f / ClampRadius : 0.f;
    while (true) {
        if (!target) break;
        // Critically damped easing: most of the way home within a fraction of a second.
        const float k = 1.f - std::exp(-strength * eng::Time::deltaTime());
        // With strength 10 and a 0.1 s frame, k is about 0.63. The exponential keeps the pace the
        // same at any frame rate, but the knob only approaches home, so the threshold below ends
        // the return with a snap.
        eng::Vec3 local = glm::mix(target->localPosition(), targetPosition, k);
        target->setLocalPosition(local);
        joyStickPosX = currentAxis == AxisType::OnlyY ? 0.f : local.x * inv;
        joyStickPosY = currentAxis == AxisType::OnlyX ? 0.f : local.y * inv;
        if (glm::length(local - targetPosition) <= mThreshold) {
            target->setLocalPosition(targetPosition);
            joyStickPosX = joyStickPosY = 0.f;
            break;
        }
        co_await eng::WaitFrame{};
    }
    _returning = false;
    _spring = {};
}
