#pragma once
// Box tests the renderer culls with: a camera's frustum planes and world-space boxes.
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <array>

namespace eng::gl {

struct Plane {
    Vec3 n;
    float d;
};

// The six planes of a view-projection's frustum, normals pointing inwards.
std::array<Plane, 6> frustumPlanes(const Mat4& viewProj);
bool boxOutside(const std::array<Plane, 6>& planes, Vec3 mn, Vec3 mx);
float distanceToBox(Vec3 p, Vec3 mn, Vec3 mx);
// The world box of local bounds under a transform.
void worldBox(const Bounds& b, const Mat4& m, Vec3& mn, Vec3& mx);
bool boxesOverlap(Vec3 amn, Vec3 amx, Vec3 bmn, Vec3 bmx);

} // namespace eng::gl
