#include "engine/gl/GLRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLResources.h"
#include "engine/gl/GLShaderSources.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Lightmaps.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Projector.h"
#include "engine/render/Skybox.h"
#include "engine/render/UIDraw.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <cmath>
#include <tuple>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace eng {

namespace {

struct StreamVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

struct Plane {
    Vec3 n;
    float d;
};

// The six planes of a view-projection's frustum, normals pointing inwards.
std::array<Plane, 6> frustumPlanes(const Mat4& m) {
    std::array<Plane, 6> p;
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(Vec3(raw[i]));
        p[i] = {Vec3(raw[i]) / std::max(len, 1e-9f), raw[i].w / std::max(len, 1e-9f)};
    }
    return p;
}

bool boxOutside(const std::array<Plane, 6>& planes, Vec3 mn, Vec3 mx) {
    for (const Plane& pl : planes) {
        // The box corner furthest along the plane normal.
        Vec3 v{pl.n.x >= 0 ? mx.x : mn.x, pl.n.y >= 0 ? mx.y : mn.y, pl.n.z >= 0 ? mx.z : mn.z};
        if (glm::dot(pl.n, v) + pl.d < 0.f) return true;
    }
    return false;
}

float distanceToBox(Vec3 p, Vec3 mn, Vec3 mx) {
    Vec3 q = glm::clamp(p, mn, mx);
    return glm::length(p - q);
}

void worldBox(const Bounds& b, const Mat4& m, Vec3& mn, Vec3& mx) {
    // Transformed box extents: centre moves, half-size grows by the absolute matrix.
    Vec3 c = Vec3(m * Vec4(b.center(), 1.f));
    Vec3 h = b.size() * 0.5f;
    Mat3 a = Mat3(m);
    Vec3 e{std::abs(a[0][0]) * h.x + std::abs(a[1][0]) * h.y + std::abs(a[2][0]) * h.z,
           std::abs(a[0][1]) * h.x + std::abs(a[1][1]) * h.y + std::abs(a[2][1]) * h.z,
           std::abs(a[0][2]) * h.x + std::abs(a[1][2]) * h.y + std::abs(a[2][2]) * h.z};
    mn = c - e;
    mx = c + e;
}

bool boxesOverlap(Vec3 amn, Vec3 amx, Vec3 bmn, Vec3 bmx) {
    return amn.x <= bmx.x && amx.x >= bmn.x && amn.y <= bmx.y && amx.y >= bmn.y && amn.z <= bmx.z && amx.z >= bmn.z;
}

// Drawn this frame: active, enabled, and not destroyed during it (destruction takes effect at the
// end of the frame, but what is gone must not be seen in its last frame).
bool shown(const Component& c) { return c.isActiveAndEnabled() && !c.isDestroyed() && !c.object().isDestroyed(); }

bool isBlended(ShaderKind k) { return k == ShaderKind::Transparent || k == ShaderKind::Additive; }

// Meshes up to this size are merged per material each frame instead of drawn one by one.
constexpr size_t DYNAMIC_BATCH_VERTICES = 900;

} // namespace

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
    std::vector<Entry> entries;
    std::vector<Visible> opaque, blended, sky;
    std::vector<StreamVertex> stream;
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

bool GLRenderer::Impl::init() {
    using namespace gl::shaders;
    bool ok = meshProgram.build("mesh", MESH_VS, MESH_FS) && gradientProgram.build("sky gradient", GRADIENT_VS, GRADIENT_FS) &&
              projectorProgram.build("projector", PROJECTOR_VS, PROJECTOR_FS) && uiProgram.build("ui", UI_VS, UI_FS);
    if (!ok) return false;
    auto& p = meshProgram;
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamEbo);
    using gl::Attrib;
    glEnableVertexAttribArray(gl::POSITION);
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

