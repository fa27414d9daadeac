#pragma once
// The shared materials of the circuits by name: the surfaces ("road", "kerb", "sand", "grass",
// "wall", "terrain"), the scenery ("trees", "stands", "roofs", "buildings", "startLine",
// "gantry", "boards", "flags", "treeCard", "glare", "checkpoint"), the minimap ("minimap",
// "minimapMarker") and the sea materials by resource path ("materials/sea_agt",
// "materials/seaMala", "materials/water_agt", "materials/commonSea"). Null for unknown names.
#include "engine/render/Material.h"

#include <string>

namespace TrackMaterials {
eng::MaterialPtr get(const std::string& name);
// One arrows material per layout: its texture offset scrolls, and layouts never share a race.
eng::MaterialPtr arrows(const std::string& layout);
} // namespace TrackMaterials
