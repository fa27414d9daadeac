#pragma once
// Turns its object to face a camera every frame, after the cameras have moved: flat trees, glares,
// name tags. With uprightOnly it turns about the vertical axis alone, so trees stay standing.
#include "engine/core/Component.h"

namespace eng {

class Camera;

class Billboard : public Component {
public:
    Camera* camera = nullptr;   // null: the main camera
    bool uprightOnly = false;

    void lateUpdate() override;
    // Faces the given camera now.
    void face(const Camera& cam);
};

} // namespace eng
