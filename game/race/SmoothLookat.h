#pragma once
// Turns the race camera towards the look target above the player's bike and rolls it against
// the steering once the race runs.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng { class Transform; }

class SmoothLookat : public eng::Component {
public:
    eng::Transform* target = nullptr;
    eng::Transform* cameraChild = nullptr;
    bool smooth = true;
    float damping = 6.f;
    float maxAngleZ = 20.f;
    float rotationSpeed = 4.f;
    float wantedAngleZ = 0.f;
    eng::Vec3 cameraAngle{0.f};
    eng::Transform* myTransform = nullptr;
    eng::Quat wantedRotation{1, 0, 0, 0};
    float currentAngleZ = 0.f;

    void init();
    void reset();
    void start() override;
    void lateUpdate() override;
};
