/*
 * Builds a closed track line from control points and answers questions about it by distance. A
 * Catmull-Rom spline is sampled densely, turned and moved by the definition's heading and origin,
 * then resampled at even arc length. Directions are derived last, from the finished positions.
 * Queries treat the sample array as a ring, so the end of the lap runs into its start.
 */
#include "game/tracks/CentreLine.h"

#include <algorithm>
#include <cmath>

namespace {
using eng::Vec3;

// Passes through p1 at t = 0 and p2 at t = 1, with the slope at each set by its two neighbours, so
// adjoining spans meet smoothly.
float catmullRom(float p0, float p1, float p2, float p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

struct Raw {
    Vec3 p;
    float width, bank;
    RunOffSurface surface;
};

// Dense samples of the closed spline, in the track frame.
std::vector<Raw> denseSamples(const TrackDefinition& def) {
    const auto& pts = def.points;
    const int n = static_cast<int>(pts.size());
    const int sub = 64;
    std::vector<Raw> out;
    out.reserve(static_cast<size_t>(n * sub));
    // The double remainder wraps indices on both sides: with 10 points, -1 gives 9 and 11 gives 1.
    auto P = [&](int i) -> const TrackControlPoint& { return pts[static_cast<size_t>(((i % n) + n) % n)]; };
    for (int i = 0; i < n; ++i) {
        const auto &a = P(i - 1), &b = P(i), &c = P(i + 1), &d = P(i + 2);
        for (int k = 0; k < sub; ++k) {
            float t = static_cast<float>(k) / sub;
            Raw r;
            r.p = Vec3(catmullRom(a.x, b.x, c.x, d.x, t), catmullRom(a.elevation, b.elevation, c.elevation, d.elevation, t),
                       catmullRom(a.z, b.z, c.z, d.z, t));
            // Width and bank are blended linearly, so unlike the spline they never overshoot the
            // values at the control points.
            r.width = b.width + (c.width - b.width) * t;
            r.bank = b.bank + (c.bank - b.bank) * t;
            r.surface = t < 0.5f ? b.surface : c.surface;
            out.push_back(r);
        }
    }
    return out;
}
} // namespace

float CentreFrame::heading() const {
    // atan2 takes x first, so +Z is 0 and +X is 90; a tangent along -X gives -90, returned as 270.
    float h = std::atan2(tangent.x, tangent.z) * eng::math::RAD2DEG;
    return h < 0 ? h + 360.f : h;
}

CentreLine::CentreLine(const TrackDefinition& def) {
    std::vector<Raw> dense = denseSamples(def);
    const float h = def.heading * eng::math::DEG2RAD;
    const float ch = std::cos(h), sh = std::sin(h);
    for (Raw& r : dense)
        r.p = def.origin + Vec3(r.p.x * ch + r.p.z * sh, r.p.y, -r.p.x * sh + r.p.z * ch);

    const size_t m = dense.size();
    // One entry more than the samples: arc[m] includes the closing stretch from the last sample
    // back to the first.
    std::vector<float> arc(m + 1, 0.f);
    for (size_t i = 1; i <= m; ++i) arc[i] = arc[i - 1] + glm::length(dense[i % m].p - dense[i - 1].p);
    _length = arc[m];

    // The step is stretched so that whole steps fill the lap: 100.7 m gives 100 samples 1.007 m
    // apart. Spacing is therefore not exactly SAMPLE_STEP, and code here divides _length by the
    // count instead.
    const int count = std::max(8, static_cast<int>(std::floor(_length / SAMPLE_STEP)));
    const float step = _length / count;
    _samples.resize(static_cast<size_t>(count));
    // Since s only grows, j never has to move back, and one pass over the dense samples is enough.
    size_t j = 0;
    for (int i = 0; i < count; ++i) {
        float s = i * step;
        while (j + 1 < m && arc[j + 1] < s) ++j;
        const Raw& a = dense[j];
        const Raw& b = dense[(j + 1) % m];
        float f = (s - arc[j]) / std::max(1e-6f, arc[j + 1] - arc[j]);
        CentreFrame& fr = _samples[static_cast<size_t>(i)];
        fr.position = a.p + (b.p - a.p) * f;
        fr.width = a.width + (b.width - a.width) * f;
        fr.bank = a.bank + (b.bank - a.bank) * f;
        fr.surface = f < 0.5f ? a.surface : b.surface;
    }
    // A separate pass, because each tangent spans the samples on both sides and needs their final
    // positions.
    for (int i = 0; i < count; ++i) {
        CentreFrame& fr = _samples[static_cast<size_t>(i)];
        Vec3 t = _samples[static_cast<size_t>((i + 1) % count)].position -
                 _samples[static_cast<size_t>((i - 1 + count) % count)].position;
        fr.tangent = eng::math::normalizeSafe(t);
        fr.right = eng::math::normalizeSafe(Vec3(fr.tangent.z, 0.f, -fr.tangent.x));
        // The same direction as CentreFrame::across() uses: a positive bank lowers the right-hand
        // side.
        Vec3 acrossDir = fr.right * std::cos(fr.bank * eng::math::DEG2RAD) -
                         eng::math::UP * std::sin(fr.bank * eng::math::DEG2RAD);
        fr.up = eng::math::normalizeSafe(glm::cross(fr.tangent, acrossDir));
        if (fr.up.y < 0) fr.up = -fr.up;
    }
    _length = step * count;
}

CentreFrame CentreLine::at(float s) const {
    const int n = sampleCount();
    float step = _length / n;
    float u = std::fmod(s, _length);
    if (u < 0) u += _length;
    float fi = u / step;
    // Rounding can bring fi up to n just before the lap closes; the remainder turns that into
    // sample 0.
    int i = static_cast<int>(std::floor(fi)) % n;
    float f = fi - std::floor(fi);
    const CentreFrame& a = _samples[static_cast<size_t>(i)];
    const CentreFrame& b = _samples[static_cast<size_t>((i + 1) % n)];
    // Tangent, right, up and surface come whole from the nearer sample; only position, width and
    // bank are blended.
    CentreFrame r = f < 0.5f ? a : b;
    r.position = a.position + (b.position - a.position) * f;
    r.width = a.width + (b.width - a.width) * f;
    r.bank = a.bank + (b.bank - a.bank) * f;
    return r;
}

float CentreLine::radiusAt(float s) const {
    const float d = 6.f;
    eng::Vec2 a = eng::math::groundPlane(at(s - d).position);
    eng::Vec2 b = eng::math::groundPlane(at(s).position);
    eng::Vec2 c = eng::math::groundPlane(at(s + d).position);
    float A = glm::length(b - a), B = glm::length(c - b), C = glm::length(c - a);
    float cross = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    if (cross < 1e-5f) return 1e6f;
    // The radius of the circle through three points is the product of the sides over four times
    // the area, and cross is already twice the area. Points (0,0), (0,6) and (6,6) give 6 * 6 *
    // 8.49 / 72, about 4.24.
    return A * B * C / (2.f * cross);
}

// Scans every sample, comparing squared distances and taking one root at the end. The result is a
// sample's position, not a point between two, and height is ignored, so where the line passes over
// itself the levels are not told apart.
float CentreLine::nearest(eng::Vec3 p, float* distance) const {
    float best = 1e30f;
    int bi = 0;
    eng::Vec2 q = eng::math::groundPlane(p);
    for (int i = 0; i < sampleCount(); ++i) {
        eng::Vec2 d = eng::math::groundPlane(_samples[static_cast<size_t>(i)].position) - q;
        float dd = glm::dot(d, d);
        if (dd < best) {
            best = dd;
            bi = i;
        }
    }
    if (distance) *distance = std::sqrt(best);
    return bi * (_length / sampleCount());
}
