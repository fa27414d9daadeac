#include "game/race/CameraProps.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void CameraLookTarget::start() {
    myTransform = &transform();
    place();
}

void CameraLookTarget::update() {
    // Only the race camera reads it, and that moves only when something draws.
    if (object().engine().systemInfo().graphicsDeviceAvailable) place();
}

void CameraLookTarget::place() {
    if (!myTransform) myTransform = &transform();
    eng::Transform* p = myTransform->parent();
    if (p) myTransform->setPosition(p->position() + eng::math::UP * cameraLookHeight);
}

void CameraLayerCullDistance::start() {
    if (auto* cam = object().getComponent<eng::Camera>()) cam->layerCullDistances = layerCullDis;
}