GLRenderer::GLRenderer(Engine& engine) : _impl(std::make_unique<Impl>(engine)) {
    _impl->ready = _impl->init();
    if (!_impl->ready) Log::error("Renderer: shaders could not be built; nothing will be drawn");
    const SystemInfo& si = engine.systemInfo();
    setScreenTarget(0, si.screenWidth, si.screenHeight);
    engine.systemInfo().graphicsDeviceAvailable = _impl->ready;
}

GLRenderer::~GLRenderer() {
    if (_impl->streamVbo) glDeleteBuffers(1, &_impl->streamVbo);
    if (_impl->streamEbo) glDeleteBuffers(1, &_impl->streamEbo);
    if (_impl->streamVao) glDeleteVertexArrays(1, &_impl->streamVao);
    if (_impl->emptyVao) glDeleteVertexArrays(1, &_impl->emptyVao);
}

bool GLRenderer::ok() const { return _impl->ready; }
const RenderStats& GLRenderer::stats() const { return _impl->stats; }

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

void GLRenderer::Impl::gather() {
    entries.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        Object& o = r->object();
        if (&o.engine() != &engine || !shown(*r)) continue;
        auto* filter = o.getComponent<MeshFilter>();
        if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
        MaterialPtr mat = r->sharedMaterial();
        if (!mat) {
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
    m.res->meshUploads = m.res->textureUploads = 0;
    if (++m.framesSinceCollect >= 600) {
        m.framesSinceCollect = 0;
        m.res->collect();
    }
    m.gather();

    std::vector<const Camera*> cams;
    for (const Camera* c : Camera::allCameras())
        if (&c->object().engine() == &m.engine && shown(*c)) cams.push_back(c);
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
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m.screenW, m.screenH);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const Camera* c : cams) m.renderCamera(*c);
    m.drawUI();
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    m.stats.cameras = static_cast<int>(cams.size());
    m.stats.meshUploads = m.res->meshUploads;
    m.stats.textureUploads = m.res->textureUploads;
    timespec c1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    m.stats.cpuMilliseconds = (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) / 1e6;
}

void GLRenderer::Impl::setBlend(ShaderKind kind) {
    switch (kind) {
    case ShaderKind::Transparent:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    case ShaderKind::Additive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    default:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    }
}

void GLRenderer::Impl::useMeshProgram(const CameraState& cs) {
    meshProgram.use();
    const RenderSettings& rs = RenderSettings::current();
    glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, glm::value_ptr(cs.viewProj));
    glUniform1i(mu.tex, 0);
    Vec3 dir{0.3f, -1.f, 0.4f}, col{0.f};
    if (const Light* l = Light::main(); l && &l->object().engine() == &engine) {
        dir = l->transform().forward();
        col = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    }
    dir = math::normalizeSafe(dir);
    glUniform3f(mu.lightDir, dir.x, dir.y, dir.z);
    glUniform3f(mu.lightColor, col.x, col.y, col.z);
    glUniform3f(mu.ambient, rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
    glUniform3f(mu.skyAmbient, rs.ambientSkyColor.r, rs.ambientSkyColor.g, rs.ambientSkyColor.b);
    glUniform3f(mu.groundAmbient, rs.ambientGroundColor.r, rs.ambientGroundColor.g, rs.ambientGroundColor.b);
    glUniform3f(mu.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    glUniform2f(mu.fogRange, rs.fogStartDistance, rs.fogEndDistance);
    glUniform3f(mu.cameraPos, cs.position.x, cs.position.y, cs.position.z);
}

void GLRenderer::Impl::drawEntry(const CameraState& cs, const Entry& e, const Mat4& model) {
    const gl::GpuMesh* g = res->mesh(e.mesh);
    if (!g) return;
    applyMaterial(cs, *e.material, !g->hasNormals);
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(model));
    Mat3 nm = glm::transpose(glm::inverse(Mat3(model)));
    glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, glm::value_ptr(nm));
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += g->indexCount / 3;
}

