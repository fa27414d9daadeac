/*
 * Computes the showcase's textures and meshes from formulas, with no files read. The textures are
 * built from one integer hash: valueNoise smooths it over a wrapping grid, fbm layers several
 * octaves of that, and mix turns the result into colour. The same inputs therefore give the same
 * picture. On the mesh side, roadLoop supplies a closed ring of points that roadMesh turns into a
 * strip and distanceToLoop measures against; both join the last point back to the first, so
 * callers must not repeat it.
 */
#include "engine/render/ShowcaseArt.h"

#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

namespace eng::ShowcaseArt {

namespace {

// Smooth value noise on a wrapping lattice, so textures tile without seams.
float hash(int x, int y, int seed) {
    // The arithmetic is unsigned so that overflow wraps with a defined result; signed
    // multiplication could not be relied on here.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.f;
}

float valueNoise(float x, float y, int period, int seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // The second modulo handles negative cells: with period 4, -1 becomes 3, where a plain % would
    // leave -1 and break the tiling.
    auto w = [period](int v) { return ((v % period) + period) % period; };
    float a = hash(w(x0), w(y0), seed), b = hash(w(x0 + 1), w(y0), seed);
    float c = hash(w(x0), w(y0 + 1), seed), d = hash(w(x0 + 1), w(y0 + 1), seed);
    // Smoothstep weights have zero slope at both ends, which hides the grid lines between cells.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Each octave doubles the frequency and the wrap period together, so every layer still repeats
// exactly over u and v from 0 to 1. Dividing by the summed weights (0.875 for three octaves) keeps
// the result within 0..1.
float fbm(float u, float v, int basePeriod, int octaves, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(u * period, v * period, period, seed + o);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

TexturePtr grassTexture(int size) {
    auto t = std::make_shared<Texture>(size, size);
    t->name = "grass";
    const Color dark{0.20f, 0.36f, 0.12f}, light{0.42f, 0.58f, 0.22f}, dry{0.55f, 0.52f, 0.28f};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            float n = fbm(u, v, 4, 5, 11);
            float blades = hash(x, y, 3);
            Color c = mix(dark, light, std::clamp(n * 1.3f - 0.15f + blades * 0.15f, 0.f, 1.f));
            // Dry patches start where the broad noise passes 0.6; at 0.8 the blend is 0.5, and it
            // is capped at 0.6 so green still shows through.
            c = mix(c, dry, std::clamp((fbm(u, v, 2, 3, 29) - 0.6f) * 2.5f, 0.f, 0.6f));
            t->setPixel(x, y, c);
        }
    t->markChanged();
    return t;
}

TexturePtr asphaltTexture(int width, int height) {
    auto t = std::make_shared<Texture>(width, height);
    t->name = "asphalt";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            float grain = hash(x, y, 7) * 0.08f + fbm(u, v, 4, 3, 5) * 0.06f;
            float g = 0.20f + grain;
            Color c{g, g, g * 1.04f};
            // At the default width of 64, each edge line covers three pixels and the centre line
            // two. The dash pattern repeats four times over v, so with 20 metres per texture a
            // dash is 2.5 m long, followed by a 2.5 m gap.
            bool edge = (u > 0.05f && u < 0.09f) || (u > 0.91f && u < 0.95f);
            bool dash = std::abs(u - 0.5f) < 0.018f && std::fmod(v * 4.f, 1.f) < 0.5f;
            if (edge || dash) c = mix(c, {0.92f, 0.92f, 0.88f}, 0.9f);
            // Tyre-worn lanes are a little darker and smoother.
            float lane = std::exp(-std::pow((u - 0.3f) / 0.08f, 2.f)) + std::exp(-std::pow((u - 0.7f) / 0.08f, 2.f));
            c = mix(c, {0.13f, 0.13f, 0.14f}, lane * 0.35f);
            t->setPixel(x, y, c);
        }
    t->markChanged();
    return t;
}

TexturePtr skyTexture(int width, int height) {
    auto t = std::make_shared<Texture>(width, height);
    t->name = "sky";
    t->wrap = TextureWrap::Repeat;
    const Color zenith{0.22f, 0.42f, 0.78f}, horizon{0.72f, 0.82f, 0.93f}, below{0.60f, 0.66f, 0.70f};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            float up = (v - 0.5f) * 2.f;  // -1 nadir, 0 horizon, 1 zenith
            Color c = up >= 0 ? mix(horizon, zenith, std::pow(up, 0.55f)) : mix(horizon, below, std::min(1.f, -up * 4.f));
            if (up > 0.02f) {
                // Clouds thin out towards the zenith and the horizon.
                float n = fbm(u, v * 2.f, 6, 5, 41);
                float cover = std::clamp((n - 0.52f) * 3.5f, 0.f, 1.f) * std::clamp(up * 6.f, 0.f, 1.f) *
                              (1.f - up * 0.6f);
                c = mix(c, {0.97f, 0.97f, 0.98f}, cover * 0.85f);
            }
            t->setPixel(x, y, c);
        }
    t->markChanged();
    return t;
}

std::vector<Vec3> roadLoop(int samples) {
    std::vector<Vec3> pts;
    samples = std::max(16, samples);
    for (int i = 0; i < samples; ++i) {
        float th = 2.f * math::PI * i / samples;
        // Whole-number multiples of the angle make the curve close on itself. The radius stays
        // between 103 and 237, so the loop never passes through the origin.
        float r = 170.f + 45.f * std::sin(2.f * th) + 22.f * std::cos(3.f * th + 0.6f);
        pts.push_back({r * std::cos(th) * 1.25f, 0.03f, r * std::sin(th)});
    }
    return pts;
}

MeshPtr roadMesh(const std::vector<Vec3>& c, float width, float vMetres) {
    auto m = std::make_shared<Mesh>();
    m->name = "road";
    size_t n = c.size();
    if (n < 3) return m;
    float along = 0.f;
    // Runs to n inclusive: the last row repeats the first position but carries the full length in
    // v. Reusing row 0 instead would squeeze the whole texture run backwards into the closing
    // segment.
    for (size_t i = 0; i <= n; ++i) {
        Vec3 p = c[i % n];
        // The direction comes from the neighbours on both sides, so adjoining segments share one
        // edge and leave no gap in a bend. Adding n before subtracting 1 avoids unsigned underflow
        // at i = 0.
        Vec3 fwd = math::normalizeSafe(c[(i + 1) % n] - c[(i + n - 1) % n]);
        Vec3 right = math::normalizeSafe(glm::cross(math::UP, fwd));
        if (i > 0) along += glm::length(p - c[(i - 1) % n]);
        m->vertices.push_back(p - right * (width * 0.5f));
        m->vertices.push_back(p + right * (width * 0.5f));
        m->normals.insert(m->normals.end(), {math::UP, math::UP});
        m->uv.push_back({0.f, along / vMetres});
        m->uv.push_back({1.f, along / vMetres});
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t l0 = 2 * i, r0 = 2 * i + 1, l1 = 2 * i + 2, r1 = 2 * i + 3;
        m->indices.insert(m->indices.end(), {l0, l1, r1, l0, r1, r0});
    }
    m->markChanged();
    return m;
}

float distanceToLoop(const std::vector<Vec3>& c, Vec3 p) {
    float best = 1e30f;
    for (size_t i = 0; i < c.size(); ++i) {
        Vec2 a = math::groundPlane(c[i]), b = math::groundPlane(c[(i + 1) % c.size()]), q = math::groundPlane(p);
        Vec2 ab = b - a;
        // Clamping keeps the nearest point on the segment. The 1e-6 floor covers two equal points,
        // where t becomes 0 and the distance is to that point. An empty loop returns 1e30.
        float t = std::clamp(glm::dot(q - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.f, 1.f);
        best = std::min(best, glm::length(q - (a + ab * t)));
    }
    return best;
}

MeshPtr treeMesh(float height) {
    auto m = std::make_shared<Mesh>();
    m->name = "tree";
    const Color bark{0.38f, 0.26f, 0.16f}, leaf{0.16f, 0.42f, 0.18f}, leafTop{0.24f, 0.52f, 0.22f};
    m->append(*Primitives::cylinder(height * 0.04f, height * 0.35f, 6), Mat4(1.f), bark);
    // For height 8 the lower cone spans 2 to 6 and the upper 4.4 to 7.6, so they overlap, and the
    // trunk's top at 2.8 is hidden inside the foliage.
    m->append(*Primitives::cone(height * 0.28f, height * 0.5f, 8),
              glm::translate(Mat4(1.f), Vec3(0, height * 0.25f, 0)), leaf);
    m->append(*Primitives::cone(height * 0.2f, height * 0.4f, 8),
              glm::translate(Mat4(1.f), Vec3(0, height * 0.55f, 0)), leafTop);
    return m;
}

} // namespace eng::ShowcaseArt
