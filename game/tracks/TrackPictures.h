#pragma once
// The loading screen's track pictures ("UITexture/mountain" … "UITexture/italy"), drawn from the
// layouts: the circuit's outline over its scenery colours, with the start line marked; and the
// track skies ("skyBox/sky", "skyBox/sky_hl", "skyBox/skybox_yd").
#include "engine/render/Texture.h"

#include <string>

namespace TrackPictures {
// The picture of a track at the size its loading screen shows it; null for an unknown track.
eng::TexturePtr picture(int trackID);
// A country flag of the rider line-up and results ("flag_holland", "FRA", "GER", "ITA", "UK", "USA").
eng::TexturePtr flag(const std::string& name);
// Makes the pictures, flags and skies loadable as textures by their resource paths (idempotent).
void registerAll();
} // namespace TrackPictures
