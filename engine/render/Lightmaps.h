#pragma once
// The scene's baked lighting as the track loader installs it: a list of light maps (each with its
// colour map) and a set of light probes. Our meshes carry no second UV set and our tracks are lit
// in real time (the sun plus the sky and ground light of RenderSettings), so the renderer does not
// sample these; they are kept so that a track's choice of light map and probes is there to read.
#include "engine/render/Texture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct LightmapData {
    TexturePtr lightmapColor;  // null: an entry without a colour map
};

// Probes sampled around a scene: positions and nine spherical-harmonic colours each.
class LightProbes {
public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<std::array<Color, 9>> coefficients;
};

namespace LightmapSettings {
const std::vector<LightmapData>& lightmaps();
void setLightmaps(std::vector<LightmapData> maps);
// The first entry, for changing its colour map in place; null when the list is empty.
LightmapData* first();
const std::shared_ptr<LightProbes>& lightProbes();
void setLightProbes(std::shared_ptr<LightProbes> probes);
// No light maps and no probes (a new scene).
void reset();
} // namespace LightmapSettings

} // namespace eng
