#include "game/tracks/TrackPrefabs.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/tracks/MeshMerge.h"
#include "game/gamedata/TrackData.h"
#include "game/tracks/TrackCatalog.h"
#include "game/tracks/TrackMaterials.h"
#include "game/tracks/TrackModel.h"
#include "game/tracks/TrackPictures.h"
#include "game/tracks/TrackProps.h"
#include "game/tracks/TrackSurfaces.h"

#include <cmath>
#include <map>
#include <set>

namespace {
using eng::Object;
using eng::Vec3;

Object* meshObject(Object* parent, const std::string& name, const eng::MeshPtr& mesh, const eng::MaterialPtr& mat) {
    Object* o = eng::createObject(name, parent);
    o->addComponent<eng::MeshFilter>()->mesh = mesh;
    o->addComponent<eng::MeshRenderer>()->setSharedMaterial(mat);
    return o;
}

// Splits a merged surface into square cells of the ground plane. The surface draws as one mesh,
// but collides as many small ones: a wheel's or a rider's short ray then meets only the one or
// two pieces under it instead of walking the tree of a whole lap's triangles.
std::vector<eng::MeshPtr> splitIntoCells(const eng::Mesh& m, float cell) {
    // Each cell's triangles in mesh order; a piece lists its vertices in the order its triangles
    // first use them.
    std::map<std::pair<int, int>, std::vector<std::uint32_t>> cells;
    std::pair<int, int> lastKey;
    std::vector<std::uint32_t>* last = nullptr;  // a strip's next triangle mostly lies in the same cell
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vec3 c = (m.vertices[m.indices[t]] + m.vertices[m.indices[t + 1]] + m.vertices[m.indices[t + 2]]) / 3.f;
        std::pair<int, int> key{static_cast<int>(std::floor(c.x / cell)), static_cast<int>(std::floor(c.z / cell))};
        if (!last || key != lastKey) {
            last = &cells[key];
            lastKey = key;
        }
        last->push_back(static_cast<std::uint32_t>(t));
    }
    std::vector<eng::MeshPtr> out;
    out.reserve(cells.size());
    // Where each mesh vertex went in the piece being built, marked with that piece's number.
    std::vector<std::uint32_t> local(m.vertices.size()), owner(m.vertices.size(), 0);
    std::uint32_t pieceNumber = 0;
    for (const auto& [key, triangles] : cells) {
        ++pieceNumber;
        auto piece = std::make_shared<eng::Mesh>();
        piece->indices.reserve(3 * triangles.size());
        for (std::uint32_t t : triangles)
            for (std::uint32_t k = 0; k < 3; ++k) {
                const std::uint32_t src = m.indices[t + k];
                if (owner[src] != pieceNumber) {
                    owner[src] = pieceNumber;
                    local[src] = static_cast<std::uint32_t>(piece->vertices.size());
                    piece->vertices.push_back(m.vertices[src]);
                }
                piece->indices.push_back(local[src]);
            }
        piece->recalculateBounds();
        out.push_back(std::move(piece));
    }
    return out;
}

// Whether anything will draw the model: without a graphics device (headless runs) only what
// collides is built, and it carries no renderer.
bool drawn() {
    eng::Engine* e = eng::Engine::current();
    return e && e->systemInfo().graphicsDeviceAvailable;
}

// A collidable surface on the "Road" layer (so touching it never counts as hitting scenery).
Object* surface(Object* parent, const std::string& name, const eng::MeshPtr& mesh, const std::string& material,
                const std::string& tag, bool road, bool draw) {
    Object* o = draw ? meshObject(parent, name, mesh, TrackMaterials::get(material)) : eng::createObject(name, parent);
    if (!draw) o->addComponent<eng::MeshFilter>()->mesh = mesh;
    if (mesh->vertices.empty()) return o;
    const int layer = road ? eng::LayerMask::defineLayer("Road") : 0;
    o->setLayer(layer);
    if (!tag.empty()) o->setTag(tag);
    // The pieces are cached with the model's meshes: every race on the track shares them. The key
    // holds its mesh, so a mesh made after a cache clear never finds the pieces of an old one.
    static std::map<eng::MeshPtr, std::vector<eng::MeshPtr>> pieces;
    auto& list = pieces[mesh];
    if (list.empty()) list = splitIntoCells(*mesh, 400.f);
    for (const eng::MeshPtr& piece : list) {
        Object* c = eng::createObject(name + "Collider", o);
        c->setLayer(layer);
        if (!tag.empty()) c->setTag(tag);
        c->addComponent<eng::MeshCollider>()->setMesh(piece);
    }
    return o;
}

Object* trigger(Object* parent, const TrackGate& g) {
    Object* o = eng::createObject(g.name, parent);
    o->transform().setLocalPosition(g.position);
    o->transform().setLocalEulerAngles(Vec3(0, g.yaw, 0));
    o->setLayer(2);  // "Ignore Raycast": the AI's side rays must not see gates
    auto* box = o->addComponent<eng::BoxCollider>();
    box->setSize(g.size);
    box->setIsTrigger(true);
    return o;
}

