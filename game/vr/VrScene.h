#pragma once
// Builders of the ride's two scenes, for callers that build them into a running engine directly.
namespace eng {
class Engine;
}

namespace VrScene {
void buildVRMode(eng::Engine& engine);
void buildVRLoading(eng::Engine& engine);
} // namespace VrScene
