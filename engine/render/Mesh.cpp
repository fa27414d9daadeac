/*
 * Edits and measures triangle geometry held in parallel arrays, in which normals, uv and colours
 * match the vertices by index. Clearing, rebuilding normals and appending end in markChanged(),
 * which raises the version and refits the bounds together.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace eng {

void Bounds::encapsulate(Vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}
bool Bounds::contains(Vec3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

void Mesh::clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    indices.clear();
    markChanged();
}

void Mesh::recalculateNormals() {
    normals.assign(vertices.size(), Vec3(0.f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left-handed world: clockwise triangles seen from the front face outwards.
        Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is as long as twice the triangle's area and is added unscaled, so
        // large triangles weigh more in a shared vertex's normal.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) n = math::normalizeSafe(n);
    markChanged();
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        _bounds = {};
        return;
    }
    // Growing has to begin at a real vertex; a default box sits at the origin and would keep (0,
    // 0, 0) inside.
    _bounds.min = _bounds.max = vertices.front();
    for (const Vec3& v : vertices) _bounds.encapsulate(v);
}

void Mesh::markChanged() {
    ++_version;
    recalculateBounds();
}

void Mesh::append(const Mesh& other, const Mat4& m, Color tint) {
    std::uint32_t base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular to their surface when m scales the axes
    // unequally.
    Mat3 nm = glm::transpose(glm::inverse(Mat3(m)));
    // Read before the loop grows the vertices. An optional array is extended only if it was
    // complete, since filling a missing one halfway would pair its values with the wrong vertices.
    bool hadNormals = normals.size() == vertices.size();
    bool hadUv = uv.size() == vertices.size();
    bool hadColors = colors.size() == vertices.size();
    for (size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(Vec3(m * Vec4(other.vertices[i], 1.f)));
        if (hadNormals || base == 0)
            normals.push_back(i < other.normals.size() ? math::normalizeSafe(nm * other.normals[i]) : Vec3(0, 1, 0));
        if (hadUv || base == 0) uv.push_back(i < other.uv.size() ? other.uv[i] : Vec2(0.f));
        Color c = i < other.colors.size() ? other.colors[i] : Color::white();
        if (hadColors || base == 0) colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    }
    // Shifted past the vertices already here: with 100 of them, index 2 becomes 102.
    for (std::uint32_t idx : other.indices) indices.push_back(base + idx);
    markChanged();
}

} // namespace eng
