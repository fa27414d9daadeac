#pragma once
// The loading screen's track pictures ("UITexture/mountain" … "UITexture/italy"), drawn from the
// layouts: the circuit's outline over its scenery colours, with the start line marked; and the
// track skies ("skyBox/sky", "skyBox/sky_hl", "skyBox/skybox_yd").
#include "engine/render/Texture.h"

namespace TrackPictures {
// The picture of a track at the size its loading screen shows it; null for an unknown track.
eng::TexturePtr picture(int trackID);
// Makes the pictures and skies loadable as textures by their resource paths (idempotent).
void registerAll();
} // namespace TrackPictures
