/*
 * Paints UI shapes as white textures whose alpha carries the shape. Public functions choose a
 * cache key and hand make() a function that gives the alpha at a pixel centre. For sharp shapes
 * that function measures a signed distance and coverage() turns it into alpha, while shadows and
 * glows use a fall-off of their own. Distances combine like sets: min joins shapes, max keeps
 * their overlap, and max with a negated distance cuts one out of another. Shapes for icon() and
 * twoStrokes() are given on a unit square with y upwards, the others in pixels.
 */
#include "engine/ui/UIArt.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace eng::UIArt {
namespace {

// Coverage of a shape given by a signed distance (negative inside, in pixels), sampled at the
// pixel centre: one pixel of smooth edge.
float coverage(float distance) { return math::clamp01(0.5f - distance); }

// Measures from the inner box that is left when the radius is taken off each side, so the radius
// must not exceed half the shorter side. Beyond that box (ox, oy) gives the round corner; within
// it the larger of qx and qy, then negative, takes over. For a 20 by 20 block with radius 5, the
// centre gives 0 - 5 - 5 = -10 and the middle of an edge 5 + 0 - 5 = 0.
float roundedRectDistance(float x, float y, float w, float h, float radius) {
    float qx = std::fabs(x - w / 2) - (w / 2 - radius);
    float qy = std::fabs(y - h / 2) - (h / 2 - radius);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    // h is the nearest point's place along the segment, held to 0..1 so that the ends come out
    // round. The floor of 1e-6 keeps a zero-length segment from dividing by zero; it then acts as
    // the point a.
    float h = math::clamp01(glm::dot(pa, ba) / std::max(1e-6f, glm::dot(ba, ba)));
    return glm::length(pa - ba * h);
}

// On a cache hit alphaAt is not called, so the key must name every parameter that changes the
// picture. The lock is held while painting, which stops two threads from building the same texture
// twice; alphaAt must therefore not call make(), as the mutex is not recursive. The cache keeps a
// reference to each texture, and callers with the same key share one object, so a change to it
// shows everywhere.
TexturePtr make(const std::string& key, int w, int h, const std::function<float(float, float)>& alphaAt) {
    static std::mutex mutex;
    static std::map<std::string, TexturePtr> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // The colour is white even where alpha is 0, so linear filtering across an edge brings in no
    // dark fringe.
    auto t = std::make_shared<Texture>(w, h, Color(1, 1, 1, 0));
    t->name = "ui " + key;
    t->wrap = TextureWrap::Clamp;
    t->filter = TextureFilter::Linear;
    auto& px = t->pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = math::clamp01(alphaAt(x + 0.5f, y + 0.5f));
            // Four bytes per pixel with alpha last: in a texture 4 wide, pixel (1, 2) has its
            // alpha at (2 * 4 + 1) * 4 + 3 = 39.
            px[static_cast<size_t>((y * w + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(a * 255.f));
        }
    cache[key] = t;
    return t;
}

// Outside the box the first term is the distance and the second is 0; inside, the first is 0 and
// the second is the negative depth to the nearest side. `half` holds half-extents, so {0.05, 0.1}
// is a box 0.1 by 0.2.
float boxDistance(Vec2 p, Vec2 centre, Vec2 half) {
    Vec2 d = glm::abs(p - centre) - half;
    return glm::length(glm::max(d, Vec2(0.f))) + std::min(std::max(d.x, d.y), 0.f);
}

// Distance to a convex or concave polygon (even-odd inside test), negative inside.
float polygonDistance(Vec2 p, const std::vector<Vec2>& v) {
    float d = 1e30f;
    bool inside = false;
    // j trails i and starts at the last corner, so the outline closes itself and need not repeat
    // its first point.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, segmentDistance(p, v[j], v[i]));
        // Flips `inside` for each edge that a ray going right from p crosses. A horizontal edge
        // fails the first test, so the division never meets a zero height.
        if (((v[i].y > p.y) != (v[j].y > p.y)) && (p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
            inside = !inside;
    }
    return inside ? -d : d;
}

// `name` becomes part of the cache key, so it must differ between shapes. The size is clamped
// before the key is made, so requests for 4 and 12 share one texture.
TexturePtr icon(const std::string& name, int size, const std::function<float(Vec2)>& distance) {
    size = std::clamp(size, 12, 512);
    float s = static_cast<float>(size);
    // Shapes are written on a unit square; the distance scales back to pixels.
    return make(name + std::to_string(size), size, size, [=](float x, float y) { return coverage(distance({x / s, y / s}) * s); });
}

// A five-pointed star on the unit square, centred at (0.5, centreY), the first tip at a quarter turn:
// ten corners alternating between the tips and the notches.
std::vector<Vec2> starOutline(float tipRadius, float notchRadius, float centreY) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Corners lie 36 degrees apart: i = 0 is the tip straight up, i = 1 a notch at 126
        // degrees. In star() the top tip lands at 0.48 + 0.46 = 0.94, inside the square.
        float a = math::PI / 2 + i * math::PI / 5;
        float r = i % 2 ? notchRadius : tipRadius;
        pts.push_back({0.5f + r * std::cos(a), centreY + r * std::sin(a)});
    }
    return pts;
}

struct Stroke {
    Vec2 from, to;
};

// Glyphs drawn as two thick strokes (ticks, crosses, arrows): the ends are given on the unit square
// and the half-width as a fraction of the size, so the edge stays one pixel soft at any size.
TexturePtr twoStrokes(const std::string& name, int size, float halfWidth, Stroke a, Stroke b) {
    size = std::clamp(size, 8, 512);
    float s = static_cast<float>(size), w = s * halfWidth;
    return make(name + std::to_string(size), size, size, [=](float x, float y) {
        Vec2 p{x, y};
        // The nearer segment wins, which joins the strokes. Taking w off then thickens the lines:
        // at size 64 a half-width of 0.09 gives w = 5.76, a stroke about 11.5 pixels wide.
        float d = std::min(segmentDistance(p, a.from * s, a.to * s), segmentDistance(p, b.from * s, b.to * s));
        return coverage(d - w);
    });
}

} // namespace

