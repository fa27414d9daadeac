/*
 * Builds the scenery meshes around a circuit from the centre lines of its layouts. Placement
 * follows one pattern: pick a point beside the road, reject it if it lies in a road band or too
 * near the sea, then take its height from the road. The sea plan is made first because the ground,
 * the trees and the stands all read it. The first layout supplies the definition, while clearance
 * is measured against every layout. Random draws are seeded from that definition, so the order of
 * the draws decides where things stand.
 */
#include "game/tracks/TrackScenery.h"

#include "engine/render/Primitives.h"
#include "game/tracks/MeshMerge.h"
#include "game/tracks/TrackSurfaces.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {
using eng::Color;
using eng::Mesh;
using eng::Vec3;
using eng::math::euler;
using eng::math::trs;

// Colours and tree shape for one landscape. The terrain fades from ground to groundFar with
// distance from the road, and each tree picks one of the two foliage colours.
struct Palette {
    Color ground, groundFar, foliage, foliage2, trunk;
    enum Shape { Conifer, Round, Palm, Bush } shape;
};

// Names are matched exactly, and one that matches nothing gets the temperate set with round trees.
Palette palette(const std::string& name) {
    if (name == "alpine") return {{0.3f, 0.5f, 0.22f, 1}, {0.42f, 0.5f, 0.3f, 1}, {0.1f, 0.3f, 0.14f, 1}, {0.16f, 0.38f, 0.18f, 1}, {0.35f, 0.24f, 0.14f, 1}, Palette::Conifer};
    if (name == "dry") return {{0.55f, 0.55f, 0.32f, 1}, {0.66f, 0.58f, 0.4f, 1}, {0.35f, 0.45f, 0.2f, 1}, {0.45f, 0.5f, 0.25f, 1}, {0.4f, 0.3f, 0.2f, 1}, Palette::Bush};
    if (name == "tropical") return {{0.25f, 0.55f, 0.2f, 1}, {0.3f, 0.6f, 0.25f, 1}, {0.15f, 0.5f, 0.15f, 1}, {0.3f, 0.6f, 0.2f, 1}, {0.5f, 0.38f, 0.22f, 1}, Palette::Palm};
    return {{0.32f, 0.58f, 0.24f, 1}, {0.4f, 0.62f, 0.3f, 1}, {0.18f, 0.42f, 0.16f, 1}, {0.28f, 0.5f, 0.2f, 1}, {0.4f, 0.28f, 0.16f, 1}, Palette::Round};
}

// Half the band kept clear of scenery around a road: road, run-off, wall and a margin.
float clearBand(float halfWidth, float runoff) { return halfWidth + runoff + 4.f; }

// When `on` is false the other fields keep their defaults and must not be used, so readers test it
// first.
struct SeaPlan {
    bool on = false;
    Vec3 dir{0.f};     // towards the sea, horizontal
    float shore = 0;   // dot(p, dir) beyond which the ground falls into the sea
    float level = 0;
};

// Needs m.boundsMin filled in already, since the water level is taken 1.2 below the lowest point.
SeaPlan planSea(const BuiltTrack& main, const TrackModelMeshes& m) {
    SeaPlan s;
    if (main.definition.sea == "none") return s;
    s.on = true;
    CentreFrame f = main.line.at(0.f);
    // The side is fixed once from the frame at distance 0, so the sea is one half-plane and does
    // not wrap around the circuit.
    s.dir = main.definition.seaLeft ? -f.right : f.right;
    // The shore runs parallel to the start straight, beyond the farthest road point on that side.
    float far = -1e9f;
    // Projects every eighth sample on the sea direction. With dir (1, 0, 0), a farthest x of 400
    // and a seaDistance of 60, the shore lies at x = 460.
    for (int i = 0; i < main.line.sampleCount(); i += 8) far = std::max(far, glm::dot(main.line.sample(i).position, s.dir));
    s.shore = far + main.definition.seaDistance;
    s.level = m.boundsMin.y - 1.2f;
    return s;
}

// Repeatable noise from 0 to 1 inclusive for a grid cell. The casts to unsigned come before the
// multiplications so that large products wrap instead of overflowing a signed int.
float hash01(int x, int z, unsigned seed) {
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(z) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFFu) / 65535.f;
}

