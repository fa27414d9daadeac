// The track models as the race scene instantiates them: collidable surfaces with their layer and
// tags, the named gates, the checkpoint group, the shared Brazil model with its two layouts'
// extra models, and minimaps whose reference pair maps the track onto the map.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/gamedata/TrackData.h"
#include "game/tracks/TrackCatalog.h"
#include "game/tracks/TrackModel.h"
#include "game/tracks/TrackPrefabs.h"
#include "game/tracks/TrackProps.h"
#include "game/tracks/TrackSurfaces.h"

#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <set>

namespace {

class TrackModelTest : public ::testing::Test {
protected:
    eng::Engine e{{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP}};
    void SetUp() override { TrackPrefabs::registerAll(); }
    static eng::Transform* child(eng::Object* root, const char* name) { return root->transform().findDeep(name); }
};

TEST_F(TrackModelTest, ModelCarriesSurfacesGatesAndCheckpoints) {
    e.systemInfo().graphicsDeviceAvailable = true;   // the whole model, with what is only seen
    eng::Object* track = eng::Resources::instantiate("track/trackForMountains");
    ASSERT_NE(track, nullptr);
    const int road = eng::LayerMask::nameToLayer("Road");
    ASSERT_GE(road, 0);
    for (auto [name, tag] : {std::pair{"road", "Untagged"}, std::pair{"sand", "Sand"}, std::pair{"grass", "Grass"}}) {
        eng::Transform* t = child(track, name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->object().layer(), road) << name;
        EXPECT_EQ(t->object().tag(), tag) << name;
        auto colliders = t->object().getComponentsInChildren<eng::MeshCollider>();
        ASSERT_GT(colliders.size(), 1u) << name << " collides in pieces";
        int triangles = 0;
        for (auto* mc : colliders) {
            EXPECT_EQ(mc->object().layer(), road) << name;
            EXPECT_EQ(mc->object().tag(), tag) << name;
            triangles += mc->mesh()->triangleCount();
        }
        EXPECT_EQ(triangles, t->object().getComponent<eng::MeshFilter>()->mesh->triangleCount()) << name << ": every triangle collides";
    }
    eng::Transform* wall = child(track, "wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_NE(wall->object().layer(), road) << "walls are scenery: hitting them is a crash";
    for (const char* gate : {"colliderTerminal", "colliderHalf", "colliderStartBrake", "colliderEndBrake", "tempColliderTerminal"}) {
        eng::Transform* g = child(track, gate);
        ASSERT_NE(g, nullptr) << gate;
        auto* box = g->object().getComponent<eng::BoxCollider>();
        ASSERT_NE(box, nullptr) << gate;
        EXPECT_TRUE(box->isTrigger()) << gate;
    }
    eng::Transform* flags = child(track, "timeFlagParent");
    ASSERT_NE(flags, nullptr);
    ASSERT_EQ(flags->childCount(), 4);
    for (eng::Transform* f : flags->children()) {
        EXPECT_EQ(f->object().name(), "timeFlag");
        EXPECT_NE(f->find("glare"), nullptr);
    }
    EXPECT_NE(child(track, "mapPoint1"), nullptr);
    // Static scenery is merged: one renderer per surface or scenery kind, not per tree.
    EXPECT_LT(track->getComponentsInChildren<eng::MeshRenderer>().size(), 30u);
}

// Walks out from both road edges every 10 m of a layout: each point up to just past the wall's
// place must have ground under it (road, run-off, or another layout's road at a junction) or lie
// behind a wall, or a bike that runs wide falls out of the world. Returns the holes found.
std::vector<std::string> edgeHoles(int trackID) {
    const BuiltTrack* t = TrackCatalog::get(trackID);
    std::vector<std::string> holes;
    if (!t) return {"no layout"};
    const std::uint32_t road = eng::LayerMask::getMask({"Road"});
    for (float s = 0.f; s < t->line.length(); s += 10.f) {
        CentreFrame f = t->line.at(s);
        for (float side : {-1.f, 1.f}) {
            const float half = 0.5f * f.width;
            const eng::Vec3 edge = f.across(side * half) + eng::Vec3(0, 0.5f, 0);
            const float reach = TrackSurfaces::wallOffset(f, t->definition.runoff) + 0.5f - half;
            for (float x = 0.5f; x <= reach; x += 0.5f) {
                eng::Vec3 q = f.position + f.right * (side * (half + x));
                q.y = edge.y;
                const bool walled = eng::Physics::linecast(edge, q, nullptr, ~road & ~(1u << 2));  // gates are triggers on layer 2
                // A small ball, as a tyre would: a bare ray can slip through the seam of two triangles.
                eng::RaycastHit hit;
                const bool ground = eng::Physics::sphereCast(q + eng::Vec3(0, 3, 0), 0.15f, eng::Vec3(0, -1, 0), &hit, 8.f, road);
                if (!walled && !ground) {
                    holes.push_back("s=" + std::to_string(static_cast<int>(s)) + (side < 0 ? " left" : " right") + " at " + std::to_string(x) + " m");
                    break;
                }
            }
        }
    }
    return holes;
}

TEST_F(TrackModelTest, EveryRoadEdgeHasGroundOrAWall) {
    for (int id = 0; id < TrackCatalog::TRACK_COUNT; ++id) {
        const TrackInfo& info = TrackData::allTrack[static_cast<size_t>(id)];
        eng::Object* track = eng::Resources::instantiate("track/" + info.name);
        ASSERT_NE(track, nullptr);
        // Frames until one physics step has run and put the track's colliders into the world.
        e.runFrames(static_cast<int>(std::ceil(eng::PHYSICS_STEP * 60.f)));
        std::vector<std::string> holes = edgeHoles(id);
        std::string list;
        for (size_t i = 0; i < holes.size() && i < 8; ++i) list += holes[i] + "; ";
        EXPECT_TRUE(holes.empty()) << "track " << id << ": " << holes.size() << " open edges: " << list;
        e.destroy(track);
        e.runFrames(1);
    }
}

TEST_F(TrackModelTest, BrazilLayoutsShareTheModelAndCarryTheirOwnGates) {
    const TrackInfo& a = TrackData::allTrack[4];
    const TrackInfo& b = TrackData::allTrack[5];
    ASSERT_EQ(a.name, b.name);
    eng::Object* model = eng::Resources::instantiate("track/" + a.name);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(child(model, "colliderTerminal"), nullptr);
    EXPECT_EQ(child(model, "colliderHalf"), nullptr) << "half-way gates differ per layout";
    eng::Object* arrows1 = eng::Resources::instantiate("track/" + a.extraCollider);
    eng::Object* arrows2 = eng::Resources::instantiate("track/" + b.extraCollider);
    ASSERT_NE(arrows1, nullptr);
    ASSERT_NE(arrows2, nullptr);
    eng::Vec3 half1 = child(arrows1, "colliderHalf")->position(), half2 = child(arrows2, "colliderHalf")->position();
    EXPECT_GT(glm::length(half1 - half2), 50.f);
    auto* scroll = child(arrows1, "arrows")->object().getComponent<ArrowUVOffset>();
    ASSERT_NE(scroll, nullptr);
    auto mat = child(arrows1, "arrows")->object().getComponent<eng::MeshRenderer>()->sharedMaterial();
    float before = mat->mainTextureOffset.x;
    e.runFrames(3);
    EXPECT_LT(mat->mainTextureOffset.x, before) << "the chevrons scroll towards -u";
    EXPECT_EQ(child(model, "TimeFlagTrack"), nullptr);
    EXPECT_NE(child(arrows2, "TimeFlagTrack"), nullptr);
}

TEST_F(TrackModelTest, MinimapReferencePairMapsTheTrackOntoTheMap) {
    for (int id : {0, 3, 7}) {
        const TrackInfo& info = TrackData::allTrack[static_cast<size_t>(id)];
        eng::Object* track = eng::Resources::instantiate("track/" + info.name);
        eng::Object* map = eng::Resources::instantiate("miniMap/" + info.miniMapName);
        ASSERT_NE(map, nullptr);
        track->transform().setPosition(info.pos);
        map->transform().setPosition(info.mapPos);
        eng::Vec3 p1 = child(track, "mapPoint1")->position(), p2 = child(track, "mapPoint2")->position();
        eng::Vec3 m1 = child(map, "miniMapPoint1")->position(), m2 = child(map, "miniMapPoint2")->position();
        TrackPrefabs::MinimapFit fit = TrackPrefabs::minimapFit(id);
        float k = glm::length(m1 - m2) / glm::length(p1 - p2);
        EXPECT_NEAR(k, fit.k, fit.k * 0.01f);
        eng::Vec3 mapped = k * p2 + (m1 - k * p1);
        EXPECT_NEAR(mapped.x, m2.x, 1e-3f);
        EXPECT_NEAR(mapped.z, m2.z, 1e-3f);
        // The map sits where the race UI camera looks.
        EXPECT_NEAR(m1.y, fit.centre.y, 1e-3f);
        EXPECT_LT(glm::length(eng::math::groundPlane(map->transform().findDeep("map")->object()
                                                         .getComponent<eng::MeshFilter>()->mesh->bounds().center() +
                                                     info.mapPos - fit.centre)),
                  0.5f);
    }
}

TEST_F(TrackModelTest, SeaPicksItsMaterialByDeviceClass) {
    EXPECT_STREQ(SeaMaterial::materialFor(SeaType::SeaAGT, true), "materials/sea_agt");
    EXPECT_STREQ(SeaMaterial::materialFor(SeaType::SeaMala, true), "materials/seaMala");
    EXPECT_STREQ(SeaMaterial::materialFor(SeaType::WaterAGT, true), "materials/water_agt");
    EXPECT_STREQ(SeaMaterial::materialFor(SeaType::SeaMala, false), "materials/commonSea");
    // The model as a window draws it (without a graphics device only its colliders are built).
    e.systemInfo().graphicsDeviceAvailable = true;
    eng::Object* agt = eng::Resources::instantiate("track/" + TrackData::allTrack[2].name);
    ASSERT_NE(child(agt, "sea"), nullptr) << "the Argentina circuit lies by the sea";
    EXPECT_NE(child(agt, "sea")->object().getComponent<eng::MeshRenderer>()->sharedMaterial(), nullptr);
    // The ground reaches far beyond the roads and stays a landscape: no spikes from ground points
    // that are far from every road.
    for (const char* model : {"SpeedwayForAGT", "trackForMountains"}) {
        auto m = TrackModel::meshes(model);
        ASSERT_NE(m, nullptr);
        EXPECT_LT(m->terrain->bounds().size().y, 400.f) << model;  // hills, not spikes
        EXPECT_GT(m->terrain->bounds().size().x, m->boundsMax.x - m->boundsMin.x + 400.f) << model;
    }
}

// Without a graphics device only what collides is built, and it must collide exactly as in the
// window: the same pieces with the same triangles in the same order, and the same gates.
TEST_F(TrackModelTest, HeadlessModelCollidesAsTheWindowedOne) {
    struct Colliders {
        std::vector<std::vector<eng::Vec3>> vertices;
        std::vector<std::vector<std::uint32_t>> indices;
        std::vector<std::string> gates;
    };
    auto collect = [](eng::Object* track) {
        Colliders c;
        for (auto* mc : track->getComponentsInChildren<eng::MeshCollider>()) {
            c.vertices.push_back(mc->mesh()->vertices);
            c.indices.push_back(mc->mesh()->indices);
        }
        for (auto* box : track->getComponentsInChildren<eng::BoxCollider>()) c.gates.push_back(box->object().name());
        return c;
    };
    for (int id : {0, 4}) {  // a model of its own, and the model two layouts share
        const std::string path = "track/" + TrackData::allTrack[static_cast<size_t>(id)].name;
        e.systemInfo().graphicsDeviceAvailable = false;
        eng::Object* bare = eng::Resources::instantiate(path);
        e.systemInfo().graphicsDeviceAvailable = true;
        eng::Object* drawn = eng::Resources::instantiate(path);
        ASSERT_NE(bare, nullptr);
        ASSERT_NE(drawn, nullptr);
        Colliders a = collect(bare), b = collect(drawn);
        ASSERT_FALSE(a.vertices.empty()) << path;
        EXPECT_TRUE(a.vertices == b.vertices && a.indices == b.indices) << path << ": the collider pieces differ";
        EXPECT_EQ(a.gates, b.gates) << path;
        std::vector<const char*> seen = {"terrain", "trees", "kerb", "gantry"};
        // A model of its own carries its checkpoints: their arches and glares are only seen.
        if (id == 0) seen.insert(seen.end(), {"arch", "glare"});
        for (const char* scenery : seen) {
            EXPECT_EQ(child(bare, scenery), nullptr) << path << " " << scenery;
            EXPECT_NE(child(drawn, scenery), nullptr) << path << " " << scenery;
        }
        EXPECT_TRUE(bare->getComponentsInChildren<eng::MeshRenderer>().size() < drawn->getComponentsInChildren<eng::MeshRenderer>().size());
    }
}

TEST_F(TrackModelTest, TrackPicturesAndSkiesLoadByTheirPaths) {
    struct Case {
        const char* path;
        int w, h;
    } cases[] = {{"UITexture/mountain", 426, 230}, {"UITexture/br02", 307, 209}, {"UITexture/italy", 389, 179}};
    for (const Case& c : cases) {
        auto tex = eng::Resources::load<eng::Texture>(c.path);
        ASSERT_NE(tex, nullptr) << c.path;
        EXPECT_EQ(tex->width(), c.w) << c.path;
        EXPECT_EQ(tex->height(), c.h) << c.path;
        // The outline is drawn: the centre row is not one flat colour.
        std::set<int> greys;
        for (int x = 0; x < tex->width(); ++x) greys.insert(static_cast<int>(tex->getPixel(x, tex->height() / 2).g * 20));
        EXPECT_GT(greys.size(), 2u) << c.path;
    }
    EXPECT_NE(eng::Resources::load<eng::Texture>("skyBox/skybox_yd"), nullptr);
}

} // namespace
