#pragma once
// Procedural meshes the game and its tools build scenery from: boxes, planes, spheres, cylinders,
// cones, camera-facing quads and the sky dome. Triangles wind clockwise seen from the front, the
// same as Mesh::recalculateNormals expects, and every mesh comes with normals and UVs.
#include "engine/render/Mesh.h"

namespace eng::Primitives {

// An axis-aligned box centred on the origin.
MeshPtr cube(Vec3 size = Vec3(1.f));
// A flat ground piece in the XZ plane, facing up, centred on the origin; UVs span 0..uvRepeat.
MeshPtr plane(float width, float depth, int segmentsX = 1, int segmentsZ = 1, Vec2 uvRepeat = Vec2(1.f));
// A quad in the XY plane facing -Z (towards a camera that looks along +Z), centred on the origin.
MeshPtr quad(float width = 1.f, float height = 1.f);
MeshPtr sphere(float radius = 0.5f, int segments = 24, int rings = 12);
// Upright, base at y = 0.
MeshPtr cylinder(float radius, float height, int segments = 16);
MeshPtr cone(float radius, float height, int segments = 16);
// A large sphere seen from inside, with v = 0 at the bottom and 1 at the zenith, for the sky.
MeshPtr skyDome(float radius = 500.f, int segments = 32, int rings = 16);

} // namespace eng::Primitives