void GLRenderer::Impl::applyMaterial(const CameraState& cs, const Material& mat, bool flatNormals) {
    ShaderKind kind = mat.shader;
    setBlend(kind);
    if (mat.doubleSided || kind == ShaderKind::Sky) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    res->bindTexture(mat.mainTexture());
    Color c = mat.color();
    glUniform4f(mu.color, c.r, c.g, c.b, c.a);
    glUniform4f(mu.uvST, mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x, mat.mainTextureOffset.y);
    bool lit = kind == ShaderKind::Lit || kind == ShaderKind::Transparent;
    glUniform1i(mu.lit, lit ? 1 : 0);
    glUniform1i(mu.flat, flatNormals ? 1 : 0);
    int fog = 0;
    if (cs.fog && kind != ShaderKind::Sky) fog = kind == ShaderKind::Additive ? 2 : 1;
    glUniform1i(mu.fog, fog);
    glUniform1f(mu.cutoff, mat.hasProperty("_Cutoff") ? mat.getFloat("_Cutoff") : -1.f);
}

bool GLRenderer::Impl::batchable(const Entry& e) {
    const Mesh& m = *e.mesh;
    if (m.vertices.size() > DYNAMIC_BATCH_VERTICES || m.normals.size() != m.vertices.size()) return false;
    // A render texture's picture is bound at draw time; it stays a draw of its own.
    const TexturePtr& tex = e.material->mainTexture();
    return !isBlended(e.material->shader) && e.material->shader != ShaderKind::Sky && !(tex && !tex->renderSource.expired());
}

void GLRenderer::Impl::drawOpaque(const CameraState& cs) {
    // Small meshes that share a material (a bike's parts, the props along the road) are drawn
    // together: their vertices are moved into the world here, which costs far less than a draw
    // call each. Everything else is drawn front to back so hidden pixels are rejected early.
    std::sort(opaque.begin(), opaque.end(), [this](const Visible& a, const Visible& b) {
        const Entry &ea = *a.entry, &eb = *b.entry;
        if (ea.material->renderQueue != eb.material->renderQueue) return ea.material->renderQueue < eb.material->renderQueue;
        if (ea.batchable != eb.batchable) return !ea.batchable;
        if (ea.batchable && !(ea.key == eb.key)) return ea.key < eb.key;
        return a.distance < b.distance;
    });
    size_t i = 0;
    while (i < opaque.size()) {
        const Entry& e = *opaque[i].entry;
        size_t j = i + 1;
        if (e.batchable)
            while (j < opaque.size() && opaque[j].entry->batchable && opaque[j].entry->key == e.key) ++j;
        if (j - i == 1) drawEntry(cs, e, e.model);
        else drawBatch(cs, i, j);
        i = j;
    }
}

