#pragma once
// Procedural art for the renderer's showcase scene: textures for grass, asphalt and a cloudy sky,
// and the meshes of a road loop and a tree.
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <vector>

namespace eng::ShowcaseArt {

TexturePtr grassTexture(int size = 128);
// Dark asphalt with white edge lines and a dashed centre line; u across, v along the road.
TexturePtr asphaltTexture(int width = 64, int height = 256);
// For a sky dome: v = 0 at the nadir, 0.5 at the horizon, 1 at the zenith.
TexturePtr skyTexture(int width = 256, int height = 128);

// The centre line of a closed road loop around the origin, one point per sample.
std::vector<Vec3> roadLoop(int samples = 256);
// A flat strip of the given width along a closed centre line; v counts metres / vMetres.
MeshPtr roadMesh(const std::vector<Vec3>& centre, float width, float vMetres = 20.f);
// The nearest distance from p to the closed centre line (on the ground plane).
float distanceToLoop(const std::vector<Vec3>& centre, Vec3 p);
// A trunk and two cones of foliage, coloured by vertex (draw it with a white material).
MeshPtr treeMesh(float height = 8.f);

} // namespace eng::ShowcaseArt
