#pragma once
// Spins a coin about the vertical axis so it catches the eye from far off.
#include "engine/core/Component.h"

class VRCoinRotate : public eng::Component {
public:
    float rotateSpeed = 200.f;  // degrees per second
    void update() override;
};

// Turns the sky slowly, a degree per second.
class VRSkyRotate : public eng::Component {
public:
    void update() override;
};