// Lays a regular grid over the track bounds plus a margin and derives each vertex's height and
// colour from its distance to the nearest road. Without a sea, out.sea, out.seaLevel and
// out.seaKind are left untouched.
void buildTerrain(TrackModelMeshes& out, const std::vector<const BuiltTrack*>& layouts, const SeaPlan& sea) {
    const BuiltTrack& main = *layouts.front();
    const Palette pal = palette(main.definition.palette);
    const float margin = 260.f, cell = 14.f;
    Vec3 lo = out.boundsMin - Vec3(margin, 0, margin), hi = out.boundsMax + Vec3(margin, 0, margin);
    if (sea.on) {
        // Reach far enough out to sea that the water meets the horizon fog.
        lo = glm::min(lo, lo + sea.dir * 300.f);
        // The component-wise min and max stretch the area on the sea side alone: for dir (1, 0,
        // 0), hi.x grows by 300 while lo stays as it was.
        hi = glm::max(hi, hi + sea.dir * 300.f);
    }
    // Rounding up makes the grid cover the whole area. A width of 900 gives 65 cells, and so 66
    // vertices per row.
    const int nx = static_cast<int>(std::ceil((hi.x - lo.x) / cell)), nz = static_cast<int>(std::ceil((hi.z - lo.z) / cell));
    auto terrain = std::make_shared<Mesh>();
    terrain->name = main.definition.model + "_terrain";
    const bool hilly = main.definition.palette == "alpine";
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            Vec3 p(lo.x + i * cell, 0, lo.z + j * cell);
            float half = 6.f, elev = 0.f;
            float d = TrackModel::distanceToRoads(layouts, p, &half, &elev);
            float band = clearBand(half, main.definition.runoff);
            // Keeps the ground below the run-off strips, which are laid just 0.03 to 0.06 under
            // the road edge, so that it does not show through them.
            float y = elev - 0.35f;
            float away = std::max(0.f, d - band);
            // Rolling ground that rises away from the circuit (mountains on the alpine tracks).
            float n = hash01(i / 3, j / 3, main.definition.seed) * 0.6f + hash01(i, j, main.definition.seed) * 0.4f;
            // Every term grows from zero at the edge of the clear band, so the ground meets the
            // circuit level. With away = 100 and n = 0.5 the rise is 22 + 0.6 on alpine tracks and
            // 4 + 0.6 on the others.
            y += away * (hilly ? 0.22f : 0.04f) * (0.5f + n) + std::min(away, 30.f) * 0.02f;
            float t = std::min(1.f, away / 150.f);
            Color c{pal.ground.r + (pal.groundFar.r - pal.ground.r) * t, pal.ground.g + (pal.groundFar.g - pal.ground.g) * t,
                    pal.ground.b + (pal.groundFar.b - pal.ground.b) * t, 1};
            // Reuses the height noise as a brightness factor between 0.9 and 1.1, so higher bumps
            // are also lighter.
            c = {c.r * (0.9f + 0.2f * n), c.g * (0.9f + 0.2f * n), c.b * (0.9f + 0.2f * n), 1};
            if (sea.on) {
                float beyond = glm::dot(p, sea.dir) - sea.shore;
                // The beach starts 30 before the shore line. The distance test keeps the ground
                // beside a road from being pulled down with it.
                if (beyond > -30.f && d > band + 10.f) {
                    // A sand beach sloping under the water.
                    float k = std::min(1.f, (beyond + 30.f) / 40.f);
                    // Blends towards 3 below the water level: k is 0.5 at 10 before the shore and
                    // reaches 1 at 10 past it.
                    y = y + (sea.level - 3.f - y) * k;
                    c = {0.85f, 0.77f, 0.56f, 1};
                }
            }
            terrain->vertices.push_back(Vec3(p.x, y, p.z));
            terrain->uv.push_back(eng::Vec2(p.x / 16.f, p.z / 16.f));
            terrain->colors.push_back(c);
        }
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            // Vertices are stored row by row, so the next row starts nx + 1 further on. With nx =
            // 65 the first cell uses a = 0, b = 1, c = 66 and d = 67. The index order must stay
            // the same for both triangles, or one would face the other way.
            std::uint32_t a = static_cast<std::uint32_t>(j * (nx + 1) + i), b = a + 1, c = a + static_cast<std::uint32_t>(nx + 1), d = c + 1;
            terrain->indices.insert(terrain->indices.end(), {a, c, d, a, d, b});
        }
    terrain->recalculateNormals();
    terrain->recalculateBounds();
    out.terrain = terrain;

    if (sea.on) {
        auto water = std::make_shared<Mesh>();
        water->name = main.definition.model + "_sea";
        Vec3 c = (lo + hi) * 0.5f;
        // The water reaches 400 past the terrain on each side, so the edge of the ground never
        // shows beyond it.
        auto plane = eng::Primitives::plane(hi.x - lo.x + 800.f, hi.z - lo.z + 800.f, 8, 8, eng::Vec2(40.f));
        MeshMerge::append(*water, *plane, trs(Vec3(c.x, sea.level, c.z), eng::Quat(1, 0, 0, 0), Vec3(1)));
        water->recalculateBounds();
        out.sea = water;
        out.seaLevel = sea.level;
        const std::string& k = main.definition.sea;
        // These numbers match the values of SeaType in TrackProps.h. Any other sea name apart from
        // "none" becomes 0.
        out.seaKind = k == "SeaAGT" ? 1 : k == "SeaMala" ? 2 : 0;
    }
}

