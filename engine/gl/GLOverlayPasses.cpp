// What is drawn over the meshes: particles as camera-facing quads, and the 2D UI layer.
#include "engine/gl/GLRendererImpl.h"

#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

namespace eng {

using namespace gl;

// Uploads the vertices gathered in stream and draws them in one call. glBufferData replaces the
// whole storage, so earlier draws keep their data. The triangle count assumes three vertices per
// triangle, as with GL_TRIANGLES.
void GLRenderer::Impl::streamDraw(GLenum mode) {
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.size() * sizeof(StreamVertex)), stream.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(stream.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<long long>(stream.size() / 3);
}

// Draws the particle systems of this engine that the camera's mask admits, one draw call per
// system. Whole systems are sorted by distance and particles only within their system, so two
// overlapping systems do not interleave.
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
    // The quads are built in world space below, so the model matrix is the identity.
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(Mat4(1.f)));
    glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, glm::value_ptr(Mat3(1.f)));
    glUniform1i(mu.lit, 0);
    glUniform1i(mu.flat, 0);
    // The same -1 that gather puts in the batch key for a material without a cutoff.
    glUniform1f(mu.cutoff, -1.f);
    glDisable(GL_CULL_FACE);
    for (auto& [dist, ps] : systems) {
        const Material* mat = ps->material.get();
        ShaderKind kind = mat ? mat->shader : ShaderKind::Transparent;
        // Particles are always blended: a material with an opaque shader kind is drawn as
        // Transparent instead.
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
        // Sorts by depth along the view direction, not by distance. The pointers stay valid
        // because the particle list is not changed while it is drawn.
        for (const Particle& p : ps->particles()) order.emplace_back(glm::dot(p.position - cs.position, cs.camera->transform().forward()), &p);
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
        stream.clear();
        for (auto& [depth, p] : order) {
            float half = ps->sizeAt(*p) * 0.5f;
            Color c = ps->colorAt(*p);
            float a = p->rotation * math::DEG2RAD;
            // Turns the camera's right and up axes by the particle's rotation. Size 2 at 90
            // degrees gives half = 1, rx = up and ry = -right, so the quad still faces the camera.
            Vec3 rx = (cs.right * std::cos(a) + cs.up * std::sin(a)) * half;
            Vec3 ry = (cs.up * std::cos(a) - cs.right * std::sin(a)) * half;
            Vec3 corners[4] = {p->position - rx - ry, p->position - rx + ry, p->position + rx + ry, p->position + rx - ry};
            Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // Two triangles, 0-1-2 and 0-2-3, share the diagonal; six vertices per particle, with
            // no index buffer.
            for (int i : {0, 1, 2, 0, 2, 3})
                stream.push_back({{corners[i].x, corners[i].y, corners[i].z}, {0, 0, -1}, {uvs[i].x, uvs[i].y}, {c.r, c.g, c.b, c.a}});
        }
        stats.particles += ps->particleCount();
        streamDraw(GL_TRIANGLES);
    }
    glEnable(GL_CULL_FACE);
}

// Draws each registered source onto the screen target, in the order the registry returns them, so
// later ones cover earlier ones. It runs after the cameras and sets its own viewport and scissor,
// since a camera may have left a smaller area.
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
        // One list serves every source, so the previous source's commands must go before the next
        // one fills it.
        uiList.commands.clear();
        src->buildDrawList(uiList, screen);
        for (const UIDrawCommand& cmd : uiList.commands) {
            if (cmd.vertices.empty()) continue;
            if (cmd.hasClip) {
                // Rounds the clip outwards to whole pixels so that partly covered edges survive: x
                // = 10.3 with width 5.2 spans 10 to 16, giving w = 6.
                int x = static_cast<int>(std::floor(cmd.clip.x)), y = static_cast<int>(std::floor(cmd.clip.y));
                int w = static_cast<int>(std::ceil(cmd.clip.x + cmd.clip.width)) - x;
                int h = static_cast<int>(std::ceil(cmd.clip.y + cmd.clip.height)) - y;
                // An empty clip hides the command; a negative size would also be an OpenGL error.
                if (w <= 0 || h <= 0) continue;
                glEnable(GL_SCISSOR_TEST);
                glScissor(x, y, w, h);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            // Additive commands add colour but leave the target's alpha as it was; the others
            // blend alpha as coverage.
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
    // Depth testing is turned back on, while face culling stays off until render enables it for
    // the next frame.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

} // namespace eng