// A checkpoint arch over the road: two posts and a chequered banner, with a glare on top.
void checkpoint(Object* parent, const TrackGate& g, const BuiltTrack& t) {
    Object* flag = trigger(parent, g);
    // The gate counts in every run; its arch and glare are only seen.
    if (!drawn()) return;
    CentreFrame f = t.line.at(g.s);
    float half = 0.5f * f.width + 1.5f;
    auto arch = std::make_shared<eng::Mesh>();
    arch->name = "timeFlagArch";
    auto post = eng::Primitives::cylinder(0.25f, 6.f, 8);
    auto banner = eng::Primitives::cube(Vec3(2.f * half, 1.2f, 0.1f));
    for (float side : {-1.f, 1.f})
        MeshMerge::append(*arch, *post, eng::math::trs(Vec3(side * half, -2.5f, 0), eng::Quat(1, 0, 0, 0), Vec3(1)), eng::Color(0.9f, 0.9f, 0.9f, 1));
    MeshMerge::append(*arch, *banner, eng::math::trs(Vec3(0, 2.9f, 0), eng::Quat(1, 0, 0, 0), Vec3(1)));
    arch->recalculateBounds();
    meshObject(flag, "arch", arch, TrackMaterials::get("checkpoint"));
    Object* glare = meshObject(flag, "glare", eng::Primitives::sphere(1.2f, 12, 8), TrackMaterials::get("glare"));
    glare->transform().setLocalPosition(Vec3(0, 4.3f, 0));
}

void layoutGates(Object* parent, const BuiltTrack& t) {
    const TrackLayout& l = t.layout;
    trigger(parent, l.half);
    trigger(parent, l.startBrake);
    trigger(parent, l.endBrake);
    Object* group = eng::createObject("TimeFlagTrack", parent);
    Object* flags = eng::createObject("timeFlagParent", group);
    for (const TrackGate& g : l.checkpoints) checkpoint(flags, g, t);
    Object* temp = eng::createObject("tempTerminal", group);
    trigger(temp, l.tempFinish);
}

// Model-space points of the minimap's reference pair: the start line and half a lap on.
std::pair<Vec3, Vec3> mapPoints(const BuiltTrack& main) {
    return {main.line.at(0.f).position, main.line.at(0.5f * main.line.length()).position};
}

std::set<std::string>& registered() {
    static std::set<std::string> r;
    return r;
}
} // namespace

