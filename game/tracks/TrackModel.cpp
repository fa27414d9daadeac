#include "game/tracks/TrackModel.h"

#include "engine/core/Log.h"
#include "engine/render/Primitives.h"
#include "game/tracks/MeshMerge.h"
#include "game/tracks/TrackScenery.h"
#include "game/tracks/TrackSurfaces.h"

#include <cmath>
#include <algorithm>
#include <limits>
#include <map>

namespace {
using eng::Mesh;
using eng::MeshPtr;
using eng::Vec3;

// A coarse grid over the centre samples of one layout, for "how far is the nearest road". The
// cells are one dense block over the layout's extent, each listing its samples in line order, so
// a search walks the rings round the point in the same order (and so finds the same sample, ties
// included) without hashing a cell key, and stops once its rings have left the block.
class SampleGrid {
public:
    static constexpr float CELL = 24.f;
    explicit SampleGrid(const BuiltTrack& t) : _t(t) {
        const int n = t.line.sampleCount();
        for (int i = 0; i < n; i += 2) {
            const Vec3& p = t.line.sample(i).position;
            const int x = cell(p.x), z = cell(p.z);
            if (i == 0) {
                _x0 = _x1 = x;
                _z0 = _z1 = z;
            }
            _x0 = std::min(_x0, x);
            _x1 = std::max(_x1, x);
            _z0 = std::min(_z0, z);
            _z1 = std::max(_z1, z);
        }
        if (n == 0) return;
        _nx = _x1 - _x0 + 1;
        const size_t cells = static_cast<size_t>(_nx) * static_cast<size_t>(_z1 - _z0 + 1);
        // Counting pass, then each cell's samples in line order into one array.
        _start.assign(cells + 1, 0);
        for (int i = 0; i < n; i += 2) ++_start[slot(t.line.sample(i).position) + 1];
        for (size_t c = 0; c < cells; ++c) _start[c + 1] += _start[c];
        _samples.resize(static_cast<size_t>(_start[cells]));
        std::vector<int> fill(_start.begin(), _start.end() - 1);
        for (int i = 0; i < n; i += 2) _samples[static_cast<size_t>(fill[slot(t.line.sample(i).position)]++)] = i;
        // Rings from each cell to its nearest non-empty cell (chessboard distance, two sweeps):
        // a search starts there, as every ring inside it would find nothing.
        const int nz = _z1 - _z0 + 1;
        _empty.assign(cells, std::numeric_limits<int>::max() / 2);
        for (size_t c = 0; c < cells; ++c)
            if (_start[c + 1] > _start[c]) _empty[c] = 0;
        auto relax = [&](int x, int z, int nxb, int nzb) {
            if (nxb < 0 || nxb >= _nx || nzb < 0 || nzb >= nz) return;
            int& d = _empty[static_cast<size_t>(z) * static_cast<size_t>(_nx) + static_cast<size_t>(x)];
            d = std::min(d, _empty[static_cast<size_t>(nzb) * static_cast<size_t>(_nx) + static_cast<size_t>(nxb)] + 1);
        };
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < _nx; ++x) {
                relax(x, z, x - 1, z);
                relax(x, z, x - 1, z - 1);
                relax(x, z, x, z - 1);
                relax(x, z, x + 1, z - 1);
            }
        for (int z = nz - 1; z >= 0; --z)
            for (int x = _nx - 1; x >= 0; --x) {
                relax(x, z, x + 1, z);
                relax(x, z, x + 1, z + 1);
                relax(x, z, x, z + 1);
                relax(x, z, x - 1, z + 1);
            }
    }
    // Nearest sample within `rings` cells; -1 when none.
    int nearest(Vec3 p, float& d2, int rings = 12) const {
        const int cx = cell(p.x), cz = cell(p.z);
        int best = -1;
        d2 = 1e30f;
        if (_samples.empty()) return best;
        // Beyond this ring every cell lies outside the block.
        const int reach = std::max(std::max(std::abs(cx - _x0), std::abs(cx - _x1)), std::max(std::abs(cz - _z0), std::abs(cz - _z1)));
        auto visit = [&](int x, int z) {
            if (x < _x0 || x > _x1) return;
            const size_t c = static_cast<size_t>(z - _z0) * static_cast<size_t>(_nx) + static_cast<size_t>(x - _x0);
            for (int k = _start[c]; k < _start[c + 1]; ++k) {
                const int i = _samples[static_cast<size_t>(k)];
                const Vec3& q = _t.line.sample(i).position;
                float e = (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
                if (e < d2) {
                    d2 = e;
                    best = i;
                }
            }
        };
        for (int r = firstRing(cx, cz); r <= rings && r <= reach; ++r) {
            // The ring's cells row by row, each row left to right.
            for (int dz = -r; dz <= r; ++dz) {
                const int z = cz + dz;
                if (z < _z0 || z > _z1) continue;
                if (dz == -r || dz == r) {
                    for (int x = std::max(cx - r, _x0); x <= std::min(cx + r, _x1); ++x) visit(x, z);
                } else {
                    visit(cx - r, z);
                    visit(cx + r, z);
                }
            }
            // Anything in a further ring is at least r cells away.
            if (best >= 0 && std::sqrt(d2) < r * CELL) break;
        }
        return best;
    }

    // True only when no sample lies within `radius` of p in the ground plane: a sample in a cell r
    // rings away is at least r - 1 whole cells from it.
    bool noneWithin(Vec3 p, float radius) const {
        return _samples.empty() || static_cast<float>(firstRing(cell(p.x), cell(p.z)) - 1) * CELL > radius;
    }

private:
    // No ring round cell (x, z) closer than this holds a sample. From outside the block: at least
    // the way to its edge, and at least the edge cell's own distance less that way.
    int firstRing(int x, int z) const {
        const int ex = std::clamp(x, _x0, _x1), ez = std::clamp(z, _z0, _z1);
        const int out = std::max(std::abs(x - ex), std::abs(z - ez));
        const int edge = _empty[static_cast<size_t>(ez - _z0) * static_cast<size_t>(_nx) + static_cast<size_t>(ex - _x0)];
        return std::max(out, edge - out);
    }
    static int cell(float v) { return static_cast<int>(std::floor(v / CELL)); }
    size_t slot(const Vec3& p) const {
        return static_cast<size_t>(cell(p.z) - _z0) * static_cast<size_t>(_nx) + static_cast<size_t>(cell(p.x) - _x0);
    }
    const BuiltTrack& _t;
    int _x0 = 0, _x1 = -1, _z0 = 0, _z1 = -1, _nx = 0;
    std::vector<int> _start;    // per cell, where its samples begin in _samples (one past the end last)
    std::vector<int> _samples;  // sample indices, cell by cell
    std::vector<int> _empty;    // per cell, rings to the nearest cell holding samples
};

std::map<const BuiltTrack*, std::unique_ptr<SampleGrid>>& grids() {
    static std::map<const BuiltTrack*, std::unique_ptr<SampleGrid>> g;
    return g;
}
const SampleGrid& gridOf(const BuiltTrack* t) {
    auto& g = grids()[t];
    if (!g) g = std::make_unique<SampleGrid>(*t);
    return *g;
}

std::map<std::string, std::shared_ptr<const TrackModelMeshes>>& meshCache() {
    static std::map<std::string, std::shared_ptr<const TrackModelMeshes>> c;
    return c;
}
// Models built for their colliders alone (runs that draw nothing).
std::map<std::string, std::shared_ptr<const TrackModelMeshes>>& colliderCache() {
    static std::map<std::string, std::shared_ptr<const TrackModelMeshes>> c;
    return c;
}
std::map<std::string, std::shared_ptr<const TrackDetailMeshes>>& detailCache() {
    static std::map<std::string, std::shared_ptr<const TrackDetailMeshes>> c;
    return c;
}

MeshPtr named(const std::string& name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    return m;
}
void finish(Mesh& m) {
    if (m.normals.size() != m.vertices.size()) m.recalculateNormals();
    m.recalculateBounds();
}
} // namespace

