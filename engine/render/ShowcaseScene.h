#pragma once
// A scene that exercises the whole renderer the way a race does, without any game code: a grass
// plain with a road loop, trees and buildings batched into few meshes, a sky dome on the object
// "sky", a sun, fog, a bike-sized model with a blob shadow and dust, a chase camera, and a
// minimap camera drawing into a texture that the UI layer shows in the corner. The screenshot
// command and the render benchmark use it until a real track can be loaded instead.
#include "engine/core/Engine.h"

namespace eng {

inline constexpr const char* SHOWCASE_SCENE = "RenderShowcase";

// Builds the scene into the engine (call it from a scene builder, or directly in tests).
void buildRenderShowcase(Engine& engine);
// Registers it as the scene SHOWCASE_SCENE.
void registerRenderShowcase(Engine& engine);

} // namespace eng
