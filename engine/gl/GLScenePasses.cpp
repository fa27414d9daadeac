// Drawing a camera's view: materials, opaque meshes (merged where they can be), the sky and the
// projected shadows.
#include "engine/gl/GLRendererImpl.h"

#include "engine/gl/GLCulling.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/Skybox.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace eng {

using namespace gl;

// Blended surfaces are still tested against depth but do not write it, so they cannot hide one
// another. Sky takes the default branch with the opaque kinds. The depth mask also governs
// glClear, so a depth clear after a blended draw needs the mask back on first.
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

// Makes the mesh program current and sets what stays the same for a whole view; applyMaterial()
// and the draw methods set the rest. glUniform calls write to the current program, so this has to
// run again after a pass that switched to another one.
void GLRenderer::Impl::useMeshProgram(const CameraState& cs) {
    meshProgram.use();
    const RenderSettings& rs = RenderSettings::current();
    glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, glm::value_ptr(cs.viewProj));
    glUniform1i(mu.tex, 0);
    Vec3 dir{0.3f, -1.f, 0.4f}, col{0.f};
    // A main light that belongs to another engine is ignored. The colour then stays black, which
    // leaves only ambient light, and the default direction still gives the shader a unit vector.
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
    // The inverse transpose keeps normals at right angles to a stretched surface: with scale (2,
    // 1, 1) a normal's x is multiplied by 0.5, not 2. The shader normalises the result.
    Mat3 nm = glm::transpose(glm::inverse(Mat3(model)));
    glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, glm::value_ptr(nm));
    glBindVertexArray(g->vao);
    // A mirrored object (negative scale on one axis) turns its triangles' winding round.
    bool mirrored = glm::determinant(Mat3(model)) < 0.f;
    if (mirrored) glFrontFace(GL_CCW);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    if (mirrored) glFrontFace(GL_CW);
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
    // Additive colour is faded to black, which adds nothing; faded to the fog colour, a distant
    // glow would brighten the fog behind it.
    if (cs.fog && kind != ShaderKind::Sky) fog = kind == ShaderKind::Additive ? 2 : 1;
    glUniform1i(mu.fog, fog);
    glUniform1f(mu.cutoff, mat.hasProperty("_Cutoff") ? mat.getFloat("_Cutoff") : -1.f);
}

// Needs a mesh and a material on the entry. The normal count has to match because drawBatch()
// reads a normal for every vertex and turns flat normals off. Blended kinds are refused because
// their result depends on the order they are drawn in, which grouping by key would upset.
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
        // Within a queue the single draws come first, nearest first, then the batchable ones
        // grouped by key. Keys go before distance because equal keys have to end up side by side
        // for the loop below to merge them. Textures compare by address, so the order of the
        // groups carries no meaning.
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
        // If the sorted list is one single draw, then keys A, A, A, B, the runs are [0,1), [1,4)
        // and [4,5): the middle one is merged, the others are drawn from their own buffers.
        if (e.batchable)
            while (j < opaque.size() && opaque[j].entry->batchable && opaque[j].entry->key == e.key) ++j;
        if (j - i == 1) drawEntry(cs, e, e.model);
        else drawBatch(cs, i, j);
        i = j;
    }
}

// Merges the entries from begin up to, but not including, end into one draw in world space. They
// have to be batchable with equal keys, because the first entry's material sets the state for all
// of them.
void GLRenderer::Impl::drawBatch(const CameraState& cs, size_t begin, size_t end) {
    stream.clear();
    streamIndices.clear();
    for (size_t k = begin; k < end; ++k) {
        const Entry& e = *opaque[k].entry;
        const Mesh& m = *e.mesh;
        Mat3 nm = glm::transpose(glm::inverse(Mat3(e.model)));
        // Indices count from each mesh's own start. If 4 vertices are already in the stream, base
        // is 4 and index 2 becomes 6.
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
        // Baked into world space, a mirrored part's triangles are turned back to clockwise.
        bool mirrored = glm::determinant(Mat3(e.model)) < 0.f;
        for (size_t q = 0; q + 2 < m.indices.size(); q += 3) {
            std::uint32_t a = m.indices[q], b = m.indices[q + 1], c = m.indices[q + 2];
            if (mirrored) std::swap(b, c);
            // Checked before base is added: afterwards a bad index could land on a vertex of
            // another part.
            if (a < n && b < n && c < n) streamIndices.insert(streamIndices.end(), {base + a, base + b, base + c});
        }
    }
    if (streamIndices.empty()) return;
    applyMaterial(cs, *opaque[begin].entry->material, false);
    // Has to follow applyMaterial(), which has just set the first part's colour; left in place,
    // that would be multiplied in a second time.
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

// Takes the material from an enabled Skybox on the camera's object, the last one if there are
// several, then from the render settings, and draws a colour gradient if neither has one. Needs
// the mesh program current on entry and leaves it so. With the depth test off the sky covers what
// is already there, so it has to come before the objects in front of it.
void GLRenderer::Impl::drawSky(const CameraState& cs, const Camera& cam, bool) {
    MaterialPtr mat;
    for (Skybox* s : cam.object().getComponents<Skybox>())
        if (s->enabled() && s->material) mat = s->material;
    if (!mat) mat = RenderSettings::current().skybox;
    if (mat) {
        Entry e{nullptr, builtinDome, mat, Mat4(1.f), {}, {}, 0};
        // The dome is centred on the camera, so it never comes nearer. A far plane at 1000 gives a
        // scale of 900, which keeps a dome of radius 1 from being clipped.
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
    // The core profile needs a vertex array bound for a draw, even when the shader takes no
    // attributes and builds its corners from gl_VertexID.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    glEnable(GL_DEPTH_TEST);
    useMeshProgram(cs);
}

// Draws the receivers a second time with each projector's picture multiplied onto them. It reads
// the opaque list and relies on the depth already drawn, so it has to run after the opaque pass of
// the same camera.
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
            // The result is the fragment times the frame: 0.6 over 0.5 leaves 0.3.
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            glDepthMask(GL_FALSE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pulls the second drawing slightly towards the camera, so that it does not flicker
            // against the same surface, whose merged vertices went through different arithmetic.
            glPolygonOffset(-1.f, -1.f);
            any = true;
        }
        Mat4 pvp = p->viewProjectionMatrix();
        // The projector's reach in the world, to pick the receivers it can touch.
        Mat4 inv = glm::inverse(pvp);
        Vec3 mn(1e30f), mx(-1e30f);
        for (int i = 0; i < 8; ++i) {
            // The bits of i pick the signs: i = 5 gives (1, -1, 1). Dividing by w undoes a
            // perspective projection. The box around the eight corners can be larger than the true
            // volume, so the shader still drops the fragments outside it.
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
            bool mirrored = glm::determinant(Mat3(e.model)) < 0.f;
            if (mirrored) glFrontFace(GL_CCW);
            glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            if (mirrored) glFrontFace(GL_CW);
            ++stats.drawCalls;
            stats.triangles += g->indexCount / 3;
        }
    }
    if (any) {
        // applyMaterial() never touches the polygon offset, so if it stayed on it would shift the
        // draws that follow.
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        useMeshProgram(cs);
    }
}

} // namespace eng
