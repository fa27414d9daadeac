#pragma once
// The procedural textures of the circuits, generated once per process and shared by every track.
#include "engine/render/Texture.h"

#include <string>

namespace TrackTextures {
eng::TexturePtr asphalt();     // grey grain with white edge lines and a dashed centre line
eng::TexturePtr kerb();        // red and white blocks
eng::TexturePtr sand();
eng::TexturePtr grass();
eng::TexturePtr concrete();    // barrier blocks with a sponsor stripe
eng::TexturePtr crowd();       // grandstand seating with spectators
eng::TexturePtr windows();     // building fronts
eng::TexturePtr checker();     // start and finish line
eng::TexturePtr treeCard();    // a tree on a transparent background, for billboards
eng::TexturePtr arrows();      // chevrons that scroll along the direction boards
eng::TexturePtr water(int kind);  // 0 lake, 1 southern sea, 2 tropical bay
// The sky of a track's skyBoxName: "sky", "sky_hl", "skybox_yd" (any other name: a clear sky).
eng::TexturePtr sky(const std::string& name);
} // namespace TrackTextures
