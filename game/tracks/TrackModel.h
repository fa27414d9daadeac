#pragma once
// The static geometry of one track model, built from every layout that shares it: one merged
// mesh per surface or scenery material, so a whole circuit draws in about ten calls and collides
// against four meshes (road, sand, grass, walls).
#include "engine/render/Mesh.h"
#include "game/tracks/TrackCatalog.h"

#include <memory>
#include <string>
#include <vector>

struct TrackModelMeshes {
    // Collidable surfaces.
    eng::MeshPtr road, sand, grass, wall;
    // Visual only: null in a model built for its colliders alone.
    eng::MeshPtr kerb, terrain, trees, stands, roofs, buildings, startLine, gantry, sea;
    float seaLevel = 0;
    int seaKind = -1;  // -1 none, else the SeaType value
    eng::Vec3 boundsMin{0.f}, boundsMax{0.f};
};

struct TrackDetailMeshes {
    // Billboard tree cards (each its own object so it can turn to the camera) and trackside boards.
    std::vector<eng::Vec3> treeCards;  // model-space foot positions
    eng::MeshPtr boards, flags;
};

class TrackModel {
public:
    // Built once per model name and shared by every race that loads it; null when no layout of
    // that model could be read. Without `rendered` only the collidable surfaces are built (for
    // runs that draw nothing); they are the same either way.
    static std::shared_ptr<const TrackModelMeshes> meshes(const std::string& model, bool rendered = true);
    static std::shared_ptr<const TrackDetailMeshes> detail(const std::string& model);
    // Direction boards of one layout: chevron panels on the outside of every corner.
    static eng::MeshPtr arrows(const BuiltTrack& layout);
    // The minimap of a layout: the centre line as a thin ribbon, mapped point for point by
    // k * p + b into the plane at `height`.
    static eng::MeshPtr minimap(const BuiltTrack& layout, eng::Vec3 worldOffset, float k, eng::Vec3 b, float height);
    static void clearCache();

    // Distance in the ground plane from a model-space point to the nearest centre line of the
    // given layouts, with the road half-width there.
    static float distanceToRoads(const std::vector<const BuiltTrack*>& layouts, eng::Vec3 p, float* halfWidth = nullptr,
                                 float* elevation = nullptr);
    // False only when no centre line of the layouts comes within `radius` of p (a quick answer
    // that may say true for a road a little further off).
    static bool roadWithin(const std::vector<const BuiltTrack*>& layouts, eng::Vec3 p, float radius);
};
