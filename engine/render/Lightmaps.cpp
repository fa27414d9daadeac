/*
 * Holds the current lightmaps and light probes in one function-local static, replaced by the
 * setters and emptied by reset().
 */
#include "engine/render/Lightmaps.h"

namespace eng::LightmapSettings {

namespace {
struct State {
    std::vector<LightmapData> maps;
    std::shared_ptr<LightProbes> probes;
};
State& state() {
    static State s;
    return s;
}
} // namespace

const std::vector<LightmapData>& lightmaps() { return state().maps; }
void setLightmaps(std::vector<LightmapData> maps) { state().maps = std::move(maps); }
// Points into the vector, so don't keep it across setLightmaps() or reset().
LightmapData* first() { return state().maps.empty() ? nullptr : &state().maps.front(); }
const std::shared_ptr<LightProbes>& lightProbes() { return state().probes; }
void setLightProbes(std::shared_ptr<LightProbes> probes) { state().probes = std::move(probes); }
void reset() {
    state().maps.clear();
    state().probes.reset();
}

} // namespace eng::LightmapSettings
