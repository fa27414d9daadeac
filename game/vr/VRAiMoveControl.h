#pragma once
// Moves one traffic car along its own heading at the traffic speed while the ride goes on.
#include "engine/core/Component.h"

class VRAiMoveControl : public eng::Component {
public:
    float moveSpeed = 15.f;
    void start() override;
    void update() override;
};