float TrackModel::distanceToRoads(const std::vector<const BuiltTrack*>& layouts, Vec3 p, float* halfWidth, float* elevation) {
    float best = 1e30f;
    for (const BuiltTrack* t : layouts) {
        float d2;
        int i = gridOf(t).nearest(p, d2);
        if (i < 0 || d2 >= best * best) continue;
        best = std::sqrt(d2);
        const CentreFrame& f = t->line.sample(i);
        if (halfWidth) *halfWidth = 0.5f * f.width;
        if (elevation) *elevation = f.position.y;
    }
    if (best > 1e29f) {
        // Beyond the grid's search: walk the lines coarsely (only the far ground gets here).
        for (const BuiltTrack* t : layouts)
            for (int i = 0; i < t->line.sampleCount(); i += 24) {
                const CentreFrame& f = t->line.sample(i);
                float d = glm::length(eng::math::groundPlane(f.position - p));
                if (d >= best) continue;
                best = d;
                if (halfWidth) *halfWidth = 0.5f * f.width;
                if (elevation) *elevation = f.position.y;
            }
        if (best > 1e29f) best = 1e6f;
    }
    return best;
}

bool TrackModel::roadWithin(const std::vector<const BuiltTrack*>& layouts, Vec3 p, float radius) {
    for (const BuiltTrack* t : layouts)
        if (!gridOf(t).noneWithin(p, radius)) return true;
    return false;
}

