/*
 * Copies a piece's transformed, tinted vertices and its indices onto the end of a mesh, leaving
 * the bounds to the caller.
 */
#include "game/tracks/MeshMerge.h"

namespace MeshMerge {

void append(eng::Mesh& into, const eng::Mesh& piece, const eng::Mat4& m, eng::Color tint) {
    // Taken before any vertex is added: with 100 already there, the piece's index 2 becomes 102.
    const std::uint32_t base = static_cast<std::uint32_t>(into.vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling, so m must be
    // invertible.
    const eng::Mat3 nm = glm::transpose(glm::inverse(eng::Mat3(m)));
    // Every attribute array stays as long as the vertex array.
    into.normals.resize(base);
    into.uv.resize(base);
    into.colors.resize(base, eng::Color::white());
    for (size_t i = 0; i < piece.vertices.size(); ++i) {
        into.vertices.push_back(eng::Vec3(m * eng::Vec4(piece.vertices[i], 1.f)));
        into.normals.push_back(i < piece.normals.size() ? eng::math::normalizeSafe(nm * piece.normals[i]) : eng::Vec3(0, 1, 0));
        into.uv.push_back(i < piece.uv.size() ? piece.uv[i] : eng::Vec2(0.f));
        eng::Color c = i < piece.colors.size() ? piece.colors[i] : eng::Color::white();
        into.colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    }
    for (std::uint32_t idx : piece.indices) into.indices.push_back(base + idx);
}

} // namespace MeshMerge
