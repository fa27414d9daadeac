#pragma once
// The OpenGL renderer's inside, shared by its source files: the per-frame lists, the programs and
// the passes that draw a camera's view and the overlays.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLRenderer.h"
#include "engine/gl/GLResources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/UIDraw.h"

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

namespace eng {

namespace gl {

struct StreamVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

// Drawn this frame: active, enabled, and not destroyed during it (destruction takes effect at the
// end of the frame, but what is gone must not be seen in its last frame).
inline bool shown(const Component& c) { return c.isActiveAndEnabled() && !c.isDestroyed() && !c.object().isDestroyed(); }

inline bool isBlended(ShaderKind k) { return k == ShaderKind::Transparent || k == ShaderKind::Additive; }

// Meshes up to this size are merged per material each frame instead of drawn one by one.
inline constexpr size_t DYNAMIC_BATCH_VERTICES = 900;

} // namespace gl

struct GLRenderer::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    struct MeshUniforms {
        GLint viewProj, model, normalMatrix, uvST, tex, color, lit, flat, lightDir, lightColor, ambient, skyAmbient,
            groundAmbient, fog, fogColor, fogRange, cameraPos, cutoff;
    };
    // What a material sets besides its colour: renderers whose materials agree on all of it can
    // share a draw call, their material colours moved into the vertex colours.
    struct BatchKey {
        ShaderKind shader;
        const Texture* texture;
        Vec4 uvST;
        bool doubleSided;
        int queue;
        float cutoff;
        auto tie() const { return std::tie(shader, texture, uvST.x, uvST.y, uvST.z, uvST.w, doubleSided, queue, cutoff); }
        bool operator<(const BatchKey& o) const { return tie() < o.tie(); }
        bool operator==(const BatchKey& o) const { return tie() == o.tie(); }
    };
    struct Entry {
        MeshRenderer* renderer;
        MeshPtr mesh;
        MaterialPtr material;
        Mat4 model;
        Vec3 mn, mx;
        int layer;
        bool batchable = false;
        BatchKey key{};
    };
    struct Visible {
        const Entry* entry;
        float distance;
    };
    struct CameraState {
        Mat4 view, proj, viewProj;
        Vec3 position, right, up;
        bool fog;
        const Camera* camera;
    };

    Engine& engine;
    std::unique_ptr<gl::GLResources> res;
    gl::GLProgram meshProgram, gradientProgram, projectorProgram, uiProgram;
    MeshUniforms mu{};
    GLuint emptyVao = 0, streamVao = 0, streamVbo = 0, streamEbo = 0;
    GLuint screenFbo = 0;
    int screenW = 0, screenH = 0;
    RenderStats stats;
    MeshPtr builtinDome;
    bool ready = false;
    long long framesSinceCollect = 0;
    int errorsLogged = 0;
    std::vector<Entry> entries;
    std::vector<Visible> opaque, blended, sky;
    std::vector<gl::StreamVertex> stream;
    std::vector<std::uint32_t> streamIndices;
    UIDrawList uiList;

    bool init();
    void gather();
    void renderCamera(const Camera& cam);
    void drawSky(const CameraState& cs, const Camera& cam, bool skyObjectsDrawn);
    void useMeshProgram(const CameraState& cs);
    void setBlend(ShaderKind kind);
    void drawEntry(const CameraState& cs, const Entry& e, const Mat4& model);
    void applyMaterial(const CameraState& cs, const Material& mat, bool flatNormals);
    static bool batchable(const Entry& e);
    void drawOpaque(const CameraState& cs);
    void drawBatch(const CameraState& cs, size_t begin, size_t end);
    void drawProjectors(const CameraState& cs);
    void drawParticles(const CameraState& cs);
    void drawUI();
    void streamDraw(GLenum mode);
};

} // namespace eng
