#pragma once
// A camera: perspective or orthographic, drawn in order of depth into the screen (within its
// viewport rectangle) or into a render texture.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace eng {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class Camera : public Component {
public:
    float fieldOfView = 60.f;        // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    bool orthographic = false;
    float orthographicSize = 5.f;    // half the view height
    float depth = 0.f;               // lower draws first
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    // Per-layer far distances; 0 means the far clip plane.
    std::array<float, 32> layerCullDistances{};
    Rect rect;                       // normalised viewport
    // Above 0: the projection keeps this width-to-height ratio whatever the viewport's shape.
    float aspectOverride = 0.f;
    RenderTexturePtr targetTexture;
    // Overhead cameras (the minimap) look through far more air than the fog is meant for.
    bool allowFog = true;

    void awake() override;
    void onDestroy() override;

    // The enabled camera tagged "MainCamera" (or null).
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    // Pixel size of what this camera draws into.
    Vec2 pixelSize() const;
    // Where the viewport starts in its target, in pixels from the bottom-left.
    Vec2 pixelOffset() const;
    float aspect() const;
    Mat4 projectionMatrix() const;
    Mat4 worldToCameraMatrix() const;
    // Screen points are pixels from the bottom-left, z = distance in front of the camera.
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // A ray from the camera through a screen pixel: origin and normalised direction.
    std::pair<Vec3, Vec3> screenPointToRay(Vec2 screen) const;
};

} // namespace eng