TexturePtr white() {
    return make("white", 4, 4, [](float, float) { return 1.f; });
}

TexturePtr roundedRect(int radius) {
    radius = std::clamp(radius, 1, 256);
    // The shape fills the texture up to its sides, with only the corners cleared: at the centre of
    // an outermost pixel midway along a side the distance is -0.5, which is full coverage.
    int size = radius * 2 + 4;
    float r = static_cast<float>(radius);
    return make("rounded" + std::to_string(radius), size, size, [=](float x, float y) {
        return coverage(roundedRectDistance(x, y, static_cast<float>(size), static_cast<float>(size), r + 1.f));
    });
}

TexturePtr roundedOutline(int radius, int thickness) {
    radius = std::clamp(radius, 1, 256);
    thickness = std::clamp(thickness, 1, radius + 1);
    int size = radius * 2 + 4;
    float r = static_cast<float>(radius), t = static_cast<float>(thickness);
    return make("outline" + std::to_string(radius) + "_" + std::to_string(thickness), size, size, [=](float x, float y) {
        float d = roundedRectDistance(x, y, static_cast<float>(size), static_cast<float>(size), r + 1.f);
        // The second factor clears what lies deeper than t, leaving the band where d runs from -t
        // to 0.
        return coverage(d) * coverage(-(d + t));
    });
}