// A spot is free for scenery when it is clear of every road band and above the water.
bool freeSpot(const std::vector<const BuiltTrack*>& layouts, Vec3 p, float extra, const SeaPlan& sea) {
    // `extra` widens the clear band, and a negative value narrows it for things that belong close
    // to the wall, such as stands and paddock buildings.
    float half = 6.f;
    float d = TrackModel::distanceToRoads(layouts, p, &half);
    if (d < clearBand(half, layouts.front()->definition.runoff) + extra) return false;
    // Stops 40 short of the shore, which is 10 before the sand begins.
    if (sea.on && glm::dot(p, sea.dir) > sea.shore - 40.f) return false;
    return true;
}

// The 0.35 drop and the 0.02 rise over the first 30 repeat the figures in buildTerrain, so change
// them together. With elev = 2 and away = 50 the result is 2 - 0.35 + 0.6 - 0.5 = 1.75.
float groundAt(const std::vector<const BuiltTrack*>& layouts, Vec3 p) {
    float elev = 0, half = 6.f;
    float d = TrackModel::distanceToRoads(layouts, p, &half, &elev);
    float away = std::max(0.f, d - clearBand(half, layouts.front()->definition.runoff));
    // Trees stand a little into the slope so their feet never float on the rising ground.
    return elev - 0.35f + std::min(away, 30.f) * 0.02f - 0.5f;
}

