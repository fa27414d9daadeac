/*
 * Turns meshes, textures and render textures into OpenGL objects the first time a draw asks for
 * them, and keeps them in maps keyed by the CPU object's address. Each entry also holds a weak
 * pointer to its owner, since an address can be reused, and mesh and texture entries hold the
 * version last uploaded; a mismatch in either leads to a new upload. Render targets are rebuilt
 * when their size or owner changes. collect() deletes the entries whose owner is gone. All of it,
 * the destructor included, needs the OpenGL context current.
 */
#include "engine/gl/GLResources.h"

#include "engine/core/Log.h"
#include "engine/gl/GLProgram.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace eng::gl {

namespace {
// One interleaved vertex as it lies in the buffer: 12 floats, 48 bytes. uploadMesh() takes stride
// and offsets from this struct, so a new field needs its own attribute pointer there.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

bool softwareRasteriser() {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string name = r ? r : "";
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("SwiftShader") != std::string::npos;
}

// The new texture is still bound to the active unit on return. upload() relies on that to change
// the filters, and bindTexture() to skip a second bind.
GLuint makeTexture(int w, int h, const std::uint8_t* px, bool mipmaps, bool clamp) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // Roads and grass seen at a grazing angle stay sharp into the distance. A GPU does this
        // almost for free; the software rasteriser of our test machines runs ten times slower.
        static const bool anisotropic = (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                         epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) &&
                                        !softwareRasteriser();
        // The static answer is worked out once per process, at the first mipmapped texture, which
        // is the particle puff made in the constructor.
        if (anisotropic) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.f);
    }
    return id;
}
} // namespace

GLResources::GLResources() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    _white = makeTexture(1, 1, white, false, true);
    // A soft round puff for particles without a texture of their own.
    const int n = 32;
    std::vector<std::uint8_t> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to -1..1. Pixel (15, 15) lies 0.044 from the middle, so a
            // is 0.956 and the alpha 232; pixel (23, 15) at 0.47 gets 71; a corner at 1.37 clamps
            // to 0.
            float dx = (x + 0.5f) / n * 2.f - 1.f, dy = (y + 0.5f) / n * 2.f - 1.f;
            float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            size_t i = (static_cast<size_t>(y) * n + x) * 4;
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = static_cast<std::uint8_t>(a * a * 255.f);
        }
    _particle = makeTexture(n, n, px.data(), true, true);
}

GLResources::~GLResources() {
    for (auto& [k, g] : _meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }
    for (auto& [k, t] : _textures) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : _targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    glDeleteTextures(1, &_white);
    glDeleteTextures(1, &_particle);
}

