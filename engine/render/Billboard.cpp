#include "engine/render/Billboard.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace eng {

void Billboard::lateUpdate() {
    Camera* cam = camera ? camera : Camera::main();
    if (cam) face(*cam);
}

void Billboard::face(const Camera& cam) {
    Transform& t = transform();
    // The quad's front (-Z) looks at the camera, so its +Z points along the camera's view.
    Vec3 dir = cam.transform().forward();
    if (uprightOnly) {
        dir.y = 0.f;
        if (glm::dot(dir, dir) < 1e-8f) return;
        t.setRotation(math::lookRotation(math::normalizeSafe(dir), math::UP));
        return;
    }
    t.setRotation(math::lookRotation(dir, cam.transform().up()));
}

} // namespace eng