void GLRenderer::Impl::drawBatch(const CameraState& cs, size_t begin, size_t end) {
    stream.clear();
    streamIndices.clear();
    for (size_t k = begin; k < end; ++k) {
        const Entry& e = *opaque[k].entry;
        const Mesh& m = *e.mesh;
        Mat3 nm = glm::transpose(glm::inverse(Mat3(e.model)));
        auto base = static_cast<std::uint32_t>(stream.size());
        size_t n = m.vertices.size();
        bool uv = m.uv.size() == n, colors = m.colors.size() == n;
        const Color tint = e.material->color();
        for (size_t v = 0; v < n; ++v) {
            Vec3 p = Vec3(e.model * Vec4(m.vertices[v], 1.f));
            Vec3 nn = nm * m.normals[v];
            Vec2 t = uv ? m.uv[v] : Vec2(0.f);
            Color c = colors ? m.colors[v] : Color::white();
            stream.push_back({{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {t.x, t.y},
                              {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}});
        }
        for (size_t q = 0; q + 2 < m.indices.size(); q += 3) {
            std::uint32_t a = m.indices[q], b = m.indices[q + 1], c = m.indices[q + 2];
            if (a < n && b < n && c < n) streamIndices.insert(streamIndices.end(), {base + a, base + b, base + c});
        }
    }
    if (streamIndices.empty()) return;
    applyMaterial(cs, *opaque[begin].entry->material, false);
    glUniform4f(mu.color, 1.f, 1.f, 1.f, 1.f);  // each part's colour is in its vertices
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(Mat4(1.f)));
    glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, glm::value_ptr(Mat3(1.f)));
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.size() * sizeof(StreamVertex)), stream.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamIndices.size() * sizeof(std::uint32_t)),
                 streamIndices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(streamIndices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    ++stats.dynamicBatches;
    stats.triangles += static_cast<long long>(streamIndices.size() / 3);
}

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
    int vx = static_cast<int>(std::lround(x0 * tw)), vy = static_cast<int>(std::lround(y0 * th));
    int vw = static_cast<int>(std::lround(x1 * tw)) - vx, vh = static_cast<int>(std::lround(y1 * th)) - vy;
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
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
        if (e.material->shader == ShaderKind::Sky) {
            sky.push_back({&e, 0.f});
            continue;
        }
        float limit = cam.layerCullDistances[static_cast<size_t>(e.layer)];
        if (limit <= 0.f) limit = cam.farClipPlane;
        float d = distanceToBox(cs.position, e.mn, e.mx);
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
            float fit = reach > 0.f ? std::min(1.f, 0.9f * cam.farClipPlane / reach) : 1.f;
            Mat4 model = glm::translate(Mat4(1.f), cs.position) * glm::mat4_cast(e.renderer->transform().rotation()) *
                         glm::scale(Mat4(1.f), scale * fit);
            drawEntry(cs, e, model);
        }
        glEnable(GL_DEPTH_TEST);
        skyDrawn = true;
    }
    if (cam.clearFlags == CameraClearFlags::Skybox && !skyDrawn) drawSky(cs, cam, skyDrawn);

    drawOpaque(cs);

    drawProjectors(cs);

    std::sort(blended.begin(), blended.end(), [](const Visible& a, const Visible& b) {
        if (a.entry->material->renderQueue != b.entry->material->renderQueue)
            return a.entry->material->renderQueue < b.entry->material->renderQueue;
        return a.distance > b.distance;
    });
    if (!blended.empty()) {
        useMeshProgram(cs);
        for (const Visible& v : blended) drawEntry(cs, *v.entry, v.entry->model);
    }
    drawParticles(cs);
    setBlend(ShaderKind::Lit);
    glEnable(GL_CULL_FACE);
}

