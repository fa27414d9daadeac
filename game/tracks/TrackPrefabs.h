#pragma once
// Registers the track resources built from the layout definitions: "track/" + each track model,
// detail model and extra model, and "miniMap/" + each minimap, as prefabs.
//
// A track model holds, besides its meshes: the collidable surfaces (layer "Road"; run-off tagged
// "Sand" or "Grass"), the walls, the finish gate "colliderTerminal", the two minimap reference
// points "mapPoint1" and "mapPoint2", and for a model with a single layout also that layout's
// gates (below). A model shared by several layouts carries the layout gates in each layout's
// extra model instead, next to its direction arrows:
//   "colliderHalf", "colliderStartBrake", "colliderEndBrake" (triggers) and the checkpoint group
//   "TimeFlagTrack" with "timeFlagParent" (four "timeFlag" triggers, each with a "glare") and
//   "tempTerminal" (holding the "tempColliderTerminal" trigger of the first career level).
#include "engine/core/Math.h"

#include <string>

namespace eng { class Object; }
struct BuiltTrack;

namespace TrackPrefabs {
// Safe to call more than once.
void registerAll();

// Where the race UI camera of a track looks at the minimap: the point `VIEW_DISTANCE` along its
// view axis, and the map scale k and offset b that fit the layout there.
inline constexpr float VIEW_DISTANCE = 1.f;
struct MinimapFit {
    eng::Vec3 centre{0.f};
    float k = 1.f;
    eng::Vec3 b{0.f};
};
MinimapFit minimapFit(int trackID);

// Builders, public for the tests and the benchmark.
eng::Object* buildTrackModel(const std::string& model, eng::Object* parent);
eng::Object* buildDetailModel(const std::string& model, eng::Object* parent);
eng::Object* buildExtraModel(int trackID, eng::Object* parent);
eng::Object* buildMinimap(int trackID, eng::Object* parent);
} // namespace TrackPrefabs