TexturePtr softShadow(int radius, int blur) {
    radius = std::clamp(radius, 1, 128);
    blur = std::clamp(blur, 1, 128);
    int size = (radius + blur) * 2 + 4;
    float r = static_cast<float>(radius), b = static_cast<float>(blur);
    // The underscore keeps keys apart: radius 1 with blur 12 and radius 11 with blur 2 would
    // otherwise both end in 112.
    return make("shadow" + std::to_string(radius) + "_" + std::to_string(blur), size, size, [=](float x, float y) {
        // The inset leaves room for the fall-off, which ends half a blur outside the block. With
        // blur 10, d = -5 gives t = 1, the edge itself gives 0.5 and d = 5 gives 0.
        float inset = b + 1.f;
        float d = roundedRectDistance(x - inset, y - inset, size - 2 * inset, size - 2 * inset, r);
        // A smooth fall-off over the blur distance, close to a Gaussian edge.
        float t = math::clamp01(1.f - (d + b * 0.5f) / b);
        return t * t * (3.f - 2.f * t);
    });
}

TexturePtr circle(int diameter) {
    diameter = std::clamp(diameter, 2, 512);
    float r = diameter / 2.f;
    return make("circle" + std::to_string(diameter), diameter, diameter, [=](float x, float y) {
        // The radius stops half a pixel short of the texture's side to leave room for the soft
        // edge.
        return coverage(std::hypot(x - r, y - r) - (r - 0.5f));
    });
}

TexturePtr ring(int diameter, int thickness) {
    diameter = std::clamp(diameter, 4, 512);
    float r = diameter / 2.f, t = static_cast<float>(std::clamp(thickness, 1, diameter / 2));
    return make("ring" + std::to_string(diameter) + "_" + std::to_string(thickness), diameter, diameter, [=](float x, float y) {
        float d = std::hypot(x - r, y - r) - (r - 0.5f);
        return coverage(d) * coverage(-(d + t));
    });
}

TexturePtr radialGlow(int diameter) {
    diameter = std::clamp(diameter, 4, 512);
    float r = diameter / 2.f;
    return make("glow" + std::to_string(diameter), diameter, diameter, [=](float x, float y) {
        // Corners lie farther out than r, and the clamp brings them to 0. Squaring steepens the
        // fade: halfway out alpha is 0.25.
        float t = math::clamp01(1.f - std::hypot(x - r, y - r) / r);
        return t * t;
    });
}

TexturePtr chevron(int size) {
    // Both strokes meet at (0.68, 0.5), where their round ends overlap and form the tip.
    return twoStrokes("chevron", size, 0.12f, {{0.35f, 0.18f}, {0.68f, 0.5f}}, {{0.68f, 0.5f}, {0.35f, 0.82f}});
}

TexturePtr checkmark(int size) {
    return twoStrokes("check", size, 0.09f, {{0.2f, 0.52f}, {0.42f, 0.28f}}, {{0.42f, 0.28f}, {0.82f, 0.76f}});
}

TexturePtr cross(int size) {
    return twoStrokes("cross", size, 0.08f, {{0.25f, 0.25f}, {0.75f, 0.75f}}, {{0.25f, 0.75f}, {0.75f, 0.25f}});
}

TexturePtr padlock(int size) {
    size = std::clamp(size, 12, 512);
    float s = static_cast<float>(size);
    return make("padlock" + std::to_string(size), size, size, [=](float x, float y) {
        // The body: a rounded block in the lower part; the shackle: an arch above it.
        float body = roundedRectDistance(x - s * 0.18f, y - s * 0.08f, s * 0.64f, s * 0.5f, s * 0.08f);
        Vec2 c{s * 0.5f, s * 0.58f};
        float arch = y >= c.y ? std::fabs(std::hypot(x - c.x, y - c.y) - s * 0.2f) - s * 0.06f
                              : std::min(std::fabs(x - (c.x - s * 0.2f)), std::fabs(x - (c.x + s * 0.2f))) - s * 0.06f;
        float keyhole = std::hypot(x - s * 0.5f, y - s * 0.36f) - s * 0.06f;
        float shape = std::min(body, arch);
        // Multiplying by the keyhole's inverse coverage punches it out and gives the hole its own
        // soft edge.
        return coverage(shape) * (1.f - coverage(keyhole));
    });
}

