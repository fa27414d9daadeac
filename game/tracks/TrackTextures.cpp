/*
 * Paints the track's textures in code, pixel by pixel, instead of loading images. Each public
 * function asks a shared cache for its key, and on the first request a painter turns texture
 * coordinates into colours, often with tiling noise. Later requests return the same texture
 * object, so a change made to it through one holder is seen by all of them. The noise seeds are
 * fixed, so a pattern does not vary from run to run.
 */
#include "game/tracks/TrackTextures.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <functional>
#include <random>
#include <vector>

namespace {
using eng::Color;
using eng::TexturePtr;

// Blends alpha as well and does not clamp t, so callers keep it between 0 and 1.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Factors above 1 brighten, and each channel stops at 1: 0.9 times 1.2 gives 1, not 1.08. Alpha is
// kept.
Color shade(Color c, float f) { return {std::min(1.f, c.r * f), std::min(1.f, c.g * f), std::min(1.f, c.b * f), c.a}; }

// Value noise on a wrapping lattice, so every texture tiles.
class Noise {
public:
    // Fills period times period lattice values. The seed alone decides the pattern for a given
    // period.
    Noise(unsigned seed, int period) : _period(period), _v(static_cast<size_t>(period * period)) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> d(0.f, 1.f);
        for (float& x : _v) x = d(rng);
    }
    // Blends the four lattice values around the point. The weights are smoothed first, 0.25
    // becoming about 0.16, so the slope is flat at lattice points and no creases show along the
    // grid.
    float at(float x, float y) const {
        int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        float fx = x - x0, fy = y - y0;
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        auto g = [&](int i, int j) {
            // The remainder of a negative number is negative in C++, so the period is added and
            // the remainder taken again: with a period of 16, -1 becomes 15.
            i = ((i % _period) + _period) % _period;
            j = ((j % _period) + _period) % _period;
            return _v[static_cast<size_t>(j * _period + i)];
        };
        float a = g(x0, y0) + (g(x0 + 1, y0) - g(x0, y0)) * fx;
        float b = g(x0, y0 + 1) + (g(x0 + 1, y0 + 1) - g(x0, y0 + 1)) * fx;
        return a + (b - a) * fy;
    }
    // Two octaves over the texture, in [0, 1].
    float fbm(float u, float v) const { return 0.65f * at(u * _period, v * _period) + 0.35f * at(u * _period * 2, v * _period * 2); }

private:
    // fbm scales its coordinates by this and by twice this, so both octaves repeat when u or v
    // grows by 1.
    int _period;
    std::vector<float> _v;
};

// Samples at pixel centres, so u and v never reach 0 or 1 exactly; row 0 has the smallest v. The
// painter runs only during this call, which lets callers capture their local noise by reference.
TexturePtr make(const std::string& name, int w, int h, const std::function<Color(float, float, int, int)>& f) {
    auto t = std::make_shared<eng::Texture>(w, h);
    t->name = name;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->setPixel(x, y, f((x + 0.5f) / w, (y + 0.5f) / h, x, y));
    return t;
}

// The key must name everything that changes the picture, as water and sky do by adding their
// parameter. Otherwise the first variant built would be returned for the rest.
TexturePtr cached(const std::string& key, const std::function<TexturePtr()>& build) {
    static std::map<std::string, TexturePtr> c;
    auto& slot = c[key];
    // A new key starts with a null pointer, which is what triggers the build. The reference stays
    // valid even if the build adds other keys, because map entries do not move.
    if (!slot) slot = build();
    return slot;
}
} // namespace