namespace TrackPrefabs {

Object* buildTrackModel(const std::string& model, Object* parent) {
    const bool draw = drawn();
    auto m = TrackModel::meshes(model, draw);
    if (!m) return nullptr;
    std::vector<const BuiltTrack*> layouts = TrackCatalog::layoutsOfModel(model);
    Object* root = eng::createObject(model, parent);
    surface(root, "road", m->road, "road", "", true, draw);
    surface(root, "sand", m->sand, "sand", "Sand", true, draw);
    surface(root, "grass", m->grass, "grass", "Grass", true, draw);
    surface(root, "wall", m->wall, "wall", "", false, draw);
    if (draw) {
        meshObject(root, "kerb", m->kerb, TrackMaterials::get("kerb"));
        meshObject(root, "terrain", m->terrain, TrackMaterials::get("terrain"));
        meshObject(root, "trees", m->trees, TrackMaterials::get("trees"));
        meshObject(root, "stands", m->stands, TrackMaterials::get("stands"));
        meshObject(root, "roofs", m->roofs, TrackMaterials::get("roofs"));
        meshObject(root, "buildings", m->buildings, TrackMaterials::get("buildings"));
        meshObject(root, "startLine", m->startLine, TrackMaterials::get("startLine"));
        meshObject(root, "gantry", m->gantry, TrackMaterials::get("gantry"));
    }
    if (draw && m->sea) {
        Object* sea = meshObject(root, "sea", m->sea, nullptr);
        sea->setLayer(4);  // "Water"
        auto* s = sea->addComponent<SeaMaterial>();
        s->currentSea = static_cast<SeaType>(m->seaKind);
        s->apply();
    }
    const BuiltTrack& main = *layouts.front();
    trigger(root, main.layout.finish);
    auto [p1, p2] = mapPoints(main);
    eng::createObject("mapPoint1", root)->transform().setLocalPosition(p1);
    eng::createObject("mapPoint2", root)->transform().setLocalPosition(p2);
    if (layouts.size() == 1) layoutGates(root, main);
    return root;
}

Object* buildDetailModel(const std::string& model, Object* parent) {
    auto d = TrackModel::detail(model);
    if (!d) return nullptr;
    Object* root = eng::createObject(model + "_detail", parent);
    meshObject(root, "boards", d->boards, TrackMaterials::get("boards"));
    meshObject(root, "flags", d->flags, TrackMaterials::get("flags"));
    // One card mesh lying in the ground plane, foot at the origin: TreeLookCamera stands it up.
    static eng::MeshPtr card = [] {
        auto c = std::make_shared<eng::Mesh>();
        c->name = "treeCard";
        c->vertices = {{-3.5f, 0, 0}, {3.5f, 0, 0}, {-3.5f, 0, 12.f}, {3.5f, 0, 12.f}};
        c->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        c->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
        c->indices = {0, 2, 3, 0, 3, 1};
        c->recalculateBounds();
        return c;
    }();
    Object* cards = eng::createObject("treeCards", root);
    for (size_t i = 0; i < d->treeCards.size(); ++i) {
        Object* t = meshObject(cards, "treeCard", card, TrackMaterials::get("treeCard"));
        t->transform().setLocalPosition(d->treeCards[i]);
        t->addComponent<TreeLookCamera>();
    }
    return root;
}

Object* buildExtraModel(int trackID, Object* parent) {
    const BuiltTrack* t = TrackCatalog::get(trackID);
    if (!t) return nullptr;
    const std::string& extra = TrackData::allTrack[static_cast<size_t>(trackID)].extraCollider;
    Object* root = eng::createObject(extra, parent);
    Object* arrows = meshObject(root, "arrows", TrackModel::arrows(*t), TrackMaterials::arrows(t->definition.wayPointName));
    arrows->addComponent<ArrowUVOffset>();
    layoutGates(root, *t);
    return root;
}

MinimapFit minimapFit(int trackID) {
    MinimapFit fit;
    const BuiltTrack* t = TrackCatalog::get(trackID);
    if (!t) return fit;
    const TrackInfo& info = TrackData::allTrack[static_cast<size_t>(trackID)];
    Vec3 dir = eng::math::euler(info.uiCameraAngle) * eng::math::FORWARD;
    fit.centre = info.uiCameraPos + dir * VIEW_DISTANCE;
    Vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < t->line.sampleCount(); i += 4) {
        Vec3 p = info.pos + t->line.sample(i).position;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    float size = std::max(hi.x - lo.x, hi.z - lo.z);
    // The map fills about 80 % of the view height of a 60 degree camera at that distance.
    fit.k = 0.8f * 2.f * VIEW_DISTANCE * std::tan(30.f * eng::math::DEG2RAD) / std::max(size, 1.f);
    Vec3 c = (lo + hi) * 0.5f;
    fit.b = fit.centre - fit.k * c;
    fit.b.y = 0.f;
    return fit;
}

Object* buildMinimap(int trackID, Object* parent) {
    const BuiltTrack* t = TrackCatalog::get(trackID);
    if (!t) return nullptr;
    const TrackInfo& info = TrackData::allTrack[static_cast<size_t>(trackID)];
    MinimapFit fit = minimapFit(trackID);
    Object* root = eng::createObject(info.miniMapName, parent);
    int layer = eng::LayerMask::defineLayer("MiniMap");
    // Built in the minimap's own frame: the scene places the model at mapPos.
    Vec3 b = fit.b - Vec3(info.mapPos.x, 0, info.mapPos.z);
    float height = fit.centre.y - info.mapPos.y;
    Object* map = meshObject(root, "map", TrackModel::minimap(*t, info.pos, fit.k, b, height), TrackMaterials::get("minimap"));
    map->setLayer(layer);
    root->setLayer(layer);
    // The reference pair matching the track model's mapPoint1/2.
    std::vector<const BuiltTrack*> layouts = TrackCatalog::layoutsOfModel(t->definition.model);
    auto [p1, p2] = mapPoints(*layouts.front());
    for (auto [name, p] : {std::pair{"miniMapPoint1", p1}, std::pair{"miniMapPoint2", p2}}) {
        Vec3 w = (info.pos + p) * fit.k + b;
        w.y = height;
        Object* o = eng::createObject(name, root);
        o->transform().setLocalPosition(w);
        o->setLayer(layer);
    }
    return root;
}

void registerAll() {
    TrackPictures::registerAll();
    for (int i = 0; i < TrackCatalog::TRACK_COUNT; ++i) {
        const TrackInfo& info = TrackData::allTrack[static_cast<size_t>(i)];
        auto once = [](const std::string& path, eng::Resources::PrefabBuilder b) {
            if (registered().insert(path).second) eng::Resources::registerPrefab(path, std::move(b));
        };
        std::string model = info.name;
        once("track/" + model, [model](Object* parent) { return buildTrackModel(model, parent); });
        if (info.highLoad != "null")
            once("track/" + info.highLoad, [model](Object* parent) { return buildDetailModel(model, parent); });
        if (info.extraCollider != "null")
            once("track/" + info.extraCollider, [i](Object* parent) { return buildExtraModel(i, parent); });
        if (info.miniMapName != "null")
            once("miniMap/" + info.miniMapName, [i](Object* parent) { return buildMinimap(i, parent); });
    }
}

} // namespace TrackPrefabs
