/*
 * At start, hands stereoScreen to the Camera on the same object, if any.
 */
#include "engine/render/Eye.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace eng {

void Eye::start() {
    if (Camera* cam = object().getComponent<Camera>()) cam->targetTexture = stereoScreen;
}

} // namespace eng
