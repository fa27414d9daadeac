#pragma once
// Road, kerbs, run-off, walls and the start line of a layout, appended into merged meshes.
#include "engine/render/Mesh.h"
#include "game/tracks/TrackCatalog.h"

#include <functional>
#include <vector>

namespace TrackSurfaces {
// Metres between cross-sections of the strips.
inline constexpr float SECTION = 2.f;
inline constexpr float KERB_WIDTH = 1.2f;
inline constexpr float KERB_RADIUS = 160.f;   // corners tighter than this get kerbs
inline constexpr float WALL_HEIGHT = 1.1f;

// `skip(section)` returns true for a cross-section (model-space points, left to right) that this
// layout must not build because another layout already has road or run-off there.
using SkipFn = std::function<bool(const std::vector<eng::Vec3>&)>;

void addRoad(eng::Mesh& road, const BuiltTrack& t, const SkipFn& skip, float lift);
void addKerbs(eng::Mesh& kerb, const BuiltTrack& t, const SkipFn& skip);
void addRunOff(eng::Mesh& sand, eng::Mesh& grass, const BuiltTrack& t, const SkipFn& skip);
void addWalls(eng::Mesh& wall, const BuiltTrack& t, const SkipFn& skip);
void addStartLine(eng::Mesh& line, eng::Mesh& gantry, const BuiltTrack& t);
// Lateral distance from the centre to the inner face of the wall.
float wallOffset(const CentreFrame& f, float runoff);
} // namespace TrackSurfaces
