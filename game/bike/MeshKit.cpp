/*
 * Builds meshes with vertex colours and texture coordinates. Wedges, boxes and cylinders are made
 * of quads with four vertices of their own, which lets each face carry its own shade. The
 * ellipsoid instead uses one grid of vertices shared by neighbouring cells, and the wheel joins
 * three cylinders into one mesh.
 */
#include "game/bike/MeshKit.h"

#include <cmath>

using eng::Color;
using eng::Vec3;

namespace {
void quad(eng::Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col) {
    // Indices are offset by the vertices already present: the second quad of a mesh has base 4 and
    // adds 4, 5, 6 and 4, 6, 7. The corners must therefore run round the face in order.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vec3& v : {a, b, c, d}) {
        m.vertices.push_back(v);
        m.colors.push_back(col);
    }
    // Each face maps the whole texture (suits, tread).
    for (const eng::Vec2& t : {eng::Vec2(0, 0), eng::Vec2(1, 0), eng::Vec2(1, 1), eng::Vec2(0, 1)}) m.uv.push_back(t);
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
} // namespace

namespace MeshKit {

eng::MeshPtr wedge(Vec3 s, eng::Vec2 top, Color c) {
    auto m = std::make_shared<eng::Mesh>();
    const float x = s.x * 0.5f, y = s.y * 0.5f, z = s.z * 0.5f;
    // Only the top corners are scaled: s.x = 2 with top.x = 0.5 gives x = 1 below and tx = 0.5
    // above. A factor of 0 pinches the top to a ridge.
    const float tx = x * top.x, tz = z * top.y;
    const Vec3 b0{-x, -y, -z}, b1{x, -y, -z}, b2{x, -y, z}, b3{-x, -y, z};
    const Vec3 t0{-tx, y, -tz}, t1{tx, y, -tz}, t2{tx, y, tz}, t3{-tx, y, tz};
    // Each face lists its corners so that (b - a) x (c - a) points out of the solid. Reversing the
    // order would turn the face inwards.
    quad(*m, t0, t3, t2, t1, c);                 // top
    quad(*m, b0, b1, b2, b3, shade(c, 0.5f));    // bottom
    quad(*m, b3, b2, t2, t3, shade(c, 0.9f));    // front (+z)
    quad(*m, b1, b0, t0, t1, shade(c, 0.7f));    // back
    quad(*m, b2, b1, t1, t2, shade(c, 0.8f));    // right
    quad(*m, b0, b3, t3, t0, shade(c, 0.8f));    // left
    m->recalculateNormals();
    return m;
}

eng::MeshPtr box(Vec3 s, Color c) { return wedge(s, {1.f, 1.f}, c); }

eng::MeshPtr cylinderX(float r, float w, int n, Color c) {
    auto m = std::make_shared<eng::Mesh>();
    const float h = w * 0.5f;
    for (int i = 0; i < n; ++i) {
        const float a0 = 2.f * eng::math::PI * i / n, a1 = 2.f * eng::math::PI * (i + 1) / n;
        const Vec3 p0{0, r * std::cos(a0), r * std::sin(a0)}, p1{0, r * std::cos(a1), r * std::sin(a1)};
        quad(*m, p0 + Vec3(-h, 0, 0), p1 + Vec3(-h, 0, 0), p1 + Vec3(h, 0, 0), p0 + Vec3(h, 0, 0), c);
        // The first and last corners of a cap piece are both the centre, so the quad's second
        // triangle has no area and the first one fills the slice.
        quad(*m, Vec3(h, 0, 0), p0 + Vec3(h, 0, 0), p1 + Vec3(h, 0, 0), Vec3(h, 0, 0), shade(c, 0.85f));
        quad(*m, Vec3(-h, 0, 0), p1 + Vec3(-h, 0, 0), p0 + Vec3(-h, 0, 0), Vec3(-h, 0, 0), shade(c, 0.85f));
    }
    m->recalculateNormals();
    return m;
}

eng::MeshPtr wheel(float r, float w, Color rim) {
    auto tyre = cylinderX(r, w, 20, Color(0.08f, 0.08f, 0.09f));
    // Disc and hub are smaller in radius but wider than the tyre, so they stand out from its side
    // caps instead of being hidden: for w = 1 by 0.04 and 0.15 on each side.
    auto disc = cylinderX(r * 0.62f, w * 1.08f, 16, rim);
    auto hub = cylinderX(r * 0.18f, w * 1.3f, 10, Color(0.7f, 0.7f, 0.72f));
    tyre->append(*disc, eng::Mat4(1.f));
    tyre->append(*hub, eng::Mat4(1.f));
    tyre->recalculateNormals();
    return tyre;
}

eng::MeshPtr ellipsoid(Vec3 r, int rings, int segs, Color c) {
    auto m = std::make_shared<eng::Mesh>();
    for (int i = 0; i <= rings; ++i) {
        // rings and segs are divisors here and below, so both must be at least 1.
        const float v = eng::math::PI * i / rings;
        // The last column repeats the positions of the first but with a texture u of 1, so the
        // texture closes round the seam without running backwards.
        for (int j = 0; j <= segs; ++j) {
            const float u = 2.f * eng::math::PI * j / segs;
            m->vertices.push_back({r.x * std::sin(v) * std::cos(u), r.y * std::cos(v), r.z * std::sin(v) * std::sin(u)});
            m->colors.push_back(c);
            m->uv.push_back({static_cast<float>(j) / segs, static_cast<float>(i) / rings});
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            // A row holds segs + 1 vertices, so b lies directly below a. With segs = 8, the cell i
            // = 1, j = 2 has a = 11 and b = 20.
            const auto a = static_cast<std::uint32_t>(i * (segs + 1) + j), b = a + static_cast<std::uint32_t>(segs + 1);
            for (std::uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) m->indices.push_back(k);
        }
    m->recalculateNormals();
    return m;
}

} // namespace MeshKit
