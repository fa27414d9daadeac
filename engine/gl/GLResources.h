#pragma once
// GPU copies of meshes, textures and render targets, made on first use and made again when the
// CPU side's version changes. Entries of meshes and textures that no longer exist are freed at
// collect().
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

namespace eng::gl {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
    bool hasNormals = false;
    std::weak_ptr<Mesh> owner;
};

struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    std::weak_ptr<RenderTexture> owner;
};

class GLResources {
public:
    GLResources();
    ~GLResources();
    GLResources(const GLResources&) = delete;
    GLResources& operator=(const GLResources&) = delete;

    // Null for an empty mesh.
    const GpuMesh* mesh(const MeshPtr& m);
    // Binds the texture for sampling in unit 0; null binds plain white.
    void bindTexture(const TexturePtr& t);
    GLuint whiteTexture() const { return _white; }
    GLuint softParticleTexture() const { return _particle; }
    const GpuTarget* target(const RenderTexturePtr& rt);

    // Frees the GPU copies whose CPU side is gone.
    void collect();

    int meshUploads = 0, textureUploads = 0;  // since the counters were last reset

private:
    struct GpuTexture {
        GLuint id = 0;
        std::uint64_t version = 0;
        std::weak_ptr<Texture> owner;
    };
    GLuint upload(const Texture& t, GLuint existing);
    void uploadMesh(const Mesh& m, GpuMesh& g);

    std::unordered_map<const Mesh*, GpuMesh> _meshes;
    std::unordered_map<const Texture*, GpuTexture> _textures;
    std::unordered_map<const RenderTexture*, GpuTarget> _targets;
    GLuint _white = 0, _particle = 0;
};

} // namespace eng::gl