// Rebuilds the vertex and index data from scratch. An attribute array whose length differs from
// the vertex count is ignored as a whole and a default takes its place: normal straight up, uv 0,
// colour white. hasNormals records the first case so that drawEntry() can ask the shader for flat
// normals instead.
void GLResources::uploadMesh(const Mesh& m, GpuMesh& g) {
    size_t n = m.vertices.size();
    std::vector<Vertex> verts(n);
    bool normals = m.normals.size() == n;
    bool uv = m.uv.size() == n;
    bool colors = m.colors.size() == n;
    for (size_t i = 0; i < n; ++i) {
        Vertex& v = verts[i];
        v.position[0] = m.vertices[i].x, v.position[1] = m.vertices[i].y, v.position[2] = m.vertices[i].z;
        Vec3 nn = normals ? m.normals[i] : Vec3(0, 1, 0);
        v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
        Vec2 t = uv ? m.uv[i] : Vec2(0.f);
        v.uv[0] = t.x, v.uv[1] = t.y;
        Color c = colors ? m.colors[i] : Color::white();
        v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
    }
    // Indices that point past the vertices would read garbage on the GPU: drop such triangles.
    std::vector<std::uint32_t> idx;
    idx.reserve(m.indices.size());
    // Whole triangles only: 7 indices give two, and the last index is left out. Adding 2 to i
    // avoids the unsigned wrap that size() - 2 would have on a short list.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a < n && b < n && c < n) idx.insert(idx.end(), {a, b, c});
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    // The vertex array records the element buffer binding, so this has to come after
    // glBindVertexArray; a draw then needs only the vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(POSITION);
    glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(NORMAL);
    glVertexAttribPointer(NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(TEXCOORD);
    glVertexAttribPointer(TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(COLOR);
    glVertexAttribPointer(COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    // Counts the indices that were kept. A mesh whose triangles were all dropped has 0 here and
    // mesh() returns null for it; its version is stored all the same, so it is not uploaded again
    // until it changes.
    g.indexCount = static_cast<GLsizei>(idx.size());
    g.version = m.version();
    g.hasNormals = normals;
    ++meshUploads;
}

// The returned pointer survives later insertions, as unordered_map never moves its elements, but
// not a collect() that frees the entry. A new entry starts at version 0, so a mesh is uploaded
// only if its own version is not 0.
const GpuMesh* GLResources::mesh(const MeshPtr& m) {
    if (!m || m->vertices.empty() || m->indices.empty()) return nullptr;
    auto it = _meshes.find(m.get());
    if (it != _meshes.end() && it->second.owner.lock() != m) {
        // The address was reused by a new mesh: start over.
        it->second.version = 0;
    }
    if (it == _meshes.end()) it = _meshes.emplace(m.get(), GpuMesh{}).first;
    GpuMesh& g = it->second;
    g.owner = m;
    if (g.version != m->version()) uploadMesh(*m, g);
    return g.indexCount > 0 ? &g : nullptr;
}

// Makes a fresh texture instead of refilling the old one, so size, filter and wrap may all differ
// from the last upload. The old name is dead afterwards; the caller must store the returned one.
GLuint GLResources::upload(const Texture& t, GLuint existing) {
    if (existing) glDeleteTextures(1, &existing);
    ++textureUploads;
    bool clamp = t.wrap == TextureWrap::Clamp;
    GLuint id = makeTexture(t.width(), t.height(), t.pixels().data(), t.filter == TextureFilter::Mipmapped, clamp);
    if (t.filter == TextureFilter::Nearest) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    return id;
}

void GLResources::bindTexture(const TexturePtr& t) {
    glActiveTexture(GL_TEXTURE0);
    if (!t) {
        glBindTexture(GL_TEXTURE_2D, _white);
        return;
    }
    if (auto rt = t->renderSource.lock()) {
        const GpuTarget* g = target(rt);
        glBindTexture(GL_TEXTURE_2D, g ? g->color : _white);
        return;
    }
    // glTexImage2D reads width * height * 4 bytes from the pointer, so a shorter pixel array would
    // be read past its end. A 64 x 64 texture needs 16384 bytes.
    if (t->width() <= 0 || t->height() <= 0 ||
        t->pixels().size() < static_cast<size_t>(t->width()) * t->height() * 4) {
        glBindTexture(GL_TEXTURE_2D, _white);
        return;
    }
    GpuTexture& g = _textures[t.get()];
    if (g.owner.lock() != t) g.version = 0;
    g.owner = t;
    if (g.version != t->version() || !g.id) {
        g.id = upload(*t, g.id);
        g.version = t->version();
    } else {
        glBindTexture(GL_TEXTURE_2D, g.id);
    }
}

// Returns the framebuffer of a render texture, making it on first use and again when the size
// changes or the address now belongs to another render texture.
const GpuTarget* GLResources::target(const RenderTexturePtr& rt) {
    if (!rt) return nullptr;
    GpuTarget& g = _targets[rt.get()];
    bool stale = g.owner.lock() != rt || g.width != rt->width() || g.height != rt->height();
    if (g.fbo && !stale) return &g;
    if (g.fbo) {
        glDeleteFramebuffers(1, &g.fbo);
        glDeleteTextures(1, &g.color);
        glDeleteRenderbuffers(1, &g.depth);
        // Clearing the entry puts depth back to 0, so a target rebuilt without a depth buffer does
        // not keep the deleted name.
        g = {};
    }
    g.owner = rt;
    g.width = rt->width();
    g.height = rt->height();
    glGenTextures(1, &g.color);
    glBindTexture(GL_TEXTURE_2D, g.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &g.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
    if (rt->depthBits() > 0) {
        glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        // Requests of 1 to 16 bits get a 16-bit buffer, larger ones a 24-bit buffer; with 0 the
        // target has no depth attachment at all.
        glRenderbufferStorage(GL_RENDERBUFFER, rt->depthBits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                              g.width, g.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::errorf("Render texture {}x{} is not usable on this device", g.width, g.height);
    rt->glColor = g.color;
    rt->glDepth = g.depth;
    rt->glFramebuffer = g.fbo;
    return &g;
}

void GLResources::collect() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _targets.begin(); it != _targets.end();) {
        if (it->second.owner.expired()) {
            glDeleteFramebuffers(1, &it->second.fbo);
            glDeleteTextures(1, &it->second.color);
            glDeleteRenderbuffers(1, &it->second.depth);
            it = _targets.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng::gl
