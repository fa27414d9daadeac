#include "game/tracks/TrackSurfaces.h"

#include "engine/render/Primitives.h"
#include "game/tracks/MeshMerge.h"

#include <cmath>

namespace {
using eng::Color;
using eng::Mesh;
using eng::Vec2;
using eng::Vec3;

void vertex(Mesh& m, Vec3 p, Vec2 uv, Vec3 n = Vec3(0, 1, 0), Color c = Color::white()) {
    m.vertices.push_back(p);
    m.uv.push_back(uv);
    m.normals.push_back(n);
    m.colors.push_back(c);
}

// Two triangles over the last four vertices written as a0, a1 (this section) and b0, b1 (next),
// wound clockwise seen from the side `a0 -> b0` runs along with a1 to its right.
void quad(Mesh& m, std::uint32_t a0, std::uint32_t a1, std::uint32_t b0, std::uint32_t b1) {
    m.indices.insert(m.indices.end(), {a0, b0, b1, a0, b1, a1});
}

// Runs a strip along the whole lap: `section(f, s)` returns the cross-section points from left
// to right; consecutive sections are joined unless either is skipped.
template <class SectionFn>
void strip(Mesh& m, const BuiltTrack& t, const TrackSurfaces::SkipFn& skip, SectionFn section, float vScale,
           const std::function<bool(const CentreFrame&, float)>& include = {}) {
    const float L = t.line.length();
    const int n = std::max(8, static_cast<int>(std::lround(L / TrackSurfaces::SECTION)));
    std::vector<Vec3> prev, first;
    std::uint32_t prevBase = 0, firstBase = 0;
    bool prevOk = false, firstOk = false;
    for (int i = 0; i <= n; ++i) {
        float s = L * (i % n) / n;
        CentreFrame f = t.line.at(s);
        bool ok = (!include || include(f, s));
        std::vector<Vec3> pts;
        if (ok) {
            pts = section(f);
            if (skip && skip(pts)) ok = false;
        }
        if (i == n) {
            // Close the loop onto the first section's vertices.
            if (ok && prevOk && firstOk)
                for (size_t k = 0; k + 1 < first.size(); ++k)
                    quad(m, prevBase + static_cast<std::uint32_t>(k), prevBase + static_cast<std::uint32_t>(k + 1),
                         firstBase + static_cast<std::uint32_t>(k), firstBase + static_cast<std::uint32_t>(k + 1));
            break;
        }
        std::uint32_t base = static_cast<std::uint32_t>(m.vertices.size());
        if (ok) {
            float v = (L * i / n) * vScale;
            for (size_t k = 0; k < pts.size(); ++k)
                vertex(m, pts[k], Vec2(static_cast<float>(k) / static_cast<float>(pts.size() - 1), v), f.up);
            if (prevOk)
                for (size_t k = 0; k + 1 < pts.size(); ++k)
                    quad(m, prevBase + static_cast<std::uint32_t>(k), prevBase + static_cast<std::uint32_t>(k + 1),
                         base + static_cast<std::uint32_t>(k), base + static_cast<std::uint32_t>(k + 1));
        }
        if (i == 0) {
            first = pts;
            firstBase = base;
            firstOk = ok;
        }
        prev = pts;
        prevBase = base;
        prevOk = ok;
    }
}

Vec3 flatOut(const CentreFrame& f, float lateralFromEdge, bool rightSide) {
    float half = 0.5f * f.width;
    Vec3 edge = f.across(rightSide ? half : -half);
    return edge + f.right * (rightSide ? lateralFromEdge : -lateralFromEdge);
}
} // namespace