std::shared_ptr<const TrackModelMeshes> TrackModel::meshes(const std::string& model, bool rendered) {
    // A rendered model holds everything a collider-only one does, built the same way.
    if (auto it = meshCache().find(model); it != meshCache().end()) return it->second;
    auto& cache = rendered ? meshCache() : colliderCache();
    if (auto it = cache.find(model); it != cache.end()) return it->second;
    std::vector<const BuiltTrack*> layouts = TrackCatalog::layoutsOfModel(model);
    if (layouts.empty()) {
        eng::Log::errorf("TrackModel: no layout builds the model \"{}\"", model);
        return nullptr;
    }
    auto out = std::make_shared<TrackModelMeshes>();
    out->road = named(model + "_road");
    out->sand = named(model + "_sand");
    out->grass = named(model + "_grass");
    out->wall = named(model + "_wall");
    if (rendered) {
        out->kerb = named(model + "_kerb");
        out->startLine = named(model + "_startLine");
        out->gantry = named(model + "_gantry");
    }

    out->boundsMin = Vec3(1e9f);
    out->boundsMax = Vec3(-1e9f);
    for (size_t k = 0; k < layouts.size(); ++k) {
        const BuiltTrack& t = *layouts[k];
        for (int i = 0; i < t.line.sampleCount(); ++i) {
            out->boundsMin = glm::min(out->boundsMin, t.line.sample(i).position);
            out->boundsMax = glm::max(out->boundsMax, t.line.sample(i).position);
        }
        // A later layout only adds the road where the earlier ones have none; its walls and
        // run-off stop short of every other layout's road so the junctions stay open.
        std::vector<const BuiltTrack*> others;
        for (size_t j = 0; j < layouts.size(); ++j)
            if (j != k) others.push_back(layouts[j]);
        std::vector<const BuiltTrack*> earlier(layouts.begin(), layouts.begin() + static_cast<long>(k));
        const float runoff = t.definition.runoff;
        // Every test below compares the distance with at most the other road's half-width plus
        // this run-off and a metre: a point with no road that near needs no exact distance.
        float widest = 0.f;
        for (const BuiltTrack* o : others)
            for (int i = 0; i < o->line.sampleCount(); ++i) widest = std::max(widest, 0.5f * o->line.sample(i).width);
        const float reach = widest + runoff + 2.f;
        auto dist = [reach](const std::vector<const BuiltTrack*>& set, Vec3 p, float& half) {
            half = 6.f;
            if (set.empty() || !roadWithin(set, p, reach)) return 1e9f;
            return distanceToRoads(set, p, &half);
        };
        // Road: left out only where an earlier layout's road already covers the whole section.
        auto roadCovered = [&](const std::vector<Vec3>& sec) {
            for (const Vec3& p : sec) {
                float half;
                if (dist(earlier, p, half) >= half + 0.5f) return false;
            }
            return !earlier.empty();
        };
        // Kerbs never lie on another layout's road surface.
        auto onOtherRoad = [&](const std::vector<Vec3>& sec) {
            for (const Vec3& p : sec) {
                float half;
                if (dist(others, p, half) < half - 0.3f) return true;
            }
            return false;
        };
        // Run-off: not where another road covers it all, and not twice where an earlier layout
        // already has it. Where it only reaches onto the other road it stays: that road lies
        // above it, and leaving the section out opened a hole beside this road's edge.
        auto runOffSkip = [&](const std::vector<Vec3>& sec) {
            bool allOnOther = !others.empty();
            for (const Vec3& p : sec) {
                float half;
                if (dist(others, p, half) >= half - 0.3f) allOnOther = false;
            }
            if (allOnOther) return true;
            if (earlier.empty()) return false;
            for (const Vec3& p : sec) {
                float half;
                if (dist(earlier, p, half) >= half + runoff - 0.2f) return false;  // inside its run-off, which ends at + 0.3
            }
            return true;
        };
        // A wall is left out where it would stand on another layout's road or wholly on its
        // run-off, so the junctions stay open. Where two layouts share road their walls fall on
        // each other's wall line, outside that zone, and both stay: dropping them there (as
        // anywhere near the other road) left the edge open on both.
        auto nearOtherRoad = [&](const std::vector<Vec3>& sec) {
            bool allInRunOff = !others.empty();
            for (const Vec3& p : sec) {
                float half;
                const float d = dist(others, p, half);
                if (d < half + 1.f) return true;  // never across another road
                if (d >= half + runoff - 0.5f) allInRunOff = false;
            }
            return allInRunOff;
        };
        TrackSurfaces::addRoad(*out->road, t, roadCovered, 0.01f * static_cast<float>(k));
        if (rendered) TrackSurfaces::addKerbs(*out->kerb, t, onOtherRoad);
        TrackSurfaces::addRunOff(*out->sand, *out->grass, t, runOffSkip);
        TrackSurfaces::addWalls(*out->wall, t, nearOtherRoad);
        if (rendered && k == 0) TrackSurfaces::addStartLine(*out->startLine, *out->gantry, t);
    }
    if (rendered) TrackScenery::build(*out, layouts);
    for (Mesh* m : {out->road.get(), out->sand.get(), out->grass.get(), out->wall.get(), out->kerb.get(),
                    out->startLine.get(), out->gantry.get()})
        if (m) finish(*m);
    if (rendered) out->wall->recalculateNormals();  // only the renderer reads them
    cache[model] = out;
    return out;
}

