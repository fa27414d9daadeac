#pragma once
// A part that keeps pointing along the line from another part to itself (the rear swing arm
// following the rear wheel's axle as the suspension moves).
#include "engine/core/Component.h"

namespace eng { class Transform; }

class RearFollowWheel : public eng::Component {
public:
    eng::Transform* target = nullptr;
    void update() override;
};