namespace TrackSurfaces {

float wallOffset(const CentreFrame& f, float runoff) { return 0.5f * f.width + runoff + 0.3f; }

void addRoad(Mesh& road, const BuiltTrack& t, const SkipFn& skip, float lift) {
    // Five points across so the banked surface and the lighting read well.
    strip(road, t, skip, [&](const CentreFrame& f) {
        std::vector<Vec3> pts;
        for (int k = 0; k <= 4; ++k) pts.push_back(f.across(f.width * (k / 4.f - 0.5f)) + Vec3(0, lift, 0));
        return pts;
    }, 1.f / 20.f);
}

void addKerbs(Mesh& kerb, const BuiltTrack& t, const SkipFn& skip) {
    auto corner = [&](const CentreFrame&, float s) { return t.line.radiusAt(s) < KERB_RADIUS; };
    for (bool right : {false, true})
        strip(kerb, t, skip, [&](const CentreFrame& f) {
            Vec3 a = flatOut(f, right ? -0.05f : KERB_WIDTH, right) + Vec3(0, 0.05f, 0);
            Vec3 b = flatOut(f, right ? KERB_WIDTH : -0.05f, right) + Vec3(0, 0.05f, 0);
            return std::vector<Vec3>{a, b};
        }, 1.f / 4.f, corner);
}

void addRunOff(Mesh& sand, Mesh& grass, const BuiltTrack& t, const SkipFn& skip) {
    const float w = t.definition.runoff + 0.3f;
    for (RunOffSurface kind : {RunOffSurface::Sand, RunOffSurface::Grass}) {
        Mesh& m = kind == RunOffSurface::Sand ? sand : grass;
        // Each surface's strip runs on through the first section of the next one, so the run-off
        // has no gap where grass turns to sand.
        const float L = t.line.length();
        const float step = L / static_cast<float>(std::max(8, static_cast<int>(std::lround(L / SECTION))));
        auto pick = [&](const CentreFrame& f, float s) {
            return f.surface == kind || t.line.at(s - step).surface == kind;
        };
        for (bool right : {false, true})
            strip(m, t, skip, [&](const CentreFrame& f) {
                Vec3 inner = flatOut(f, 0.f, right) - Vec3(0, 0.03f, 0);
                Vec3 outer = flatOut(f, w, right) - Vec3(0, 0.06f, 0);
                return right ? std::vector<Vec3>{inner, outer} : std::vector<Vec3>{outer, inner};
            }, 1.f / 8.f, pick);
    }
}

void addWalls(Mesh& wall, const BuiltTrack& t, const SkipFn& skip) {
    const float runoff = t.definition.runoff;
    for (bool right : {false, true})
        strip(wall, t, skip, [&](const CentreFrame& f) {
            float off = wallOffset(f, runoff);
            Vec3 base = f.position + f.right * (right ? off : -off);
            base.y = f.across(right ? 0.5f * f.width : -0.5f * f.width).y - 0.1f;
            Vec3 out = f.right * (right ? 0.6f : -0.6f);
            Vec3 up(0, WALL_HEIGHT, 0);
            // Inner face, top, outer face; ordered so each face winds towards its outside.
            if (right) return std::vector<Vec3>{base, base + up, base + up + out, base + out};
            return std::vector<Vec3>{base + out, base + up + out, base + up, base};
        }, 1.f / 4.f);
}

void addStartLine(Mesh& line, Mesh& gantry, const BuiltTrack& t) {
    CentreFrame f = t.line.at(0.f);
    // A chequered band 1.5 m deep across the road, just above it.
    Vec3 along = f.tangent * 0.75f;
    Vec3 l = f.across(-0.5f * f.width) + Vec3(0, 0.04f, 0), r = f.across(0.5f * f.width) + Vec3(0, 0.04f, 0);
    std::uint32_t b = static_cast<std::uint32_t>(line.vertices.size());
    vertex(line, l - along, {0, 0}, f.up);
    vertex(line, r - along, {1, 0}, f.up);
    vertex(line, l + along, {0, 1}, f.up);
    vertex(line, r + along, {1, 1}, f.up);
    quad(line, b, b + 1, b + 2, b + 3);

    // The gantry: two posts beyond the walls and a beam over the road carrying the start lights.
    float off = wallOffset(f, t.definition.runoff) + 1.f;
    float yaw = f.heading();
    eng::Quat q = eng::math::euler(0, yaw, 0);
    auto post = eng::Primitives::cube(Vec3(0.6f, 7.f, 0.6f));
    for (float side : {-1.f, 1.f}) {
        Vec3 p = f.position + f.right * (side * off) + Vec3(0, 3.5f, 0);
        MeshMerge::append(gantry, *post, eng::math::trs(p, q, Vec3(1)), Color(0.3f, 0.3f, 0.33f, 1));
    }
    auto beam = eng::Primitives::cube(Vec3(2.f * off + 0.6f, 1.4f, 0.8f));
    MeshMerge::append(gantry, *beam, eng::math::trs(f.position + Vec3(0, 7.2f, 0), q, Vec3(1)), Color(0.85f, 0.1f, 0.1f, 1));
    auto lamp = eng::Primitives::sphere(0.3f, 8, 5);
    for (int k = -2; k <= 2; ++k)
        MeshMerge::append(gantry, *lamp, eng::math::trs(f.position + f.right * (k * 1.f) + Vec3(0, 6.4f, 0) - f.tangent * 0.4f, q, Vec3(1)),
                      Color(0.1f, 0.1f, 0.1f, 1));
}

} // namespace TrackSurfaces
