#pragma once
// The scene's lighting: one directional light and the render settings (ambient colour, fog, sky).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

#include <vector>

namespace eng {

class Light : public Component {
public:
    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
    // Shines along the object's forward direction.

    // The first active light (the scene's sun), or null.
    static Light* main();
    static const std::vector<Light*>& all();
    void awake() override;
    void onDestroy() override;
};

struct RenderSettings {
    Color ambientLight{0.4f, 0.4f, 0.45f, 1.f};
    // Light from the open sky above and bounced off the ground below, added to ambientLight on
    // every lit surface by the way it faces: what baked light maps and light probes would give a
    // scene. A scene whose ambient colour is black (every track's) still shows its shaded sides.
    // Both black leaves the flat ambient colour alone.
    Color ambientSkyColor{0.34f, 0.38f, 0.46f, 1.f};
    Color ambientGroundColor{0.17f, 0.16f, 0.14f, 1.f};
    bool fog = false;
    Color fogColor{0.7f, 0.75f, 0.8f, 1.f};
    float fogStartDistance = 80.f;
    float fogEndDistance = 600.f;
    MaterialPtr skybox;  // drawn by cameras that clear to the sky; a gradient when null
    Color skyTop{0.25f, 0.45f, 0.8f, 1.f};
    Color skyHorizon{0.75f, 0.85f, 0.95f, 1.f};

    // The settings of the running scene; reset when a scene is unloaded.
    static RenderSettings& current();
    static void reset() { current() = RenderSettings{}; }
};

} // namespace eng