TexturePtr star(int size) {
    const std::vector<Vec2> pts = starOutline(0.46f, 0.19f, 0.48f);
    return icon("star", size, [pts](Vec2 p) { return polygonDistance(p, pts); });
}

TexturePtr trophy(int size) {
    return icon("trophy", size, [](Vec2 p) {
        // Cup, two handles, stem and base.
        float cup = std::max(std::hypot(p.x - 0.5f, (p.y - 0.62f) * 1.25f) - 0.27f, 0.62f - 0.27f - p.y + 0.16f);
        cup = std::min(cup, boxDistance(p, {0.5f, 0.8f}, {0.27f, 0.07f}));
        // Each handle is a ring: the distance from a circle of radius 0.1, less 0.03, is negative
        // between radii 0.07 and 0.13.
        float handles = std::min(std::fabs(std::hypot(p.x - 0.22f, p.y - 0.68f) - 0.1f) - 0.03f,
                                 std::fabs(std::hypot(p.x - 0.78f, p.y - 0.68f) - 0.1f) - 0.03f);
        float stem = boxDistance(p, {0.5f, 0.3f}, {0.05f, 0.1f});
        float base = boxDistance(p, {0.5f, 0.14f}, {0.2f, 0.06f});
        return std::min({cup, handles, stem, base});
    });
}

TexturePtr coin(int size) {
    const std::vector<Vec2> starPts = starOutline(0.22f, 0.09f, 0.49f);
    return icon("coin", size, [starPts](Vec2 p) {
        float r = std::hypot(p.x - 0.5f, p.y - 0.5f);
        float disc = r - 0.46f;
        // A groove inside the rim and a star stamped in the middle are cut out of the disc.
        float groove = std::fabs(r - 0.37f) - 0.022f;
        float mark = polygonDistance(p, starPts);
        // In the groove's middle, r = 0.37, disc is -0.09 and groove -0.022, so the max is 0.022:
        // outside, hence transparent.
        return std::max(disc, -std::min(groove, mark));
    });
}

TexturePtr gem(int size) {
    const std::vector<Vec2> outline = {{0.5f, 0.08f}, {0.92f, 0.58f}, {0.76f, 0.84f}, {0.24f, 0.84f}, {0.08f, 0.58f}};
    return icon("gem", size, [outline](Vec2 p) {
        float shape = polygonDistance(p, outline);
        // Facet lines cut into the stone.
        float facets = std::min({segmentDistance(p, {0.08f, 0.58f}, {0.92f, 0.58f}), segmentDistance(p, {0.5f, 0.08f}, {0.36f, 0.58f}),
                                 segmentDistance(p, {0.5f, 0.08f}, {0.64f, 0.58f})}) - 0.015f;
        // The 0.015 half-width makes each cut 0.03 of the size, about 2 pixels at size 64.
        return std::max(shape, -facets);
    });
}

TexturePtr pauseIcon(int size) {
    return icon("pause", size, [](Vec2 p) {
        // Taking 0.02 off the distance grows each bar and rounds its corners: the left one spans x
        // from 0.23 to 0.45.
        return std::min(boxDistance(p, {0.34f, 0.5f}, {0.09f, 0.3f}), boxDistance(p, {0.66f, 0.5f}, {0.09f, 0.3f})) - 0.02f;
    });
}

TexturePtr playIcon(int size) {
    const std::vector<Vec2> tri = {{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}};
    return icon("play", size, [tri](Vec2 p) { return polygonDistance(p, tri) - 0.02f; });
}