// Draws random spots and keeps the free ones, merging all trees into one mesh. A change in the
// order or number of draws moves every later tree.
void buildTrees(TrackModelMeshes& out, const std::vector<const BuiltTrack*>& layouts, const SeaPlan& sea) {
    const BuiltTrack& main = *layouts.front();
    const Palette pal = palette(main.definition.palette);
    std::mt19937 rng(main.definition.seed * 31u + 7u);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    auto trees = std::make_shared<Mesh>();
    trees->name = main.definition.model + "_trees";
    auto cone = eng::Primitives::cone(1.f, 1.f, 7);
    auto ball = eng::Primitives::sphere(1.f, 7, 5);
    auto trunk = eng::Primitives::cylinder(1.f, 1.f, 5);
    int placed = 0, tries = 0;
    // The cap of 20 tries per wanted tree ends the loop on crowded circuits, where fewer trees are
    // then placed. Zero trees leaves an empty mesh, which is still handed over.
    while (placed < main.definition.trees && tries < main.definition.trees * 20) {
        ++tries;
        // Most trees line the circuit in a belt beyond the walls, the rest scatter further out.
        const BuiltTrack& along = *layouts[static_cast<size_t>(tries) % layouts.size()];
        CentreFrame f = along.line.at(u(rng) * along.line.length());
        float side = u(rng) < 0.5f ? -1.f : 1.f;
        // Squaring the draw crowds trees towards the road: half of them fall within 35 of the
        // inner edge of the belt, because 0.5 squared times 140 is 35.
        float dist = clearBand(0.5f * f.width, main.definition.runoff) + 6.f + std::pow(u(rng), 2.f) * 140.f;
        Vec3 p = f.position + f.right * (side * dist);
        // A spot beside this stretch can still lie on another stretch or another layout, so it is
        // tested against all of them.
        if (!freeSpot(layouts, p, 2.f, sea)) continue;
        p.y = groundAt(layouts, p);
        float h = 6.f + u(rng) * 8.f;
        float yaw = u(rng) * 360.f;
        Color leaf = u(rng) < 0.5f ? pal.foliage : pal.foliage2;
        eng::Quat q = euler(0, yaw, 0);
        // The shared shapes are stretched in proportion to h. For a conifer with h = 10 the trunk
        // is scaled to 3 and the cone is raised by only 2, so the two overlap without a gap.
        switch (pal.shape) {
        case Palette::Conifer:
            MeshMerge::append(*trees, *trunk, trs(p, q, Vec3(0.3f, h * 0.3f, 0.3f)), pal.trunk);
            MeshMerge::append(*trees, *cone, trs(p + Vec3(0, h * 0.2f, 0), q, Vec3(h * 0.22f, h * 0.85f, h * 0.22f)), leaf);
            break;
        case Palette::Round:
            MeshMerge::append(*trees, *trunk, trs(p, q, Vec3(0.35f, h * 0.45f, 0.35f)), pal.trunk);
            MeshMerge::append(*trees, *ball, trs(p + Vec3(0, h * 0.62f, 0), q, Vec3(h * 0.3f, h * 0.32f, h * 0.3f)), leaf);
            break;
        // The trunk takes the full height, and the crown is a flattened ball with a small cone
        // just below its centre.
        case Palette::Palm:
            MeshMerge::append(*trees, *trunk, trs(p, q, Vec3(0.25f, h, 0.25f)), pal.trunk);
            MeshMerge::append(*trees, *ball, trs(p + Vec3(0, h, 0), q, Vec3(h * 0.3f, h * 0.07f, h * 0.3f)), leaf);
            MeshMerge::append(*trees, *cone, trs(p + Vec3(0, h * 0.92f, 0), q, Vec3(h * 0.18f, h * 0.12f, h * 0.18f)), leaf);
            break;
        case Palette::Bush:
            MeshMerge::append(*trees, *ball, trs(p + Vec3(0, h * 0.12f, 0), q, Vec3(h * 0.28f, h * 0.16f, h * 0.24f)), leaf);
            break;
        }
        ++placed;
    }
    trees->recalculateBounds();
    out.trees = trees;
}

