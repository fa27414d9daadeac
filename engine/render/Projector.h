#pragma once
// Projects its material's texture along the object's forward direction onto the renderers below
// it, multiplying the colour already drawn: the bike's blob shadow. The projection is a box
// (orthographic, half-height orthographicSize) or a pyramid (fieldOfView), between the near and
// far planes; renderers on ignoreLayers are left alone.
#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <vector>

namespace eng {

class Projector : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 1.f;
    float fieldOfView = 30.f;
    float aspectRatio = 1.f;
    float nearClipPlane = 0.1f;
    float farClipPlane = 10.f;
    std::uint32_t ignoreLayers = 0;
    // Its main texture's colour multiplies the scene (white leaves it unchanged); "_Color" tints.
    MaterialPtr material;

    // World space to the projector's clip space.
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const;

    static const std::vector<Projector*>& all();
    // A round shadow that is darkest in the middle and fades to white at the rim.
    static TexturePtr blobShadowTexture(int size = 64, float darkness = 0.7f);
    // A ready shadow material using blobShadowTexture().
    static MaterialPtr blobShadowMaterial(float darkness = 0.7f);

    void awake() override;
    void onDestroy() override;
};

} // namespace eng
