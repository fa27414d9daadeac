/*
 * Draws a whole frame: render collects the mesh renderers once into entries, runs renderCamera for
 * each shown camera, then lays the UI on top. Each camera sorts the shared entries into sky,
 * opaque and blended lists that point back into entries, so that list must stay unchanged until
 * the last camera is done. The state set by one pass carries into the next, which makes their
 * order matter. OpenGL calls are made directly, so the context has to be current on the calling
 * thread. If the shaders fail to build, render does nothing.
 */
#include "engine/gl/GLRendererImpl.h"

#include "engine/core/Log.h"
#include "engine/gl/GLCulling.h"
#include "engine/gl/GLShaderSources.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Lightmaps.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace eng {

using namespace gl;

// Stops at the first program that fails, before the resources and buffers below are made; code
// that can run afterwards has to allow for a null res and zero ids.
bool GLRenderer::Impl::init() {
    using namespace gl::shaders;
    bool ok = meshProgram.build("mesh", MESH_VS, MESH_FS) && gradientProgram.build("sky gradient", GRADIENT_VS, GRADIENT_FS) &&
              projectorProgram.build("projector", PROJECTOR_VS, PROJECTOR_FS) && uiProgram.build("ui", UI_VS, UI_FS);
    if (!ok) return false;
    auto& p = meshProgram;
    // Filled by position: the order of these lookups must match the order of the fields in mu, or
    // values silently go to the wrong uniform.
    mu = {p.loc("uViewProj"), p.loc("uModel"), p.loc("uNormalMatrix"), p.loc("uUvST"), p.loc("uTex"),
          p.loc("uColor"), p.loc("uLit"), p.loc("uFlatNormals"), p.loc("uLightDir"), p.loc("uLightColor"),
          p.loc("uAmbient"), p.loc("uSkyAmbient"), p.loc("uGroundAmbient"), p.loc("uFog"), p.loc("uFogColor"), p.loc("uFogRange"), p.loc("uCameraPos"),
          p.loc("uCutoff")};
    res = std::make_unique<gl::GLResources>();
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    glGenBuffers(1, &streamEbo);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    // The vertex array records the element buffer binding, so this must happen while streamVao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamEbo);
    using gl::Attrib;
    glEnableVertexAttribArray(gl::POSITION);
    // Attribute pointers remember the buffer bound to GL_ARRAY_BUFFER now, so streamDraw can
    // refill streamVbo without setting them again.
    glVertexAttribPointer(gl::POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                          reinterpret_cast<void*>(offsetof(StreamVertex, position)));
    glEnableVertexAttribArray(gl::NORMAL);
    glVertexAttribPointer(gl::NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                          reinterpret_cast<void*>(offsetof(StreamVertex, normal)));
    glEnableVertexAttribArray(gl::TEXCOORD);
    glVertexAttribPointer(gl::TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                          reinterpret_cast<void*>(offsetof(StreamVertex, uv)));
    glEnableVertexAttribArray(gl::COLOR);
    glVertexAttribPointer(gl::COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                          reinterpret_cast<void*>(offsetof(StreamVertex, color)));
    glBindVertexArray(0);
    builtinDome = Primitives::skyDome(1.f, 32, 16);
    TextureAssets::install();
    return true;
}

// Registers itself as the engine's renderer even when init failed; ok and graphicsDeviceAvailable
// tell whether it can draw. Rendering goes to framebuffer 0, the default one, until
// setScreenTarget picks another.
GLRenderer::GLRenderer(Engine& engine) : _impl(std::make_unique<Impl>(engine)) {
    _impl->ready = _impl->init();
    if (!_impl->ready) Log::error("Renderer: shaders could not be built; nothing will be drawn");
    const SystemInfo& si = engine.systemInfo();
    setScreenTarget(0, si.screenWidth, si.screenHeight);
    engine.systemInfo().graphicsDeviceAvailable = _impl->ready;
    engine.setService<GLRenderer>(this);
}

