/*
 * Solves the radial lens polynomial in both directions and uses it to place and mesh the two eyes'
 * images. layout() turns the screen's size into extents around the lens centre, then runs them
 * through distortInv() to get the extents without the lens. buildGrid() takes that Layout and
 * bends every grid point by the same inverse. Nothing is kept between calls, so a changed screen
 * or coefficient pair means running both again, with the same coef.
 */
#include "engine/render/StereoDistortion.h"

#include <algorithm>
#include <cmath>

namespace eng::StereoDistortion {

float distort(float r, const std::array<float, 2>& coef) {
    const float r2 = r * r;
    float ret = 0.f;
    // Runs from the last coefficient to the first. With r = 1 and coef {0.5, 0.25}, ret becomes
    // 0.25, then 0.75, and the result is 1.75.
    for (auto it = coef.rbegin(); it != coef.rend(); ++it) ret = r2 * (ret + *it);
    return (ret + 1.f) * r;
}

float distortInv(float radius, const std::array<float, 2>& coef) {
    float r0 = 0.f, r1 = 1.f;
    float dr0 = radius - distort(r0, coef);
    // The model is monotonic on the radii a screen reaches, so this converges in a few steps;
    // the cap only guards against a degenerate coefficient pair.
    for (int i = 0; i < 100 && std::abs(r1 - r0) > 0.0001f; ++i) {
        const float dr1 = radius - distort(r1, coef);
        // Equal errors would make the division below divide by zero, so the latest estimate
        // stands.
        if (dr1 == dr0) break;
        // Follows the line through the last two errors to zero. With both coefficients 0 and
        // radius 0.5, the errors 0.5 and -0.5 give 1 - 0.5 = 0.5 at once.
        const float r2 = r1 - dr1 * ((r1 - r0) / (dr1 - dr0));
        r0 = r1;
        r1 = r2;
        dr0 = dr1;
    }
    return r1;
}

Layout layout(int widthPixels, int heightPixels, float widthCm, float heightCm, const std::array<float, 2>& coef) {
    Layout l;
    // Portrait pixel sizes are turned to landscape here, but the centimetre sizes are not, so
    // widthCm has to belong to the longer side.
    l.screenWidth = std::max(widthPixels, heightPixels);
    l.screenHeight = std::min(widthPixels, heightPixels);
    // A screen 12.8 cm wide gives 0.5, which is 960 of 1920 pixels; one narrower than 6.4 cm is
    // held at 1.
    l.eyeSeperationRange = std::clamp(6.4f / widthCm, 0.f, 1.f);
    l.eyeHeightRange = std::clamp(3.6f / heightCm, 0.f, 1.f);
    l.eyeSeperation = static_cast<int>(l.eyeSeperationRange * static_cast<float>(l.screenWidth));
    l.eyeHeight = static_cast<int>(l.eyeHeightRange * static_cast<float>(l.screenHeight));
    const int h = l.screenWidth / 2;
    const float hf = static_cast<float>(std::max(h, 1));
    const float sh = static_cast<float>(std::max(l.screenHeight, 1));
    l.distortedFOV = {static_cast<float>(l.eyeSeperation - l.screenWidth) * 0.5f / hf,
                      static_cast<float>(l.eyeSeperation) * 0.5f / hf,
                      static_cast<float>(l.screenHeight - l.eyeHeight) / sh, -1.f};
    for (size_t i = 0; i < 4; ++i) {
        // distortInv works on radii; the sign of an extent is kept.
        const float v = l.distortedFOV[i];
        l.realFOV[i] = std::copysign(distortInv(std::abs(v), coef), v);
    }
    return l;
}

Grid buildGrid(const Layout& l, const std::array<float, 2>& coef, int meshWidth, int meshHeight) {
    Grid g;
    const auto& d = l.distortedFOV;
    const auto& r = l.realFOV;
    const float a = static_cast<float>(l.screenWidth) / static_cast<float>(std::max(l.screenHeight, 1));
    // Two points a side is the least that keeps the divisions by w - 1 and hgt - 1 valid.
    const int w = std::max(meshWidth, 2), hgt = std::max(meshHeight, 2);
    g.vertices.reserve(static_cast<size_t>(2 * w * hgt));
    g.uv.reserve(g.vertices.capacity());
    for (int e = 0; e < 2; ++e) {
        for (int j = 0; j < hgt; ++j) {
            for (int k = 0; k < w; ++k) {
                const float c = static_cast<float>(k) / static_cast<float>(w - 1);
                const float dd = static_cast<float>(j) / static_cast<float>(hgt - 1);
                const float x = d[0] + c * (d[1] - d[0]);
                const float y = d[3] + dd * (d[2] - d[3]);
                const float rad = std::sqrt(x * x + y * y);
                // The lens centre itself is not moved.
                const float s = rad > 1e-6f ? distortInv(rad, coef) / rad : 1.f;
                // Scales by the undistorted extents, so a point on the left extent level with the
                // lens centre lands at u = 0.
                const float u = (x * s - r[0]) / (r[1] - r[0]);
                const float v = (y * s - r[3]) / (r[2] - r[3]);
                if (e == 0) {
                    g.vertices.emplace_back(a * (u / 2.f - 0.5f), v - 0.5f, 1.f);
                    g.uv.emplace_back(c / 2.f, dd);
                } else {
                    // The right eye mirrors the left: u from 0 to 1 runs from the outer edge to
                    // the middle in both, so their triangles wind in opposite directions.
                    g.vertices.emplace_back(a * (0.5f - u / 2.f), v - 0.5f, 1.f);
                    g.uv.emplace_back(1.f - c / 2.f, dd);
                }
            }
        }
    }
    g.indices.reserve(static_cast<size_t>(12 * (w - 1) * (hgt - 1)));
    std::uint32_t n = 0;
    const int halfW = w / 2, halfH = hgt / 2;
    for (int e = 0; e < 2; ++e) {
        for (int k = 0; k < hgt; ++k) {
            // n counts in the order the vertices were added and runs on into the second eye. It
            // advances in the loop header so that the skipped first row and column are still
            // counted.
            for (int lc = 0; lc < w; ++lc, ++n) {
                if (k == 0 || lc == 0) continue;
                const std::uint32_t W = static_cast<std::uint32_t>(w);
                // Diagonals point towards the grid's centre in every quadrant.
                if ((lc > halfW) == (k > halfH)) {
                    g.indices.insert(g.indices.end(), {n, n - W, n - W - 1, n - W - 1, n - 1, n});
                } else {
                    g.indices.insert(g.indices.end(), {n - 1, n, n - W, n - W, n - W - 1, n - 1});
                }
            }
        }
    }
    return g;
}

} // namespace eng::StereoDistortion