namespace TrackTextures {

TexturePtr asphalt() {
    return cached("asphalt", [] {
        Noise n(11, 16);
        return make("asphalt", 128, 256, [&](float u, float v, int, int) {
            float g = 0.26f + 0.08f * n.fbm(u, v);
            Color c{g, g, g * 1.04f, 1};
            // u runs once across the road, so on a road 12 wide each line is 0.36 wide.
            if (u < 0.03f || u > 0.97f) c = {0.9f, 0.9f, 0.88f, 1};            // edge lines
            // Centre dashes, two per repeat. addRoad repeats v every 20 metres, which makes each
            // dash and each gap 5 long.
            if (std::fabs(u - 0.5f) < 0.012f && std::fmod(v, 0.5f) < 0.25f) c = {0.85f, 0.85f, 0.8f, 1};
            return c;
        });
    });
}

TexturePtr kerb() {
    return cached("kerb", [] {
        return make("kerb", 32, 64, [](float u, float v, int, int) {
            // Two red and white pairs per repeat. At the v scale of addKerbs, one repeat per 4
            // metres, each block is 1 long.
            bool red = std::fmod(v * 2.f, 1.f) < 0.5f;
            Color c = red ? Color{0.78f, 0.1f, 0.08f, 1} : Color{0.92f, 0.92f, 0.9f, 1};
            return shade(c, 0.85f + 0.15f * u);
        });
    });
}

TexturePtr sand() {
    return cached("sand", [] {
        Noise n(23, 32);
        return make("sand", 128, 128, [&](float u, float v, int, int) {
            // The factor runs from 0.85 to 1.1, which keeps the brightest channel at about 0.92,
            // below the clamp.
            return shade(Color{0.84f, 0.74f, 0.52f, 1}, 0.85f + 0.25f * n.fbm(u, v));
        });
    });
}

TexturePtr grass() {
    return cached("grass", [] {
        Noise n(31, 32);
        return make("grass", 128, 128, [&](float u, float v, int, int) {
            float k = n.fbm(u, v);
            // The noise value itself is the blend weight, so the colour stays between these two
            // greens.
            return mix(Color{0.22f, 0.45f, 0.16f, 1}, Color{0.38f, 0.6f, 0.22f, 1}, k);
        });
    });
}

TexturePtr concrete() {
    return cached("concrete", [] {
        Noise n(41, 16);
        return make("concrete", 64, 64, [&](float u, float v, int, int) {
            Color c = shade(Color{0.72f, 0.72f, 0.7f, 1}, 0.9f + 0.15f * n.fbm(u, v));
            if (v > 0.55f && v < 0.8f) c = std::fmod(u * 2.f, 1.f) < 0.5f ? Color{0.1f, 0.25f, 0.7f, 1} : Color{0.95f, 0.8f, 0.1f, 1};
            // Comes after the painted band so that the joint darkens the paint as well as the bare
            // concrete.
            if (u < 0.02f) c = shade(c, 0.5f);  // block joint
            return c;
        });
    });
}

TexturePtr crowd() {
    return cached("crowd", [] {
        std::mt19937 rng(53);
        std::uniform_real_distribution<float> d(0.f, 1.f);
        // Shirt colours are drawn once before painting, so all pixels of one seat agree.
        std::vector<Color> heads(256);
        for (Color& c : heads) c = Color{d(rng), d(rng), d(rng), 1};
        return make("crowd", 128, 64, [&](float u, float v, int x, int y) {
            int row = y / 8;
            if (y % 8 < 2) return Color{0.55f, 0.55f, 0.58f, 1};  // the step edge
            // Seats are 6 pixels wide. The jump of 31 per row keeps neighbouring rows from
            // repeating the same column of shirts; x = 13 in row 2 gives 2 + 62 = 64.
            int seat = x / 6 + row * 31;
            Color shirt = heads[static_cast<size_t>(seat % 256)];
            // The unsigned product wraps and its top four bits give 0 to 15, so roughly 3 seats in
            // 16 are empty, in a scattered but fixed pattern.
            bool empty = ((seat * 2654435761u) >> 28) < 3;
            (void)u;
            (void)v;
            return empty ? Color{0.2f, 0.3f, 0.55f, 1} : shade(shirt, y % 8 < 5 ? 1.f : 0.8f);
        });
    });
}

TexturePtr windows() {
    return cached("windows", [] {
        return make("windows", 64, 64, [](float u, float v, int, int) {
            // Splits the image into four by four cells, each with one pane and a wall-coloured
            // frame around it.
            float fu = std::fmod(u * 4, 1.f), fv = std::fmod(v * 4, 1.f);
            if (fu > 0.2f && fu < 0.8f && fv > 0.25f && fv < 0.8f) return Color{0.35f, 0.5f, 0.65f, 1};
            return Color{0.85f, 0.82f, 0.76f, 1};
        });
    });
}

TexturePtr checker() {
    return cached("checker", [] {
        return make("checker", 64, 16, [](float u, float v, int, int) {
            // Sixteen by four squares. Both counts are even, so the alternation carries on across
            // the seam when the image repeats.
            bool w = (static_cast<int>(u * 16) + static_cast<int>(v * 4)) % 2 == 0;
            return w ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.05f, 0.05f, 0.05f, 1};
        });
    });
}

