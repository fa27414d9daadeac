#pragma once
// Merges the static scenery under a root object into few meshes: renderers that share a material
// and a layer are combined per grid cell (so distance and frustum culling still work on the
// pieces), the merged meshes hang below the root, and the original renderers are switched off.
// Only for scenery that never moves on its own; moving the root moves the merged pieces with it.
#include "engine/core/Object.h"

namespace eng {

namespace StaticBatcher {
struct Result {
    int renderersMerged = 0;
    int batches = 0;
};
// cellSize 0 merges each material and layer into one piece.
Result combine(Object& root, float cellSize = 0.f);
} // namespace StaticBatcher

} // namespace eng
