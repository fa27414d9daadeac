#pragma once
// Small procedural mesh builders for the bikes and the test track: boxes, cylinders along x
// (wheels, axles), tapered wedges (fairings, tanks) and ellipsoids (helmets), with per-vertex
// colour so one material can paint a whole part.
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace MeshKit {
eng::MeshPtr box(eng::Vec3 size, eng::Color c = eng::Color::white());
// A wedge: a box whose top face is scaled by `topScale` in x and z (fairings, tanks, seats).
eng::MeshPtr wedge(eng::Vec3 size, eng::Vec2 topScale, eng::Color c = eng::Color::white());
// A cylinder along x with `segments` sides.
eng::MeshPtr cylinderX(float radius, float width, int segments, eng::Color c = eng::Color::white());
// A tyre: a cylinder with a darker tread ring and a lighter rim disc, along x.
eng::MeshPtr wheel(float radius, float width, eng::Color rim);
eng::MeshPtr ellipsoid(eng::Vec3 radii, int rings, int segments, eng::Color c = eng::Color::white());
} // namespace MeshKit