std::shared_ptr<const TrackDetailMeshes> TrackModel::detail(const std::string& model) {
    auto& cache = detailCache();
    if (auto it = cache.find(model); it != cache.end()) return it->second;
    std::vector<const BuiltTrack*> layouts = TrackCatalog::layoutsOfModel(model);
    if (layouts.empty()) return nullptr;
    auto out = std::make_shared<TrackDetailMeshes>();
    out->treeCards = TrackScenery::treeCardSpots(layouts, 48);
    TrackScenery::addBoardsAndFlags(*out, *layouts.front());
    cache[model] = out;
    return out;
}

MeshPtr TrackModel::arrows(const BuiltTrack& t) {
    auto m = named(t.definition.model + "_" + t.definition.wayPointName + "_arrows");
    auto board = eng::Primitives::quad(6.f, 1.2f);
    const float L = t.line.length();
    for (float s = 30.f; s < L - 30.f; s += 6.f) {
        float r = t.line.radiusAt(s);
        if (r > 120.f) continue;
        // Boards on the outside of the bend, every 18 m, facing the riders.
        if (std::fmod(s, 18.f) >= 6.f) continue;
        CentreFrame a = t.line.at(s - 6.f), b = t.line.at(s + 6.f);
        float turn = eng::math::deltaAngle(a.heading(), b.heading());
        CentreFrame f = t.line.at(s);
        float side = turn > 0 ? -1.f : 1.f;  // turning right: boards on the left
        Vec3 p = f.position + f.right * (side * (TrackSurfaces::wallOffset(f, t.definition.runoff) - 0.3f));
        p.y += 2.0f;
        // The quad faces -Z; turn it so it faces back down the road.
        eng::Quat q = eng::math::euler(0, f.heading() + 180.f + side * 70.f, 0);
        MeshMerge::append(*m, *board, eng::math::trs(p, q, Vec3(1.f)));
    }
    finish(*m);
    return m;
}

MeshPtr TrackModel::minimap(const BuiltTrack& t, Vec3 worldOffset, float k, Vec3 b, float height) {
    auto m = named(t.definition.wayPointName + "_minimap");
    const float L = t.line.length();
    const int n = 240;
    // The ribbon is about 2.5 % of the map wide so it reads at a glance.
    float half = 0.0125f * std::max(t.line.length() / 4.f, 1.f) * k;
    for (int i = 0; i <= n; ++i) {
        CentreFrame f = t.line.at(L * (i % n) / n);
        Vec3 c = (worldOffset + f.position) * k + Vec3(b.x, 0, b.z);
        c.y = height;
        m->vertices.push_back(c - f.right * half);
        m->vertices.push_back(c + f.right * half);
        m->uv.push_back({0.f, static_cast<float>(i) / n});
        m->uv.push_back({1.f, static_cast<float>(i) / n});
        m->normals.push_back({0, 1, 0});
        m->normals.push_back({0, 1, 0});
        if (i > 0) {
            std::uint32_t a0 = static_cast<std::uint32_t>(2 * (i - 1)), a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
            m->indices.insert(m->indices.end(), {a0, b0, b1, a0, b1, a1});
        }
    }
    m->recalculateBounds();
    return m;
}

void TrackModel::clearCache() {
    meshCache().clear();
    colliderCache().clear();
    detailCache().clear();
    grids().clear();
}
