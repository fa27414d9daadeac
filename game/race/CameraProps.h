#pragma once
// Small helpers of the race camera.
#include "engine/core/Component.h"

#include <array>

namespace eng { class Transform; }

// Keeps the camera's look target a fixed height above its parent bike, upright whatever the
// bike's lean.
class CameraLookTarget : public eng::Component {
public:
    float cameraLookHeight = 1.1f;
    eng::Transform* myTransform = nullptr;
    void start() override;
    void update() override;

private:
    void place();
};

// Gives its camera per-layer drawing distances (0 = the far plane).
class CameraLayerCullDistance : public eng::Component {
public:
    std::array<float, 32> layerCullDis{};
    void start() override;
};