TexturePtr treeCard() {
    return cached("treeCard", [] {
        Noise n(67, 8);
        return make("treeCard", 64, 128, [&](float u, float v, int, int) {
            float cx = u - 0.5f;
            // Pixels outside the trunk and crown have zero alpha, so the card's outline comes from
            // the alpha channel.
            if (v < 0.25f) return std::fabs(cx) < 0.05f ? Color{0.35f, 0.22f, 0.1f, 1} : Color{0, 0, 0, 0};
            // A layered crown that narrows towards the top.
            float half = 0.48f * (1.f - (v - 0.25f) / 0.78f) * (0.85f + 0.15f * std::sin(v * 40.f));
            // The half width shrinks with height while the sine scales it between 0.7 and 1,
            // giving the layers. At v = 0.64 it lies between about 0.17 and 0.24.
            if (std::fabs(cx) > half) return Color{0, 0, 0, 0};
            float k = n.fbm(u, v);
            return mix(Color{0.08f, 0.3f, 0.1f, 1}, Color{0.2f, 0.5f, 0.18f, 1}, k);
        });
    });
}

TexturePtr arrows() {
    return cached("arrows", [] {
        return make("arrows", 128, 32, [](float u, float v, int, int) {
            // Chevrons pointing towards -u, so scrolling the offset towards -u moves them along.
            float x = std::fmod(u * 4.f, 1.f);
            float d = std::fabs(v - 0.5f);
            // The stroke's centre moves from x = 0.3 at mid height to 0.7 at the edges, so the tip
            // points to lower u. With its thickness it spans 0.18 to 0.82 and is not cut off at
            // the cell border.
            bool on = std::fabs(x - (0.3f + d * 0.8f)) < 0.12f;
            return on ? Color{1.f, 0.85f, 0.05f, 1} : Color{0.08f, 0.08f, 0.1f, 1};
        });
    });
}

TexturePtr water(int kind) {
    return cached("water" + std::to_string(kind), [kind] {
        // Adding kind to the seed gives each sea its own wave pattern as well as its own colour.
        Noise n(79 + kind, 16);
        Color deep = kind == 0 ? Color{0.12f, 0.3f, 0.35f, 1} : kind == 1 ? Color{0.05f, 0.22f, 0.45f, 1} : Color{0.04f, 0.4f, 0.5f, 1};
        Color light = shade(deep, 1.8f);
        return make("water", 128, 128, [&](float u, float v, int, int) {
            float k = n.fbm(u, v);
            // Slanted sine bands from 0 to 1, bent by the noise so that they do not look ruled.
            float ripple = 0.5f + 0.5f * std::sin((u + v * 0.3f) * 40.f + k * 6.f);
            // The weight peaks at 0.25 + 0.2 = 0.45, so the water stays closer to the deep colour.
            return mix(deep, light, 0.25f * k + 0.2f * ripple * ripple);
        });
    });
}

TexturePtr sky(const std::string& name) {
    return cached("sky:" + name, [name] {
        Color top{0.2f, 0.42f, 0.8f, 1}, horizon{0.78f, 0.86f, 0.95f, 1};
        // Only the names tested here change the colours; any other name keeps the default blue
        // sky.
        if (name == "sky_hl") top = {0.35f, 0.5f, 0.75f, 1}, horizon = {0.85f, 0.88f, 0.92f, 1};
        if (name == "skybox_yd") top = {0.15f, 0.3f, 0.65f, 1}, horizon = {0.95f, 0.8f, 0.6f, 1};
        Noise n(97, 8);
        auto t = make("sky", 256, 128, [&](float u, float v, int, int) {
            // v = 0 is the horizon. The power below 1 brings in the top colour early: at v = 0.25
            // the blend is already about 0.44.
            Color c = mix(horizon, top, std::pow(v, 0.6f));
            // Soft clouds in the lower half of the dome.
            float cloud = std::max(0.f, n.fbm(u, v * 0.5f) - 0.55f) * 2.2f * (1.f - v);
            // Only noise above 0.55 becomes cloud, and it thins out with height. Noise of 0.8 at v
            // = 0.2 gives 0.25 * 2.2 * 0.8 = 0.44 white.
            return mix(c, Color{1, 1, 1, 1}, std::min(1.f, cloud));
        });
        // Replaces the common name given by make with the requested one, so the skies can be told
        // apart.
        t->name = name;
        return t;
    });
}

} // namespace TrackTextures
