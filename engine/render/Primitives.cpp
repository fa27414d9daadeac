/*
 * Builds simple solids and surfaces as meshes. The builders append vertices, normals and uv in
 * step, add indices that wind clockwise as seen from the visible side, and pass the result to
 * finish(), whose markChanged() fits the bounds. Vertices are repeated wherever neighbouring faces
 * need different normals or uv. Segment counts that are too small are raised to a usable minimum
 * rather than refused.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace eng::Primitives {

namespace {

// Adds a quad whose corners a, b, c, d run clockwise seen from the front.
void addQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec2 uvA, Vec2 uvC) {
    // Taken before the insert so that the indices start at the first new corner: the box's third
    // face has base 8 and uses 8, 9, 10 and 8, 10, 11.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    // Corners b and d mix the two given pairs: from (0, 0) and (1, 1), b gets (0, 1) and d gets
    // (1, 0).
    m.uv.insert(m.uv.end(), {uvA, {uvA.x, uvC.y}, uvC, {uvC.x, uvA.y}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshPtr finish(MeshPtr m, const char* name) {
    m->name = name;
    m->markChanged();
    return m;
}

} // namespace

// The box is centred on the origin and has 24 vertices, not 8, because each corner belongs to
// three faces with different normals.
MeshPtr cube(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    Vec3 h = size * 0.5f;
    const Vec2 u0{0, 0}, u1{1, 1};
    // Each face: corners bottom-left, top-left, top-right, bottom-right as seen from outside.
    addQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1}, u0, u1);  // front (-Z)
    addQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1}, u0, u1);      // back (+Z)
    addQuad(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0}, u0, u1);      // right
    addQuad(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0}, u0, u1); // left
    addQuad(*m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0}, u0, u1);      // top
    addQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0}, u0, u1); // bottom
    return finish(m, "Cube");
}

// A flat grid centred on the origin at y = 0. It needs one more vertex than segments along each
// side: 2 x 1 segments make 3 x 2 = 6 vertices and 4 triangles.
MeshPtr plane(float width, float depth, int segmentsX, int segmentsZ, Vec2 uvRepeat) {
    auto m = std::make_shared<Mesh>();
    // At least one segment, since the counts are divisors below.
    segmentsX = std::max(1, segmentsX);
    segmentsZ = std::max(1, segmentsZ);
    for (int z = 0; z <= segmentsZ; ++z)
        for (int x = 0; x <= segmentsX; ++x) {
            float fx = static_cast<float>(x) / segmentsX, fz = static_cast<float>(z) / segmentsZ;
            m->vertices.push_back({(fx - 0.5f) * width, 0.f, (fz - 0.5f) * depth});
            m->normals.push_back({0, 1, 0});
            // uvRepeat stretches the range, so a value of 4 runs the uv from 0 to 4 across the
            // plane.
            m->uv.push_back({fx * uvRepeat.x, fz * uvRepeat.y});
        }
    // Has to match the order of the pushes above, x running fastest: with segmentsX = 2, the
    // vertex at x = 1, z = 1 is 1 * 3 + 1 = 4.
    auto idx = [&](int x, int z) { return static_cast<std::uint32_t>(z * (segmentsX + 1) + x); };
    for (int z = 0; z < segmentsZ; ++z)
        for (int x = 0; x < segmentsX; ++x) {
            // Seen from above (+Y): near-left, far-left, far-right is clockwise.
            std::uint32_t a = idx(x, z), b = idx(x, z + 1), c = idx(x + 1, z + 1), d = idx(x + 1, z);
            m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
        }
    return finish(m, "Plane");
}

// Stands upright in the XY plane, centred on the origin and facing -Z.
MeshPtr quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    float w = width * 0.5f, h = height * 0.5f;
    addQuad(*m, {-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}, {0, 0, -1}, {0, 0}, {1, 1});
    return finish(m, "Quad");
}

namespace {
// Lays rings of vertices from the bottom pole to the top one and joins neighbouring rings with two
// triangles per cell. The inside flag turns both the normals and the winding; the two must change
// together, or lighting and visible side would disagree.
MeshPtr sphereImpl(float radius, int segments, int rings, bool inside) {
    auto m = std::make_shared<Mesh>();
    // Three segments and two rings are the fewest that still enclose a volume.
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings;        // 0 at the bottom pole
        float phi = (v - 0.5f) * math::PI;              // -90..90 degrees of latitude
        // The last column repeats the first one's positions but has u = 1 instead of 0; sharing
        // them would squeeze the whole texture backwards into the last strip.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float theta = u * 2.f * math::PI;
            Vec3 n{std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta)};
            m->vertices.push_back(n * radius);
            m->normals.push_back(inside ? -n : n);
            m->uv.push_back({u, v});
        }
    }
    auto idx = [&](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
    // In the rows at the poles one triangle of each cell has practically no area, because all
    // vertices of a pole ring meet in one point.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = idx(r, s), b = idx(r + 1, s), c = idx(r + 1, s + 1), d = idx(r, s + 1);
            // Longitude grows towards +X from +Z (clockwise seen from above); from outside,
            // a (low), b (high), c (high, next) runs anticlockwise, so outward faces flip it.
            if (inside) m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
            else m->indices.insert(m->indices.end(), {a, c, b, a, d, c});
        }
    return m;
}
} // namespace

MeshPtr sphere(float radius, int segments, int rings) { return finish(sphereImpl(radius, segments, rings, false), "Sphere"); }

// A whole sphere, not a half one, made to be seen from within.
MeshPtr skyDome(float radius, int segments, int rings) { return finish(sphereImpl(radius, segments, rings, true), "SkyDome"); }

// Stands on y = 0 and reaches up to height, unlike the box, which is centred. Each segment adds
// its own 4 side and 6 cap vertices, so 8 segments give 80.
MeshPtr cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(3, segments);
    for (int s = 0; s < segments; ++s) {
        float t0 = 2.f * math::PI * s / segments, t1 = 2.f * math::PI * (s + 1) / segments;
        Vec3 p0{std::sin(t0) * radius, 0, std::cos(t0) * radius}, p1{std::sin(t1) * radius, 0, std::cos(t1) * radius};
        Vec3 up{0, height, 0};
        auto base = static_cast<std::uint32_t>(m->vertices.size());
        // Both points lie at y = 0, so these normals are horizontal. Neighbouring segments compute
        // matching ones at their common edge, which makes the side look round.
        Vec3 n0 = math::normalizeSafe(p0), n1 = math::normalizeSafe(p1);
        float u0 = static_cast<float>(s) / segments, u1 = static_cast<float>(s + 1) / segments;
        m->vertices.insert(m->vertices.end(), {p0, p0 + up, p1 + up, p1});
        m->normals.insert(m->normals.end(), {n0, n0, n1, n1});
        m->uv.insert(m->uv.end(), {{u0, 0}, {u0, 1}, {u1, 1}, {u1, 0}});
        // The side seen from outside: p1 lies to the right of p0 when looking at it from outside?
        // Longitude grows clockwise seen from above, so from outside p1 is to the left: flip.
        m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        // Caps.
        auto c = static_cast<std::uint32_t>(m->vertices.size());
        // The caps need vertical normals and so cannot reuse the side's vertices. Each segment
        // adds one slice to the top and one to the bottom, both starting at the centre.
        m->vertices.insert(m->vertices.end(), {up, p0 + up, p1 + up, Vec3(0.f), p0, p1});
        m->normals.insert(m->normals.end(), {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}});
        // The cap's uv trace a circle of radius 0.5 around (0.5, 0.5), which just fits the
        // texture.
        m->uv.insert(m->uv.end(), {{0.5f, 0.5f}, {0.5f + std::sin(t0) * 0.5f, 0.5f + std::cos(t0) * 0.5f},
                                   {0.5f + std::sin(t1) * 0.5f, 0.5f + std::cos(t1) * 0.5f}, {0.5f, 0.5f},
                                   {0.5f + std::sin(t0) * 0.5f, 0.5f + std::cos(t0) * 0.5f},
                                   {0.5f + std::sin(t1) * 0.5f, 0.5f + std::cos(t1) * 0.5f}});
        // The bottom slice takes its rim points in reverse order, as it is seen from below.
        m->indices.insert(m->indices.end(), {c, c + 1, c + 2, c + 3, c + 5, c + 4});
    }
    return finish(m, "Cylinder");
}

MeshPtr cone(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(3, segments);
    Vec3 tip{0, height, 0};
    // The upward part of the side normal for a horizontal part of 1. With radius 1 and height 2 it
    // is 0.5, and (0, 0.5, 1) is perpendicular to the edge (0, 2, -1) from rim to tip. The lower
    // limit avoids dividing by a zero height.
    float slope = radius / std::max(1e-4f, height);
    for (int s = 0; s < segments; ++s) {
        float t0 = 2.f * math::PI * s / segments, t1 = 2.f * math::PI * (s + 1) / segments;
        Vec3 p0{std::sin(t0) * radius, 0, std::cos(t0) * radius}, p1{std::sin(t1) * radius, 0, std::cos(t1) * radius};
        Vec3 n0 = math::normalizeSafe(Vec3(std::sin(t0), slope, std::cos(t0)));
        Vec3 n1 = math::normalizeSafe(Vec3(std::sin(t1), slope, std::cos(t1)));
        // Each segment has its own tip vertex with the middle normal of its two edges; in one
        // shared tip the sideways parts would cancel out and leave it pointing straight up.
        Vec3 nt = math::normalizeSafe(n0 + n1);
        auto b = static_cast<std::uint32_t>(m->vertices.size());
        float u0 = static_cast<float>(s) / segments, u1 = static_cast<float>(s + 1) / segments;
        m->vertices.insert(m->vertices.end(), {p0, tip, p1, Vec3(0.f), p0, p1});
        m->normals.insert(m->normals.end(), {n0, nt, n1, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}});
        m->uv.insert(m->uv.end(), {{u0, 0}, {(u0 + u1) * 0.5f, 1}, {u1, 0}, {0.5f, 0.5f}, {u0, 0}, {u1, 0}});
        // The side runs p0, p1, tip to face outwards, and the base slice runs centre, p1, p0 to
        // face down.
        m->indices.insert(m->indices.end(), {b, b + 2, b + 1, b + 3, b + 5, b + 4});
    }
    return finish(m, "Cone");
}

} // namespace eng::Primitives