TexturePtr gear(int size) {
    return icon("gear", size, [](Vec2 p) {
        Vec2 d = p - Vec2(0.5f);
        float r = glm::length(d);
        float a = std::atan2(d.y, d.x);
        // Eight teeth: the outer radius steps up where the cosine of 8a is high.
        float teeth = 0.36f + 0.08f * math::clamp01((std::cos(8.f * a) - 0.1f) * 3.f);
        // `teeth` is 0.36 where the cosine is at most 0.1 and 0.44 from about 0.43 up; the ramp
        // between them forms the flanks.
        float body = r - teeth;
        float hole = 0.13f - r;
        return std::max(body, hole);
    });
}

TexturePtr home(int size) {
    const std::vector<Vec2> house = {{0.2f, 0.14f}, {0.8f, 0.14f}, {0.8f, 0.52f}, {0.9f, 0.52f}, {0.5f, 0.88f}, {0.1f, 0.52f}, {0.2f, 0.52f}};
    return icon("home", size, [house](Vec2 p) {
        float shape = polygonDistance(p, house);
        // The door reaches down to 0.12, below the wall's foot at 0.14, so the opening cuts
        // through the bottom edge.
        float door = boxDistance(p, {0.5f, 0.24f}, {0.08f, 0.12f});
        return std::max(shape, -door);
    });
}

TexturePtr speaker(int size) {
    const std::vector<Vec2> body = {{0.12f, 0.38f}, {0.3f, 0.38f}, {0.5f, 0.18f}, {0.5f, 0.82f}, {0.3f, 0.62f}, {0.12f, 0.62f}};
    return icon("speaker", size, [body](Vec2 p) {
        float shape = polygonDistance(p, body);
        // Two sound waves to the right.
        Vec2 c{0.5f, 0.5f};
        float r = std::hypot(p.x - c.x, p.y - c.y);
        bool right = p.x > c.x + 0.05f && std::fabs(p.y - c.y) < (p.x - c.x) * 1.2f;
        // Outside the wedge to the right the waves count as 1, far away, so that the full circles
        // are not drawn. Inside it they are arcs at radii 0.18 and 0.32.
        float waves = right ? std::min(std::fabs(r - 0.18f), std::fabs(r - 0.32f)) - 0.035f : 1.f;
        return std::min(shape, waves);
    });
}

TexturePtr headset(int size) {
    return icon("headset", size, [](Vec2 p) {
        // A viewer seen from the front: a rounded shell with two lenses cut out and the strap's ends.
        float shell = boxDistance(p, {0.5f, 0.5f}, {0.32f, 0.17f}) - 0.07f;
        float lenses = std::min(std::hypot(p.x - 0.34f, p.y - 0.5f), std::hypot(p.x - 0.66f, p.y - 0.5f)) - 0.1f;
        float strap = boxDistance(p, {0.5f, 0.5f}, {0.47f, 0.05f});
        // The strap keeps only what lies beyond 0.39 from the middle, where the shell ends; a
        // whole strap joined by min would fill the lenses again.
        return std::min(std::max(shell, -lenses), std::max(strap, -(boxDistance(p, {0.5f, 0.5f}, {0.39f, 0.3f}))));
    });
}

TexturePtr musicNote(int size) {
    return icon("note", size, [](Vec2 p) {
        // Stretching y by 1.4 flattens the circle into an ellipse about 0.07 high by 0.1 wide,
        // measured from its centre.
        auto head = [&](Vec2 c) { return std::hypot((p.x - c.x) * 1.0f, (p.y - c.y) * 1.4f) - 0.1f; };
        float heads = std::min(head({0.3f, 0.24f}), head({0.72f, 0.32f}));
        float stems = std::min(boxDistance(p, {0.385f, 0.54f}, {0.025f, 0.3f}), boxDistance(p, {0.805f, 0.62f}, {0.025f, 0.3f}));
        float beam = polygonDistance(p, {{0.36f, 0.8f}, {0.83f, 0.88f}, {0.83f, 0.78f}, {0.36f, 0.7f}});
        return std::min({heads, stems, beam});
    });
}

} // namespace eng::UIArt
