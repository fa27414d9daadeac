/*
 * Conservative visibility tests on axis-aligned boxes: worldBox turns local bounds into a world
 * box, which boxOutside checks against the planes from frustumPlanes.
 */
#include "engine/gl/GLCulling.h"

#include <algorithm>
#include <cmath>

namespace eng::gl {

std::array<Plane, 6> frustumPlanes(const Mat4& m) {
    std::array<Plane, 6> p;
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z; r3 + r0 is the
    // left side of that test as a plane, r3 - r0 the right.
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
        // If even this corner is behind the plane, the whole box is. A box outside near a frustum
        // corner may still pass, which costs a draw but hides nothing.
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

} // namespace eng::gl
