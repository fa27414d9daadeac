#pragma once
// The showroom turntable. While the garage is open it turns the bike: on a desktop at a steady
// 50 degrees per second, on a touch screen by the player's swipes, each spin slowing down by
// itself. A slower swipe never brakes a faster spin.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Transform;
}

class MotoShowPlatform : public eng::Component {
public:
    static constexpr float DESKTOP_SPEED = 50.f;  // degrees per second without a touch screen

    eng::Transform* thisTransform = nullptr;
    float rotateSpeed = 0.f;        // degrees per second
    eng::Vec2 deltaMove{0.f};       // the first finger's last movement, pixels
    float speedKWithTouch = 0.6f;   // degrees per second per pixel of movement per frame
    float speedReduceSpeed = 2.5f;  // the spin's slow-down rate, per second
    // Touch steering (the Android way); off, the turntable turns at DESKTOP_SPEED.
    bool touchControl = false;

    // One swipe: a faster swipe replaces the spin, a slower one leaves it.
    void applySwipe(float movementX);
    // Turns by the spin for `dt` seconds and lets the spin decay.
    void spin(float dt);

    void awake() override;
    void start() override;
    void update() override;
};
