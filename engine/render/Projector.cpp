/*
 * Keeps the list of live projectors and makes the matrices and shadow art they draw with. awake
 * adds a component and onDestroy removes it, so the raw pointers returned by all() depend on both
 * calls happening. The blob material is built from a texture computed pixel by pixel on the CPU.
 */
#include "engine/render/Projector.h"

#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

namespace {
std::vector<Projector*>& registry() {
    static std::vector<Projector*> v;
    return v;
}
} // namespace

const std::vector<Projector*>& Projector::all() { return registry(); }
void Projector::awake() { registry().push_back(this); }
void Projector::onDestroy() { std::erase(registry(), this); }

Mat4 Projector::projectionMatrix() const {
    // Near stays at 0.001 or more and far at least 0.001 beyond it, because equal planes would
    // divide by zero in either matrix.
    float n = std::max(1e-3f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        float h = orthographicSize, w = h * aspectRatio;
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(fieldOfView * math::DEG2RAD, aspectRatio, n, f);
}

Mat4 Projector::viewProjectionMatrix() const {
    const Transform& t = transform();
    // Scale is fixed at 1, so a scaled parent cannot resize the projection.
    return projectionMatrix() * glm::inverse(math::trs(t.position(), t.rotation(), Vec3(1.f)));
}

TexturePtr Projector::blobShadowTexture(int size, float darkness) {
    size = std::max(4, size);
    auto tex = std::make_shared<Texture>(size, size, Color::white());
    tex->name = "BlobShadow";
    tex->wrap = TextureWrap::Clamp;
    // For size 64 this is 31.5, so the outermost pixels reach d = 1 and stay white; clamping then
    // repeats white outside the blob.
    float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / c;  // 0 centre, 1 rim
            float shade = math::clamp01(1.f - d);
            shade = shade * shade * (3.f - 2.f * shade);  // soft edge
            float v = 1.f - darkness * shade;
            tex->setPixel(x, y, {v, v, v, 1.f});
        }
    tex->markChanged();
    return tex;
}

MaterialPtr Projector::blobShadowMaterial(float darkness) {
    auto m = std::make_shared<Material>(ShaderKind::Unlit);
    m->name = "BlobShadow";
    m->setMainTexture(blobShadowTexture(64, darkness));
    return m;
}

} // namespace eng
