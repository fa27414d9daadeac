#include "tools/icon/GameIcon.h"

#include <algorithm>
#include <cmath>

namespace GameIcon {

namespace {

struct Rgba {
    float r, g, b, a;
};

// Over-blends `c` with coverage `k` (0..1) onto `dst`.
void over(Rgba& dst, Rgba c, float k) {
    const float a = c.a * std::clamp(k, 0.f, 1.f);
    dst.r = c.r * a + dst.r * (1.f - a);
    dst.g = c.g * a + dst.g * (1.f - a);
    dst.b = c.b * a + dst.b * (1.f - a);
    dst.a = a + dst.a * (1.f - a);
}

// Signed distance to a rounded square of half-size h and corner radius r, centred at 0.
float roundedSquare(float x, float y, float h, float r) {
    const float qx = std::fabs(x) - (h - r), qy = std::fabs(y) - (h - r);
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// Distance from a point to a segment.
float segment(float x, float y, float ax, float ay, float bx, float by) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return std::hypot(px - dx * t, py - dy * t);
}

// The icon's colour at a point of the unit tile (-1..1, y down); `px` is one pixel in those units.
Rgba shade(float x, float y, float px) {
    Rgba c{0, 0, 0, 0};
    auto cover = [px](float d) { return std::clamp(0.5f - d / px, 0.f, 1.f); };
    // Tile: the menu panels' blue-grey, lighter at the top.
    const float t = (y + 1.f) * 0.5f;
    Rgba tile{0.16f + (0.09f - 0.16f) * t, 0.2f + (0.11f - 0.2f) * t, 0.29f + (0.17f - 0.29f) * t, 1.f};
    over(c, tile, cover(roundedSquare(x, y, 0.94f, 0.26f)));
    // A thin light rim keeps the tile readable on dark panels.
    over(c, Rgba{0.42f, 0.5f, 0.66f, 0.9f}, cover(std::fabs(roundedSquare(x, y, 0.94f, 0.26f) + 0.025f) - 0.018f));
    // Speed streaks to the left of the wheel.
    const Rgba streak{0.98f, 0.8f, 0.45f, 0.85f};
    over(c, streak, cover(segment(x, y, -0.8f, -0.28f, -0.42f, -0.28f) - 0.05f));
    over(c, streak, cover(segment(x, y, -0.88f, 0.0f, -0.5f, 0.0f) - 0.05f));
    over(c, streak, cover(segment(x, y, -0.76f, 0.28f, -0.44f, 0.28f) - 0.05f));
    // The wheel, leaning into the turn: an ellipse (a circle squeezed sideways and tilted).
    const float cx = 0.2f, cy = 0.0f, tilt = -0.3f, squeeze = 0.82f;
    const float ex = (x - cx) * std::cos(tilt) - (y - cy) * std::sin(tilt);
    const float ey = (x - cx) * std::sin(tilt) + (y - cy) * std::cos(tilt);
    const float rr = std::hypot(ex / squeeze, ey);   // distance in the wheel's own round units
    const Rgba orange{0.98f, 0.56f, 0.16f, 1.f};
    const Rgba tyre{0.06f, 0.07f, 0.09f, 1.f};
    // Light edge, dark tyre, orange rim.
    over(c, Rgba{0.85f, 0.88f, 0.95f, 1.f}, cover((rr - 0.7f) * squeeze));
    over(c, tyre, cover((rr - 0.66f) * squeeze));
    over(c, orange, cover((std::fabs(rr - 0.44f) - 0.06f) * squeeze));
    // Spokes and hub.
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 1.2566f + 0.3f;
        const float sx = std::cos(a) * 0.42f * squeeze, sy = std::sin(a) * 0.42f;
        over(c, orange, cover(segment(ex, ey, 0.f, 0.f, sx, sy) - 0.028f));
    }
    over(c, orange, cover((rr - 0.11f) * squeeze));
    over(c, tyre, cover((rr - 0.045f) * squeeze));
    // A glint along the tyre's top.
    over(c, Rgba{1.f, 1.f, 1.f, 0.55f}, cover(std::fabs(rr - 0.6f) * squeeze - 0.018f) * (ey < -0.3f && ex < 0.1f ? 1.f : 0.f));
    return c;
}

} // namespace

std::vector<std::uint8_t> draw(int size) {
    size = std::max(size, 8);
    std::vector<std::uint8_t> out(static_cast<size_t>(size) * size * 4);
    const float px = 2.f / static_cast<float>(size);
    // 4 x 4 samples a pixel keep small sizes from looking jagged.
    constexpr int S = 4;
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sj = 0; sj < S; ++sj) {
                for (int si = 0; si < S; ++si) {
                    const float x = -1.f + (static_cast<float>(i) + (static_cast<float>(si) + 0.5f) / S) * px;
                    const float y = -1.f + (static_cast<float>(j) + (static_cast<float>(sj) + 0.5f) / S) * px;
                    const Rgba c = shade(x, y, px);
                    r += c.r; g += c.g; b += c.b; a += c.a;   // premultiplied, so the sum averages right
                }
            }
            constexpr float n = S * S;
            a /= n;
            const size_t o = (static_cast<size_t>(j) * size + i) * 4;
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
            out[o + 0] = byte(a > 0 ? r / n / a : 0);
            out[o + 1] = byte(a > 0 ? g / n / a : 0);
            out[o + 2] = byte(a > 0 ? b / n / a : 0);
            out[o + 3] = byte(a);
        }
    }
    return out;
}

} // namespace GameIcon
