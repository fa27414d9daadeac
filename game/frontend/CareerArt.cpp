/*
 * Draws the career screen's icons and cups pixel by pixel and registers them under resource paths.
 * Each icon starts transparent and is layered through `blend`, with `edge` turning a distance to
 * the outline into coverage, so later shapes cover earlier ones. `cup` instead recolours a ready
 * trophy shape. `registerAll` hands over the drawing functions, not finished textures.
 */
#include "game/frontend/CareerArt.h"

#include "engine/render/ImageFile.h"
#include "engine/ui/UIArt.h"
#include "game/frontend/UICareerMode.h"
#include "game/tracks/TrackPictures.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using eng::Color;

// Coverage of a point by a filled shape, antialiased over one pixel.
float edge(float distanceInside) { return std::clamp(distanceInside + 0.5f, 0.f, 1.f); }

// Lays a colour over the pixel with coverage `a`; the colour's own alpha is not used. Dividing by
// the resulting alpha keeps colours unmultiplied: half coverage on an empty pixel stores the full
// colour at alpha 0.5, not a darkened one. Points outside the texture are ignored, so shapes may
// overhang it.
void blend(eng::Texture& t, int x, int y, Color c, float a) {
    if (a <= 0.f || x < 0 || y < 0 || x >= t.width() || y >= t.height()) return;
    const Color o = t.getPixel(x, y);
    const float out = a + o.a * (1.f - a);
    if (out <= 0.f) return;
    auto mix = [&](float s, float d) { return (s * a + d * o.a * (1.f - a)) / out; };
    t.setPixel(x, y, {mix(c.r, o.r), mix(c.g, o.g), mix(c.b, o.b), out});
}

// Lap race: a chequered flag on a pole.
eng::TexturePtr lapIcon() {
    auto t = std::make_shared<eng::Texture>(126, 98, Color(0, 0, 0, 0));
    const Color white{1, 1, 1, 1}, dark{0.12f, 0.13f, 0.16f, 1};
    for (int y = 0; y < 98; ++y)
        for (int x = 0; x < 126; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (fx >= 24 && fx < 31 && fy >= 6 && fy < 92) blend(*t, x, y, {0.85f, 0.85f, 0.88f, 1}, 1.f);
            // The cloth waves a little along its length.
            const float wave = 5.f * std::sin((fx - 31.f) / 90.f * 6.28f);
            // Both edges move by the same wave, so the cloth stays 44 px high at every column.
            const float top = 88.f + wave, bottom = 44.f + wave;
            if (fx >= 31 && fx < 112 && fy < top && fy >= bottom) {
                // Squares are counted from the waving bottom edge and so bend with the cloth: 81
                // px by 13.5 makes six columns, 44 px by 11 makes four rows.
                const int cx = static_cast<int>((fx - 31.f) / 13.5f), cy = static_cast<int>((fy - bottom) / 11.f);
                blend(*t, x, y, (cx + cy) % 2 == 0 ? white : dark, edge(std::min(top - fy, fy - bottom)));
            }
        }
    return t;
}

// Knock-out: a rider's helmet crossed out.
eng::TexturePtr knockOutIcon() {
    auto t = std::make_shared<eng::Texture>(126, 98, Color(0, 0, 0, 0));
    const Color shell{0.95f, 0.95f, 0.97f, 1}, visor{0.15f, 0.17f, 0.22f, 1}, red{0.92f, 0.2f, 0.18f, 1};
    for (int y = 0; y < 98; ++y)
        for (int x = 0; x < 126; ++x) {
            // Samples at the pixel's centre, which keeps shapes symmetrical about whole-number
            // coordinates.
            const float fx = x + 0.5f, fy = y + 0.5f;
            // Shrinking x before measuring widens the shell: a radius of 36 reaches 37.8 px
            // sideways.
            const float d = std::hypot((fx - 63.f) / 1.05f, fy - 47.f);
            if (fy > 26.f) blend(*t, x, y, shell, edge(36.f - d));
            // The visor is clipped to radius 34, which leaves a thin rim of shell at its outer
            // end.
            if (fx > 63.f && fx < 98.f && fy > 42.f && fy < 60.f) blend(*t, x, y, visor, edge(34.f - d));
            // The sign `s` selects one diagonal or the other, and dividing by the root of two
            // makes `dist` the perpendicular distance in pixels, as `edge` expects.
            for (float s : {1.f, -1.f}) {
                // The two strokes of the cross, 9 px wide, through the helmet's centre.
                const float dist = std::fabs((fx - 63.f) * s - (fy - 49.f)) / std::sqrt(2.f);
                if (std::fabs(fx - 63.f) < 40.f) blend(*t, x, y, red, edge(4.5f - dist));
            }
        }
    return t;
}

