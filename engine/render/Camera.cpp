/*
 * Keeps a list of the cameras between awake() and onDestroy(), and converts points between world,
 * viewport and pixel coordinates. pixelSize() and pixelOffset() describe the viewport inside the
 * screen or target texture, and the conversions build on them. Matrices are computed anew on each
 * call, so changes to the public fields or the transform take effect at once.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

namespace {
// A function-local static is built on first use, so it does not depend on the initialisation order
// of other globals.
std::vector<Camera*>& cameras() {
    static std::vector<Camera*> v;
    return v;
}
} // namespace

void Camera::awake() { cameras().push_back(this); }
void Camera::onDestroy() { std::erase(cameras(), this); }
const std::vector<Camera*>& Camera::allCameras() { return cameras(); }

Camera* Camera::main() {
    // In awake order: when several cameras qualify, the one that woke first wins.
    for (Camera* c : cameras())
        if (c->isActiveAndEnabled() && c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

Vec2 Camera::pixelSize() const {
    // A camera drawing into a texture uses its viewport rectangle there too (the eye cameras
    // share one stereo image, each in its half).
    if (targetTexture)
        return {static_cast<float>(targetTexture->width()) * rect.width,
                static_cast<float>(targetTexture->height()) * rect.height};
    const Engine* e = Engine::current();
    // Without an engine the screen counts as 800 by 480, so a rect of width 0.5 gives 400 pixels.
    float w = e ? static_cast<float>(const_cast<Engine*>(e)->systemInfo().screenWidth) : 800.f;
    float h = e ? static_cast<float>(const_cast<Engine*>(e)->systemInfo().screenHeight) : 480.f;
    return {w * rect.width, h * rect.height};
}

Vec2 Camera::pixelOffset() const {
    // Pixels of the target (screen or texture) to the left of and below the viewport.
    if (targetTexture) return {rect.x * targetTexture->width(), rect.y * targetTexture->height()};
    const Engine* e = Engine::current();
    if (!e) return Vec2(0.f);
    auto& si = const_cast<Engine*>(e)->systemInfo();
    return {rect.x * si.screenWidth, rect.y * si.screenHeight};
}

float Camera::aspect() const {
    if (aspectOverride > 0.f) return aspectOverride;
    Vec2 s = pixelSize();
    // A viewport without height gives 1 rather than a division by zero.
    return s.y > 0 ? s.x / s.y : 1.f;
}

Mat4 Camera::projectionMatrix() const {
    // Left-handed view space: +Z looks into the screen.
    if (orthographic) {
        // Half extents: size 5 with aspect 2 shows -5 to 5 vertically and -10 to 10 horizontally.
        float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * math::DEG2RAD, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Scale is fixed at one, so a scaled object does not stretch the view.
    Mat4 m = math::trs(t.position(), t.rotation(), Vec3(1.f));
    return glm::inverse(m);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Vec4 view = worldToCameraMatrix() * Vec4(world, 1.f);
    Vec4 clip = projectionMatrix() * view;
    // In perspective, w is the view depth and vanishes for points level with the camera. Such a
    // point is reported at the viewport's centre instead of being divided by nearly zero.
    if (std::abs(clip.w) < 1e-9f) return {0.5f, 0.5f, view.z};
    Vec3 ndc = Vec3(clip) / clip.w;
    // z is the view depth, not the clip depth. It is negative behind the camera, where a
    // perspective x and y come out mirrored, so check z before using them.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 v = worldToViewportPoint(world);
    Vec2 size = pixelSize();
    Vec2 offset = pixelOffset();
    return {offset.x + v.x * size.x, offset.y + v.y * size.y, v.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    Vec2 size = pixelSize();
    Vec2 offset = pixelOffset();
    // Pixels to -1..1: with an 800 pixel wide viewport at offset 0, x = 200 gives 0.25 and then
    // -0.5. The floor of 1 keeps an empty viewport from dividing by zero.
    float nx = ((screen.x - offset.x) / std::max(1.f, size.x)) * 2.f - 1.f;
    float ny = ((screen.y - offset.y) / std::max(1.f, size.y)) * 2.f - 1.f;
    Mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // Find the point at view depth screen.z along the pixel's ray.
    Vec4 nearP = inv * Vec4(nx, ny, -1.f, 1.f);
    Vec4 farP = inv * Vec4(nx, ny, 1.f, 1.f);
    Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
    Vec3 camPos = transform().position();
    Vec3 fwd = transform().forward();
    // Depth is measured along the view direction, not along the slanted ray. Interpolating between
    // the two depths lands on screen.z exactly, and values beyond the clip planes extrapolate.
    float da = glm::dot(a - camPos, fwd), db = glm::dot(b - camPos, fwd);
    float t = (db - da) != 0.f ? (screen.z - da) / (db - da) : 0.f;
    return a + (b - a) * t;
}

std::pair<Vec3, Vec3> Camera::screenPointToRay(Vec2 screen) const {
    // The ray therefore starts on the near plane, not at the camera's position.
    Vec3 a = screenToWorldPoint({screen.x, screen.y, nearClipPlane});
    Vec3 b = screenToWorldPoint({screen.x, screen.y, farClipPlane});
    return {a, math::normalizeSafe(b - a)};
}

} // namespace eng
