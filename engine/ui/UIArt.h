#pragma once
// Textures the UI draws with, generated in code and shared: white for plain fills, anti-aliased
// rounded rectangles for nine-sliced panels and buttons, soft shadows, discs, rings, glows and
// simple icons. Each is made once per set of parameters.
#include "engine/render/Texture.h"

namespace eng::UIArt {

TexturePtr white();
// A white rounded rectangle, (2 × radius + 4) pixels square: slice it with border = radius + 2.
TexturePtr roundedRect(int radius);
// The outline of the same shape, `thickness` pixels wide.
TexturePtr roundedOutline(int radius, int thickness);
// A blurred rounded rectangle for drop shadows; slice with border = radius + blur + 2.
TexturePtr softShadow(int radius, int blur);
TexturePtr circle(int diameter);
TexturePtr ring(int diameter, int thickness);
// Bright in the middle, fading to nothing at the edge: glares and highlights.
TexturePtr radialGlow(int diameter);
// A right-pointing chevron (turn the sprite for other directions).
TexturePtr chevron(int size);
TexturePtr checkmark(int size);
TexturePtr cross(int size);
TexturePtr padlock(int size);
// Icons for menus and the HUD, white on transparent (tint them with the sprite's colour).
TexturePtr star(int size);
TexturePtr trophy(int size);
TexturePtr coin(int size);        // a disc with a raised rim and an embossed centre
TexturePtr gem(int size);         // a cut diamond (gold, premium currency)
TexturePtr pauseIcon(int size);
TexturePtr playIcon(int size);
TexturePtr gear(int size);
TexturePtr home(int size);
TexturePtr speaker(int size);
TexturePtr headset(int size);     // a head-mounted viewer, front view
TexturePtr musicNote(int size);

// The slice border that fits roundedRect(radius).
inline float roundedBorder(int radius) { return static_cast<float>(radius + 2); }

} // namespace eng::UIArt