// Time trial: a stopwatch.
eng::TexturePtr timeIcon() {
    auto t = std::make_shared<eng::Texture>(126, 98, Color(0, 0, 0, 0));
    const Color rim{0.95f, 0.95f, 0.97f, 1}, face{0.16f, 0.19f, 0.27f, 1}, hand{1.f, 0.62f, 0.2f, 1};
    for (int y = 0; y < 98; ++y)
        for (int x = 0; x < 126; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float d = std::hypot(fx - 63.f, fy - 44.f);
            // The face drawn over the rim disc leaves a ring 7 px wide.
            blend(*t, x, y, rim, edge(38.f - d));
            blend(*t, x, y, face, edge(31.f - d));
            if (std::fabs(fx - 63.f) < 6.f && fy > 80.f && fy < 92.f) blend(*t, x, y, rim, 1.f);
            // The hand points at ten past: a thick segment from the centre.
            const float hx = fx - 63.f, hy = fy - 44.f;
            const float along = hx * 0.6f + hy * 0.8f;
            // (0.6, 0.8) has length one, so `along` and `across` are true pixel distances along
            // the hand and to its side.
            const float across = std::fabs(hx * 0.8f - hy * 0.6f);
            if (along > -3.f && along < 24.f) blend(*t, x, y, hand, edge(3.f - across));
            blend(*t, x, y, hand, edge(5.f - d));
            for (int k = 0; k < 12; ++k) {
                // 0.5236 is a twelfth of a turn in radians. With sine for x and cosine for y, mark
                // 0 sits at the largest y and mark 3 at (88, 44).
                const float a = static_cast<float>(k) * 0.5236f;
                const float tx = 63.f + 25.f * std::sin(a), ty = 44.f + 25.f * std::cos(a);
                blend(*t, x, y, rim, edge(2.f - std::hypot(fx - tx, fy - ty)));
            }
        }
    return t;
}

// A cup: the house trophy shape shaded from a light to a deep tone of its metal.
eng::TexturePtr cup(Color light, Color deep) {
    eng::TexturePtr shape = eng::UIArt::trophy(96);
    auto t = std::make_shared<eng::Texture>(shape->width(), shape->height(), Color(0, 0, 0, 0));
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            const Color s = shape->getPixel(x, y);
            if (s.a <= 0.f) continue;
            // The tone runs from deep at x = 0, y = 0 to light at the opposite corner. The middle
            // gets 0.35 + 0.25 = 0.6 of the way, and the clamp holds the far corner at full light.
            const float k = std::clamp(static_cast<float>(x) / static_cast<float>(t->width()) * 0.7f +
                                           static_cast<float>(y) / static_cast<float>(t->height()) * 0.5f,
                                       0.f, 1.f);
            const Color c{deep.r + (light.r - deep.r) * k, deep.g + (light.g - deep.g) * k, deep.b + (light.b - deep.b) * k, 1};
            // Multiplying by the shape's own colour keeps its shading, and its alpha keeps the
            // outline smooth.
            t->setPixel(x, y, {c.r * s.r, c.g * s.g, c.b * s.b, s.a});
        }
    return t;
}

} // namespace

void CareerArt::registerAll() {
    static const bool done = [] {
        eng::TextureAssets::install();
        // `i` is captured by value, so each generator keeps its own track number after the loop
        // has ended.
        for (int i = 0; i < 9; ++i)
            eng::TextureAssets::registerGenerated("UITexture/citys/" + UICareerMode::trackName[static_cast<size_t>(i)],
                                                  [i] { return TrackPictures::picture(i); });
        // The pictures are tied to the names by index alone, so reordering `raceIconName` or
        // `cupName` would put the wrong picture behind a path.
        eng::TextureAssets::registerGenerated("UITexture/" + UICareerMode::raceIconName[0], lapIcon);
        eng::TextureAssets::registerGenerated("UITexture/" + UICareerMode::raceIconName[1], knockOutIcon);
        eng::TextureAssets::registerGenerated("UITexture/" + UICareerMode::raceIconName[2], timeIcon);
        eng::TextureAssets::registerGenerated("UITexture/" + UICareerMode::cupName[0],
                                              [] { return cup({1.f, 0.93f, 0.55f, 1}, {0.85f, 0.55f, 0.08f, 1}); });
        eng::TextureAssets::registerGenerated("UITexture/" + UICareerMode::cupName[1],
                                              [] { return cup({0.97f, 0.98f, 1.f, 1}, {0.55f, 0.58f, 0.64f, 1}); });
        eng::TextureAssets::registerGenerated("UITexture/" + UICareerMode::cupName[2],
                                              [] { return cup({0.98f, 0.75f, 0.5f, 1}, {0.6f, 0.33f, 0.14f, 1}); });
        return true;
    }();
    (void)done;
}