GLRenderer::~GLRenderer() {
    // Leaves the service alone if another renderer has registered since.
    if (_impl->engine.service<GLRenderer>() == this) _impl->engine.setService<GLRenderer>(nullptr);
    if (_impl->streamVbo) glDeleteBuffers(1, &_impl->streamVbo);
    if (_impl->streamEbo) glDeleteBuffers(1, &_impl->streamEbo);
    if (_impl->streamVao) glDeleteVertexArrays(1, &_impl->streamVao);
    if (_impl->emptyVao) glDeleteVertexArrays(1, &_impl->emptyVao);
}

bool GLRenderer::ok() const { return _impl->ready; }
const RenderStats& GLRenderer::stats() const { return _impl->stats; }

// Sizes are held to at least 1, so 0 x 0 becomes 1 x 1, and written back to systemInfo so that the
// rest of the engine sees the size really used.
void GLRenderer::setScreenTarget(unsigned int framebuffer, int width, int height) {
    _impl->screenFbo = framebuffer;
    _impl->screenW = std::max(1, width);
    _impl->screenH = std::max(1, height);
    _impl->engine.systemInfo().screenWidth = _impl->screenW;
    _impl->engine.systemInfo().screenHeight = _impl->screenH;
}

void GLRenderer::sceneUnloaded() {
    // The next scene starts from the default sky, ambient and fog; its builder sets its own.
    RenderSettings::reset();
    LightmapSettings::reset();
    if (_impl->res) _impl->res->collect();
}

// Rebuilds the frame's list of drawable meshes, with the world matrix and box computed once for
// all cameras. Renderers that are hidden, belong to another engine or have no mesh indices are
// left out.
void GLRenderer::Impl::gather() {
    entries.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        Object& o = r->object();
        if (&o.engine() != &engine || !shown(*r)) continue;
        auto* filter = o.getComponent<MeshFilter>();
        if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
        MaterialPtr mat = r->sharedMaterial();
        if (!mat) {
            // One shared fallback for every renderer without a material, so those meshes have
            // equal material state in their batch keys.
            static const MaterialPtr fallback = std::make_shared<Material>(ShaderKind::Lit);
            mat = fallback;
        }
        Entry e{r, filter->mesh, mat, o.transform().localToWorldMatrix(), {}, {}, o.layer()};
        worldBox(filter->mesh->bounds(), e.model, e.mn, e.mx);
        e.batchable = batchable(e);
        if (e.batchable)
            e.key = {mat->shader, mat->mainTexture().get(),
                     Vec4(mat->mainTextureScale, mat->mainTextureOffset), mat->doubleSided, mat->renderQueue,
                     mat->hasProperty("_Cutoff") ? mat->getFloat("_Cutoff") : -1.f};
        entries.push_back(std::move(e));
    }
}