void GLRenderer::Impl::drawSky(const CameraState& cs, const Camera& cam, bool) {
    MaterialPtr mat;
    for (Skybox* s : cam.object().getComponents<Skybox>())
        if (s->enabled() && s->material) mat = s->material;
    if (!mat) mat = RenderSettings::current().skybox;
    if (mat) {
        Entry e{nullptr, builtinDome, mat, Mat4(1.f), {}, {}, 0};
        float r = 0.9f * cam.farClipPlane;
        Mat4 model = glm::translate(Mat4(1.f), cs.position) * glm::scale(Mat4(1.f), Vec3(r));
        // Drawn as a sky whatever the material's kind, so it never lights, fogs or writes depth.
        Material skyMat = *mat;
        skyMat.shader = ShaderKind::Sky;
        e.material = std::make_shared<Material>(std::move(skyMat));
        glDisable(GL_DEPTH_TEST);
        drawEntry(cs, e, model);
        glEnable(GL_DEPTH_TEST);
        return;
    }
    const RenderSettings& rs = RenderSettings::current();
    gradientProgram.use();
    Mat4 inv = glm::inverse(cs.viewProj);
    glUniformMatrix4fv(gradientProgram.loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3f(gradientProgram.loc("uTop"), rs.skyTop.r, rs.skyTop.g, rs.skyTop.b);
    glUniform3f(gradientProgram.loc("uHorizon"), rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b);
    Color ground{rs.skyHorizon.r * 0.55f, rs.skyHorizon.g * 0.55f, rs.skyHorizon.b * 0.5f};
    glUniform3f(gradientProgram.loc("uGround"), ground.r, ground.g, ground.b);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    glEnable(GL_DEPTH_TEST);
    useMeshProgram(cs);
}

void GLRenderer::Impl::drawProjectors(const CameraState& cs) {
    bool any = false;
    for (const Projector* p : Projector::all()) {
        if (&p->object().engine() != &engine || !shown(*p) || !p->material) continue;
        if (!(cs.camera->cullingMask & (1u << p->object().layer()))) continue;
        if (!any) {
            projectorProgram.use();
            glUniformMatrix4fv(projectorProgram.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(cs.viewProj));
            glUniform1i(projectorProgram.loc("uTex"), 0);
            glEnable(GL_BLEND);
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            glDepthMask(GL_FALSE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.f, -1.f);
            any = true;
        }
        Mat4 pvp = p->viewProjectionMatrix();
        // The projector's reach in the world, to pick the receivers it can touch.
        Mat4 inv = glm::inverse(pvp);
        Vec3 mn(1e30f), mx(-1e30f);
        for (int i = 0; i < 8; ++i) {
            Vec4 c = inv * Vec4(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f, 1.f);
            Vec3 w = Vec3(c) / c.w;
            mn = glm::min(mn, w);
            mx = glm::max(mx, w);
        }
        glUniformMatrix4fv(projectorProgram.loc("uProjector"), 1, GL_FALSE, glm::value_ptr(pvp));
        Vec3 dir = p->transform().forward();
        glUniform3f(projectorProgram.loc("uProjectorDir"), dir.x, dir.y, dir.z);
        Color c = p->material->color();
        glUniform4f(projectorProgram.loc("uColor"), c.r, c.g, c.b, c.a);
        res->bindTexture(p->material->mainTexture());
        for (const Visible& v : opaque) {
            const Entry& e = *v.entry;
            if ((p->ignoreLayers & (1u << e.layer)) || !e.renderer->receiveShadows) continue;
            if (!boxesOverlap(mn, mx, e.mn, e.mx)) continue;
            const gl::GpuMesh* g = res->mesh(e.mesh);
            if (!g) continue;
            if (e.material->doubleSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            glUniformMatrix4fv(projectorProgram.loc("uModel"), 1, GL_FALSE, glm::value_ptr(e.model));
            Mat3 nm = glm::transpose(glm::inverse(Mat3(e.model)));
            glUniformMatrix3fv(projectorProgram.loc("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(nm));
            glBindVertexArray(g->vao);
            glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.triangles += g->indexCount / 3;
        }
    }
    if (any) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        useMeshProgram(cs);
    }
}

void GLRenderer::Impl::streamDraw(GLenum mode) {
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.size() * sizeof(StreamVertex)), stream.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(stream.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<long long>(stream.size() / 3);
}

void GLRenderer::Impl::drawParticles(const CameraState& cs) {
    std::vector<std::pair<float, const ParticleSystem*>> systems;
    for (const ParticleSystem* ps : ParticleSystem::all()) {
        if (&ps->object().engine() != &engine || !shown(*ps) || ps->particleCount() == 0) continue;
        if (!(cs.camera->cullingMask & (1u << ps->object().layer()))) continue;
        systems.emplace_back(glm::length(ps->transform().position() - cs.position), ps);
    }
    if (systems.empty()) return;
    std::sort(systems.begin(), systems.end(), [](auto& a, auto& b) { return a.first > b.first; });
    useMeshProgram(cs);
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(Mat4(1.f)));
    glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, glm::value_ptr(Mat3(1.f)));
    glUniform1i(mu.lit, 0);
    glUniform1i(mu.flat, 0);
    glUniform1f(mu.cutoff, -1.f);
    glDisable(GL_CULL_FACE);
    for (auto& [dist, ps] : systems) {
        const Material* mat = ps->material.get();
        ShaderKind kind = mat ? mat->shader : ShaderKind::Transparent;
        if (!isBlended(kind)) kind = ShaderKind::Transparent;
        setBlend(kind);
        if (mat && mat->mainTexture()) res->bindTexture(mat->mainTexture());
        else {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, res->softParticleTexture());
        }
        Color tint = mat ? mat->color() : Color::white();
        glUniform4f(mu.color, tint.r, tint.g, tint.b, tint.a);
        Vec2 sc = mat ? mat->mainTextureScale : Vec2(1.f), off = mat ? mat->mainTextureOffset : Vec2(0.f);
        glUniform4f(mu.uvST, sc.x, sc.y, off.x, off.y);
        glUniform1i(mu.fog, cs.fog ? (kind == ShaderKind::Additive ? 2 : 1) : 0);
        // Far particles first, so alpha blending layers them correctly.
        std::vector<std::pair<float, const Particle*>> order;
        order.reserve(ps->particles().size());
        for (const Particle& p : ps->particles()) order.emplace_back(glm::dot(p.position - cs.position, cs.camera->transform().forward()), &p);
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
        stream.clear();
        for (auto& [depth, p] : order) {
            float half = ps->sizeAt(*p) * 0.5f;
            Color c = ps->colorAt(*p);
            float a = p->rotation * math::DEG2RAD;
            Vec3 rx = (cs.right * std::cos(a) + cs.up * std::sin(a)) * half;
            Vec3 ry = (cs.up * std::cos(a) - cs.right * std::sin(a)) * half;
            Vec3 corners[4] = {p->position - rx - ry, p->position - rx + ry, p->position + rx + ry, p->position + rx - ry};
            Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int i : {0, 1, 2, 0, 2, 3})
                stream.push_back({{corners[i].x, corners[i].y, corners[i].z}, {0, 0, -1}, {uvs[i].x, uvs[i].y}, {c.r, c.g, c.b, c.a}});
        }
        stats.particles += ps->particleCount();
        streamDraw(GL_TRIANGLES);
    }
    glEnable(GL_CULL_FACE);
}