// Fills three meshes, with stands and their roofs kept apart from the buildings. Without a sea,
// stands go on the right and buildings on the left; with one, both take the landward side.
void buildStands(TrackModelMeshes& out, const std::vector<const BuiltTrack*>& layouts, const SeaPlan& sea) {
    const BuiltTrack& main = *layouts.front();
    auto stands = std::make_shared<Mesh>(), roofs = std::make_shared<Mesh>(), buildings = std::make_shared<Mesh>();
    stands->name = main.definition.model + "_stands";
    roofs->name = main.definition.model + "_roofs";
    buildings->name = main.definition.model + "_buildings";
    auto box = eng::Primitives::cube(Vec3(1.f));
    const float L = main.line.length();
    // Grandstands: along the start straight first, then facing the other long straights.
    int made = 0;
    // Candidate spots step round the lap by 0.137 of its length. On a lap of 4000, k = 1 gives 608
    // and k = 8 gives 4444, which wraps to 444. After 40 candidates the search ends, even with
    // fewer stands than wanted.
    for (int k = 0; made < main.definition.stands && k < 40; ++k) {
        float s = k == 0 ? -30.f : std::fmod(k * 0.137f * L + 60.f, L);
        CentreFrame f = main.line.at(s);
        // Bends tighter than 300 are passed over because a stand is a straight block 42 long. The
        // first spot is exempt.
        if (k > 0 && main.line.radiusAt(s) < 300.f) continue;
        float side = (sea.on && glm::dot(f.right, sea.dir) > 0) ? -1.f : 1.f;
        float off = TrackSurfaces::wallOffset(f, main.definition.runoff) + 4.f;
        Vec3 base = f.position + f.right * (side * off);
        // Tests a point behind the back row, so a stand is refused where another piece of road
        // runs close behind it.
        if (!freeSpot(layouts, base + f.right * (side * 12.f), -8.f, sea)) continue;
        eng::Quat q = euler(0, f.heading(), 0);
        Vec3 outward = f.right * side;
        const int rows = 9;
        for (int r = 0; r < rows; ++r) {
            // Each step is a block from the ground up, so the stand has no gaps underneath.
            float h = 0.6f * r + 0.6f;
            // The box is centred on its position, hence the half height. Row 2 is 1.8 high with
            // its centre at 0.4, so it reaches from 0.5 below the base to 1.3 above it.
            Vec3 c = base + outward * (r * 1.2f + 0.6f) + Vec3(0, -0.5f + h * 0.5f, 0);
            MeshMerge::append(*stands, *box, trs(c, q, Vec3(1.2f, h, 42.f)), Color(1, 1, 1, 1));
        }
        // Roof on posts.
        Vec3 top = base + outward * (rows * 0.6f) + Vec3(0, rows * 0.6f + 4.5f, 0);
        // The tilt changes sign with the side, so stands left and right of the road mirror each
        // other.
        MeshMerge::append(*roofs, *box, trs(top, q * euler(0, 0, side * 6.f), Vec3(rows * 1.2f + 2.f, 0.3f, 44.f)), Color(0.9f, 0.9f, 0.92f, 1));
        for (float z : {-20.f, 0.f, 20.f}) {
            // Posts stand at the back edge, 10.8 from the front, which leaves the view of the
            // track open. They are 9.9 high and end at the height of the roof's centre.
            Vec3 post = base + outward * (rows * 1.2f) + f.tangent * z + Vec3(0, (rows * 0.6f + 4.5f) * 0.5f, 0);
            MeshMerge::append(*roofs, *box, trs(post, q, Vec3(0.3f, rows * 0.6f + 4.5f, 0.3f)), Color(0.4f, 0.4f, 0.45f, 1));
        }
        ++made;
    }
    // Paddock buildings on the other side of the start straight.
    std::mt19937 rng(main.definition.seed + 101u);
    // A generator of its own keeps the buildings independent of how many draws the trees used.
    std::uniform_real_distribution<float> u(0.f, 1.f);
    for (int b = 0; b < main.definition.buildings; ++b) {
        // Buildings are at most 24 long, so a spacing of 34 leaves at least 10 between neighbours
        // on a straight.
        CentreFrame f = main.line.at(-60.f - b * 34.f);
        float side = -1.f;
        if (sea.on && glm::dot(-f.right, sea.dir) > 0) side = 1.f;
        Vec3 p = f.position + f.right * (side * (TrackSurfaces::wallOffset(f, main.definition.runoff) + 18.f + u(rng) * 8.f));
        if (!freeSpot(layouts, p, -6.f, sea)) continue;
        float h = 5.f + u(rng) * 10.f, w = 14.f + u(rng) * 10.f;
        // Raised by half the height because the box is centred; groundAt already sinks the foot by
        // 0.5.
        p.y = groundAt(layouts, p) + h * 0.5f;
        Color tint = Color(0.8f + 0.2f * u(rng), 0.8f + 0.15f * u(rng), 0.75f + 0.2f * u(rng), 1);
        MeshMerge::append(*buildings, *box, trs(p, euler(0, f.heading(), 0), Vec3(w * 0.8f, h, w)), tint);
    }
    for (auto* m : {stands.get(), roofs.get(), buildings.get()}) m->recalculateBounds();
    out.stands = stands;
    out.roofs = roofs;
    out.buildings = buildings;
}
} // namespace