void GLRenderer::render() {
    Impl& m = *_impl;
    if (!m.ready) return;
    // Thread CPU time: the software rasteriser's own threads do not count, our work and the
    // driver's front end on this thread do.
    timespec c0{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    m.stats = {};
    // The resources count uploads as they happen, so they start at zero here and are copied into
    // stats at the end.
    m.res->meshUploads = m.res->textureUploads = 0;
    // Collects resources every 600th frame, about every ten seconds at 60 frames a second.
    if (++m.framesSinceCollect >= 600) {
        m.framesSinceCollect = 0;
        m.res->collect();
    }
    m.gather();

    std::vector<const Camera*> cams;
    for (const Camera* c : Camera::allCameras())
        if (&c->object().engine() == &m.engine && shown(*c)) cams.push_back(c);
    // Cameras that draw into a texture go first, so screen cameras can show this frame's result: a
    // texture camera at depth 5 still precedes a screen camera at depth 0. Within each group lower
    // depth draws first, and equal depths keep their order.
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        if (at != bt) return at;
        return a->depth < b->depth;
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // our triangles wind clockwise seen from the front
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    // A screen nobody draws on still shows black rather than last frame's leftovers.
    glBindFramebuffer(GL_FRAMEBUFFER, m.screenFbo);
    // glClear obeys the scissor and the write masks, so anything left from the last frame is
    // undone before clearing.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m.screenW, m.screenH);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const Camera* c : cams) m.renderCamera(*c);
    timespec u0{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &u0);
    m.drawUI();
    timespec u1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &u1);
    m.stats.uiCpuMilliseconds = (u1.tv_sec - u0.tv_sec) * 1e3 + (u1.tv_nsec - u0.tv_nsec) / 1e6;
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    // A driver that refuses a call says so once in a while in the log, not in silence.
    if (GLenum err = glGetError(); err != GL_NO_ERROR && m.errorsLogged < 5) {
        ++m.errorsLogged;
        Log::warningf("Renderer: OpenGL reported error 0x{:04x} in frame {}", static_cast<unsigned>(err),
                      m.engine.time().frameCount());
        // OpenGL can hold several error flags; the rest are emptied so that they are not blamed on
        // the next frame. After five logged errors this block no longer runs.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    m.stats.cameras = static_cast<int>(cams.size());
    m.stats.meshUploads = m.res->meshUploads;
    m.stats.textureUploads = m.res->textureUploads;
    timespec c1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    // The nanosecond part may be negative and still adds up: from 1.999 s to 2.001 s is 1000 - 998
    // = 2 ms.
    m.stats.cpuMilliseconds = (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) / 1e6;
}

// Draws one camera's view: clear, cull, sky, opaque meshes, projectors, blended meshes, then
// particles. A camera whose target cannot be had, or whose rectangle covers no pixels, is skipped.
void GLRenderer::Impl::renderCamera(const Camera& cam) {
    GLuint fbo = screenFbo;
    int tw = screenW, th = screenH;
    if (cam.targetTexture) {
        const gl::GpuTarget* t = res->target(cam.targetTexture);
        if (!t) return;
        fbo = t->fbo;
        tw = t->width;
        th = t->height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    Rect r = cam.rect;
    float x0 = std::clamp(r.x, 0.f, 1.f), y0 = std::clamp(r.y, 0.f, 1.f);
    float x1 = std::clamp(r.x + r.width, 0.f, 1.f), y1 = std::clamp(r.y + r.height, 0.f, 1.f);
    // Rounds the edges rather than the size, so neighbouring views meet without a gap or overlap:
    // on 101 pixels, two halves become 0 to 51 and 51 to 101.
    int vx = static_cast<int>(std::lround(x0 * tw)), vy = static_cast<int>(std::lround(y0 * th));
    int vw = static_cast<int>(std::lround(x1 * tw)) - vx, vh = static_cast<int>(std::lround(y1 * th)) - vy;
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    // The viewport does not limit glClear; the scissor keeps this camera from wiping the views
    // beside it.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    Color bg = cam.backgroundColor;
    switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth:
        // Keeps the colours already drawn, so this camera's meshes land on top of earlier cameras.
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    CameraState cs;
    cs.camera = &cam;
    cs.view = cam.worldToCameraMatrix();
    cs.proj = cam.projectionMatrix();
    cs.viewProj = cs.proj * cs.view;
    cs.position = cam.transform().position();
    cs.right = cam.transform().right();
    cs.up = cam.transform().up();
    cs.fog = RenderSettings::current().fog && cam.allowFog;

    auto planes = frustumPlanes(cs.viewProj);
    opaque.clear();
    blended.clear();
    sky.clear();
    for (const Entry& e : entries) {
        if (!(cam.cullingMask & (1u << e.layer))) {
            ++stats.culledRenderers;
            continue;
        }
        // The sky is moved to the camera when drawn, so its own position and box say nothing about
        // visibility; it skips the distance and frustum tests.
        if (e.material->shader == ShaderKind::Sky) {
            sky.push_back({&e, 0.f});
            continue;
        }
        float limit = cam.layerCullDistances[static_cast<size_t>(e.layer)];
        // A layer distance of zero or less means no special limit, so the far plane applies.
        if (limit <= 0.f) limit = cam.farClipPlane;
        float d = distanceToBox(cs.position, e.mn, e.mx);
        // The distance is to the nearest point of the box and is zero inside it, so a large mesh
        // stays while any part is in range. Orthographic cameras use the frustum test alone.
        if ((!cam.orthographic && d > limit) || boxOutside(planes, e.mn, e.mx)) {
            ++stats.culledRenderers;
            continue;
        }
        float centre = glm::length((e.mn + e.mx) * 0.5f - cs.position);
        (isBlended(e.material->shader) ? blended : opaque).push_back({&e, centre});
    }

    useMeshProgram(cs);
    bool skyDrawn = false;
    if (!sky.empty()) {
        // The sky follows the camera and sits inside its far plane, behind everything else.
        glDisable(GL_DEPTH_TEST);
        for (const Visible& v : sky) {
            const Entry& e = *v.entry;
            float radius = std::max(glm::length(e.mesh->bounds().max), glm::length(e.mesh->bounds().min));
            Vec3 scale = e.renderer->transform().lossyScale();
            float reach = radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            // Shrinks a dome that would cross the far plane and never enlarges one: a reach of
            // 2000 with a far plane at 1000 gives 0.45, which brings it to 900.
            float fit = reach > 0.f ? std::min(1.f, 0.9f * cam.farClipPlane / reach) : 1.f;
            Mat4 model = glm::translate(Mat4(1.f), cs.position) * glm::mat4_cast(e.renderer->transform().rotation()) *
                         glm::scale(Mat4(1.f), scale * fit);
            drawEntry(cs, e, model);
        }
        // With the depth test off the sky wrote no depth either, so everything drawn from here on
        // can cover it.
        glEnable(GL_DEPTH_TEST);
        skyDrawn = true;
    }
    // A sky mesh in the scene takes the place of the built-in sky, whatever the clear flags.
    if (cam.clearFlags == CameraClearFlags::Skybox && !skyDrawn) drawSky(cs, cam, skyDrawn);

    drawOpaque(cs);

    drawProjectors(cs);

    // Render queue decides first, then far before near, because blending depends on what is
    // already behind. The opaque and projector passes are finished by now, so blended meshes mix
    // with their result.
    std::sort(blended.begin(), blended.end(), [](const Visible& a, const Visible& b) {
        if (a.entry->material->renderQueue != b.entry->material->renderQueue)
            return a.entry->material->renderQueue < b.entry->material->renderQueue;
        return a.distance > b.distance;
    });
    if (!blended.empty()) {
        // The projector pass has a program of its own, so the mesh program and its camera values
        // are set again.
        useMeshProgram(cs);
        for (const Visible& v : blended) drawEntry(cs, *v.entry, v.entry->model);
    }
    drawParticles(cs);
    // Leaves the opaque blend state and culling for the next camera.
    setBlend(ShaderKind::Lit);
    glEnable(GL_CULL_FACE);
}

// Returns four bytes per pixel, bottom row first as OpenGL stores it, so an image format that
// starts at the top needs the rows flipped.
std::vector<std::uint8_t> GLRenderer::readScreen() const {
    std::vector<std::uint8_t> px(static_cast<size_t>(_impl->screenW) * _impl->screenH * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, _impl->screenFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _impl->screenW, _impl->screenH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Gives an empty vector when the renderer is not ready or the target is null or has no GPU side;
// rows are ordered as in readScreen.
std::vector<std::uint8_t> GLRenderer::readRenderTexture(const RenderTexturePtr& target) {
    if (!_impl->ready || !target) return {};
    const gl::GpuTarget* t = _impl->res->target(target);
    if (!t) return {};
    std::vector<std::uint8_t> px(static_cast<size_t>(t->width) * t->height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Puts the screen target back, so later drawing does not land in the texture.
    glBindFramebuffer(GL_FRAMEBUFFER, _impl->screenFbo);
    return px;
}

} // namespace eng