void GLRenderer::Impl::drawUI() {
    auto sources = UIDrawRegistry::sources();
    if (sources.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
    glViewport(0, 0, screenW, screenH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    uiProgram.use();
    glUniform2f(uiProgram.loc("uScreen"), static_cast<float>(screenW), static_cast<float>(screenH));
    glUniform1i(uiProgram.loc("uTex"), 0);
    Vec2 screen{static_cast<float>(screenW), static_cast<float>(screenH)};
    for (UIDrawSource* src : sources) {
        uiList.commands.clear();
        src->buildDrawList(uiList, screen);
        for (const UIDrawCommand& cmd : uiList.commands) {
            if (cmd.vertices.empty()) continue;
            if (cmd.hasClip) {
                int x = static_cast<int>(std::floor(cmd.clip.x)), y = static_cast<int>(std::floor(cmd.clip.y));
                int w = static_cast<int>(std::ceil(cmd.clip.x + cmd.clip.width)) - x;
                int h = static_cast<int>(std::ceil(cmd.clip.y + cmd.clip.height)) - y;
                if (w <= 0 || h <= 0) continue;
                glEnable(GL_SCISSOR_TEST);
                glScissor(x, y, w, h);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            if (cmd.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            res->bindTexture(cmd.texture);
            stream.clear();
            for (const UIVertex& v : cmd.vertices)
                stream.push_back({{v.position.x, v.position.y, 0.f}, {0, 0, -1}, {v.uv.x, v.uv.y},
                                  {v.color.r, v.color.g, v.color.b, v.color.a}});
            streamDraw(GL_TRIANGLES);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

std::vector<std::uint8_t> GLRenderer::readScreen() const {
    std::vector<std::uint8_t> px(static_cast<size_t>(_impl->screenW) * _impl->screenH * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, _impl->screenFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _impl->screenW, _impl->screenH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

std::vector<std::uint8_t> GLRenderer::readRenderTexture(const RenderTexturePtr& target) {
    if (!_impl->ready || !target) return {};
    const gl::GpuTarget* t = _impl->res->target(target);
    if (!t) return {};
    std::vector<std::uint8_t> px(static_cast<size_t>(t->width) * t->height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, _impl->screenFbo);
    return px;
}

} // namespace eng
