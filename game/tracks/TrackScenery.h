#pragma once
// What surrounds the circuit: the ground that follows the road's height, the sea, the trees of
// the track's palette, grandstands along the start straight and the paddock buildings.
#include "game/tracks/TrackModel.h"

namespace TrackScenery {
void build(TrackModelMeshes& out, const std::vector<const BuiltTrack*>& layouts);
// Foot positions for the billboard trees of the detail model.
std::vector<eng::Vec3> treeCardSpots(const std::vector<const BuiltTrack*>& layouts, int count);
// Advertising boards along the walls and flags above the grandstands (detail model).
void addBoardsAndFlags(TrackDetailMeshes& out, const BuiltTrack& main);
} // namespace TrackScenery
