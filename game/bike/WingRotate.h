#pragma once
// A part that spins about one of its own axes (fan blades, a spinning brake disc cover).
#include "engine/core/Component.h"

class WingRotate : public eng::Component {
public:
    enum class RotateAxis { x = 0, y = 1, z = 2 };
    float rotateSpeed = 360.f;   // degrees per second
    RotateAxis currentAxis = RotateAxis::x;
    void update() override;
};