namespace TrackScenery {

// Needs at least one layout and the road bounds already in `out`, as both are read before anything
// is built.
void build(TrackModelMeshes& out, const std::vector<const BuiltTrack*>& layouts) {
    SeaPlan sea = planSea(*layouts.front(), out);
    buildTerrain(out, layouts, sea);
    buildTrees(out, layouts, sea);
    buildStands(out, layouts, sea);
}

// Makes its own sea plan from rough bounds. They affect only the water level, which freeSpot does
// not read. The list may hold fewer than count spots when the tries run out.
std::vector<Vec3> treeCardSpots(const std::vector<const BuiltTrack*>& layouts, int count) {
    TrackModelMeshes dummy;
    const BuiltTrack& main = *layouts.front();
    for (int i = 0; i < main.line.sampleCount(); i += 10) {
        dummy.boundsMin = glm::min(dummy.boundsMin, main.line.sample(i).position);
    }
    SeaPlan sea = planSea(main, dummy);
    std::mt19937 rng(main.definition.seed * 17u + 3u);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    std::vector<Vec3> out;
    for (int tries = 0; static_cast<int>(out.size()) < count && tries < count * 20; ++tries) {
        CentreFrame f = main.line.at(u(rng) * main.line.length());
        float side = u(rng) < 0.5f ? -1.f : 1.f;
        // An even draw over 25 keeps the cards in a narrow belt near the walls, unlike the wider
        // spread in buildTrees.
        Vec3 p = f.position + f.right * (side * (clearBand(0.5f * f.width, main.definition.runoff) + 3.f + u(rng) * 25.f));
        if (!freeSpot(layouts, p, 1.f, sea)) continue;
        // Takes back the 0.5 that groundAt sinks trees by, as these are foot positions.
        p.y = groundAt(layouts, p) + 0.5f;
        out.push_back(p);
    }
    return out;
}

// Works from one layout and checks no spot for clearance, since everything sits at a fixed offset
// from that layout's wall.
void addBoardsAndFlags(TrackDetailMeshes& out, const BuiltTrack& main) {
    auto boards = std::make_shared<Mesh>(), flags = std::make_shared<Mesh>();
    boards->name = main.definition.model + "_boards";
    flags->name = main.definition.model + "_flags";
    auto box = eng::Primitives::cube(Vec3(1.f));
    const float L = main.line.length();
    const Color colours[] = {{0.9f, 0.15f, 0.1f, 1}, {0.1f, 0.35f, 0.85f, 1}, {0.95f, 0.8f, 0.1f, 1}, {0.1f, 0.6f, 0.25f, 1}};
    int k = 0;
    // A lap of 400 gets boards at 40, 130, 220 and 310; one of 80 or less gets none. As sides
    // alternate and colours repeat every four, the left shows red and yellow, the right blue and
    // green.
    for (float s = 40.f; s < L - 40.f; s += 90.f, ++k) {
        CentreFrame f = main.line.at(s);
        float side = (k % 2) ? 1.f : -1.f;
        // The wall is 0.6 thick, so 1.2 from its inner face is clear behind it. The board spans
        // 0.8 to 2.0 above the road and shows over the wall top.
        Vec3 p = f.position + f.right * (side * (TrackSurfaces::wallOffset(f, main.definition.runoff) + 1.2f));
        p.y = f.position.y + 1.4f;
        MeshMerge::append(*boards, *box, trs(p, euler(0, f.heading(), 0), Vec3(0.15f, 1.2f, 8.f)), colours[k % 4]);
    }
    CentreFrame f = main.line.at(-30.f);
    for (int i = 0; i < 8; ++i) {
        // The eight poles stand 5 apart, from 20 behind the reference point to 15 ahead of it.
        Vec3 p = f.position + f.right * (TrackSurfaces::wallOffset(f, main.definition.runoff) + 16.f) + f.tangent * (i * 5.f - 20.f);
        p.y = f.position.y + 13.f;
        MeshMerge::append(*flags, *box, trs(p, euler(0, f.heading(), 0), Vec3(0.08f, 4.f, 0.08f)), Color(0.8f, 0.8f, 0.8f, 1));
        MeshMerge::append(*flags, *box, trs(p + Vec3(0, 1.4f, 0.7f), euler(0, f.heading(), 0), Vec3(0.05f, 1.f, 1.4f)), colours[i % 4]);
    }
    boards->recalculateBounds();
    flags->recalculateBounds();
    out.boards = boards;
    out.flags = flags;
}

} // namespace TrackScenery
