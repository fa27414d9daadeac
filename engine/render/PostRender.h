#pragma once
// Head-mounted stereo: the listed scene cameras each become a left and a right eye camera that
// draw side by side into one off-screen image; this component's own camera then shows that image
// through a grid bent against the viewer's lenses. The eye spacing on screen comes from the
// physical screen size (centimetres), which the game hands in before start.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/StereoDistortion.h"
#include "engine/render/Texture.h"

#include <array>
#include <vector>

namespace eng {

class Camera;
class MeshFilter;
class Object;

class PostRender : public Component {
public:
    // The layer only the final screen camera sees (the grid lives there).
    static constexpr int STEREO_LAYER = 31;
    // A phone of 6 x 3 inches, taken when the size is unknown or makes no sense.
    static constexpr float DEFAULT_WIDTH_CM = 15.24f;
    static constexpr float DEFAULT_HEIGHT_CM = 7.62f;

    std::vector<Camera*> arrCamera;
    int postRenderCamDepth = 24;
    ShaderKind _shader = ShaderKind::Unlit;
    // The physical screen size; checked at start.
    float screenWidthCm = DEFAULT_WIDTH_CM;
    float screenHeightCm = DEFAULT_HEIGHT_CM;

    int screenWidth = 0, screenHeight = 0;
    RenderTexturePtr stereoScreen;
    MaterialPtr meshMaterial;
    float eyeRealSeperation = 0.064f;
    float eyeSeperationRange = 0.f;
    float eyeHeightRange = 0.f;
    int eyeSeperation = 0, eyeHeight = 0;
    std::array<float, 2> coef{0.34f, 0.55f};
    int meshWidth = 40, meshHeight = 40;
    std::array<float, 4> distortedFOV{}, realFOV{};
    MeshFilter* meshFilter = nullptr;
    MeshPtr distortionMesh;

    // The eye cameras made at start, left then right for each listed camera.
    const std::vector<Camera*>& eyeCameras() const { return _eyes; }

    // A physical size (cm) the layout can use: finite and between 2 cm and 3 m on each side;
    // anything else logs and gives the default phone.
    static std::pair<float, float> saneScreenSize(float widthCm, float heightCm);

    void start() override;
    void lateUpdate() override;

private:
    void createScene();
    void layoutEyes(int widthPixels, int heightPixels);
    std::vector<Camera*> _eyes;
};

} // namespace eng
