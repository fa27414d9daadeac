#pragma once
// The lens model of a head-mounted phone viewer and the grid that cancels it. A viewer's lenses
// bend the picture outwards (pincushion); drawing each eye's image through a grid that is bent
// the opposite way (barrel) makes straight lines look straight again through the lens.
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace eng::StereoDistortion {

// Radial distortion of the lenses: r (1 + k1 r^2 + k2 r^4), by Horner's rule over coef.
float distort(float r, const std::array<float, 2>& coef);
// Its inverse, by the secant method from 0 and 1, stopping at a step of at most 1e-4.
float distortInv(float radius, const std::array<float, 2>& coef);

// Where the eyes sit on a screen, from its size in pixels (landscape) and in centimetres.
struct Layout {
    int screenWidth = 0, screenHeight = 0;      // pixels, longer and shorter side
    float eyeSeperationRange = 0.f;             // eye spacing as a fraction of the width
    float eyeHeightRange = 0.f;                 // lens centre height as a fraction of the height
    int eyeSeperation = 0, eyeHeight = 0;       // the same in pixels
    std::array<float, 4> distortedFOV{};        // left, right, top, bottom in lens space
    std::array<float, 4> realFOV{};             // the same after undoing the lens
};
Layout layout(int widthPixels, int heightPixels, float widthCm, float heightCm, const std::array<float, 2>& coef);

// The two eyes' grids (left eye first, row by row), meshWidth x meshHeight points each.
struct Grid {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> indices;
};
Grid buildGrid(const Layout& l, const std::array<float, 2>& coef, int meshWidth = 40, int meshHeight = 40);

} // namespace eng::StereoDistortion
