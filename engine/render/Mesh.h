#pragma once
// Geometry as the CPU sees it. The renderer uploads a mesh again whenever its version changes, so
// run-time meshes (brake marks, the VR road) call markChanged() after editing.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Bounds {
    Vec3 min{0.f}, max{0.f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    void encapsulate(Vec3 p);
    bool contains(Vec3 p) const;
};

class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;    // empty: flat shading from positions
    std::vector<Vec2> uv;
    std::vector<Color> colors;    // per-vertex tint, multiplied with the material colour
    std::vector<std::uint32_t> indices;  // triangles

    void clear();
    void recalculateNormals();
    void recalculateBounds();
    const Bounds& bounds() const { return _bounds; }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    std::uint64_t version() const { return _version; }
    void markChanged();

    // Appends another mesh transformed by m (used to merge static scenery into few draw calls).
    void append(const Mesh& other, const Mat4& m, Color tint = Color::white());

private:
    Bounds _bounds;
    std::uint64_t _version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace eng
