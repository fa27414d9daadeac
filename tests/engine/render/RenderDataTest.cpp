// The renderer's data side, without a GPU: particles, procedural meshes, image files, texture
// resources and static batching.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/Billboard.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/StaticBatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace eng;

namespace {
struct EngineFixture : ::testing::Test {
    // Each frame advances the manual clock by 0.1 s, so runFrames(n) stands for n tenths of a
    // second and the particle counts below are repeatable.
    Engine engine{{std::make_shared<ManualClock>(0.1), eng::PHYSICS_STEP}};
};
} // namespace

using ParticleTest = EngineFixture;

TEST_F(ParticleTest, LoopingSystemPlaysUntilStoppedThenItsParticlesDieOut) {
    auto* ps = engine.createObject("dust")->addComponent<ParticleSystem>();
    ps->emissionRate = 50.f;
    // Equal minimum and maximum take the randomness out of the lifetime.
    ps->startLifetimeMin = ps->startLifetimeMax = 0.5f;
    EXPECT_FALSE(ps->isPlaying());
    ps->play();
    engine.runFrames(20);  // 2 s: far past one cycle of 1 s
    EXPECT_TRUE(ps->isPlaying());
    // At 50 a second and 0.5 s of life about 25 particles are alive at once; 15 leaves room for
    // frame rounding.
    EXPECT_GT(ps->particleCount(), 15);
    ps->stop();
    EXPECT_FALSE(ps->isPlaying());
    // stop() ends emission only. Particles already in the air keep the system alive until they
    // expire, which the 0.6 s run below outlasts.
    EXPECT_TRUE(ps->isAlive());
    engine.runFrames(6);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleTest, OneShotPuffEmitsItsBurstAndStopsPlayingWhenTheLastParticleDies) {
    auto* ps = engine.createObject("puff")->addComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.2f;
    ps->emissionRate = 0.f;
    ps->burstCount = 12;
    ps->startLifetimeMin = ps->startLifetimeMax = 0.45f;
    ps->play();
    // The burst comes out inside play() itself, before any frame has run.
    EXPECT_EQ(ps->particleCount(), 12);
    // 0.3 s is past the 0.2 s duration but short of the 0.45 s lifetime; three more frames make
    // 0.6 s and outlast both.
    engine.runFrames(3);
    EXPECT_TRUE(ps->isPlaying());   // emission is over, the puff is still in the air
    EXPECT_EQ(ps->particleCount(), 12);
    engine.runFrames(3);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, MaxParticlesCapsTheCountAndPausedTimeFreezesTheSimulation) {
    auto* ps = engine.createObject("sand")->addComponent<ParticleSystem>();
    ps->emissionRate = 1000.f;
    ps->maxParticles = 30;
    ps->startLifetimeMin = ps->startLifetimeMax = 5.f;
    ps->play();
    engine.runFrames(5);
    // 1000 a second is 100 per frame, so the cap of 30 is reached at once. With 5 s of life
    // nothing dies during the test, and front() stays the same particle for the comparison below.
    EXPECT_EQ(ps->particleCount(), 30);
    Vec3 before = ps->particles().front().position;
    engine.time().setTimeScale(0.f);
    engine.runFrames(5);
    EXPECT_EQ(ps->particles().front().position, before);
}

TEST_F(ParticleTest, ParticlesFollowTheEmitterConeAndGravity) {
    Object* o = engine.createObject("jet");
    o->transform().setEulerAngles({0, 90, 0});  // forward is +X
    auto* ps = o->addComponent<ParticleSystem>();
    ps->coneAngle = 0.f;
    ps->startSpeedMin = ps->startSpeedMax = 10.f;
    ps->drag = 0.f;
    ps->gravity = Vec3(0, -10, 0);
    // emit and simulate are called directly, without play() or the engine's frames, so exactly one
    // particle takes exactly one 0.5 s step.
    ps->emit(1);
    ps->simulate(0.5f);
    const Particle& p = ps->particles().front();
    EXPECT_NEAR(p.position.x, 5.f, 1e-3f);
    // The step must stay whole: exact motion would give -1.25, and cutting the 0.5 s into smaller
    // steps would move the result towards that.
    EXPECT_NEAR(p.position.y, -2.5f, 1e-3f);  // semi-implicit: v then x, 0.5 × (-10 × 0.5)
    EXPECT_NEAR(p.position.z, 0.f, 1e-3f);
}

TEST(PrimitivesTest, TrianglesFaceOutwardsSoBackFaceCullingKeepsTheRightSide) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        // Must lie inside the shape, since the direction from here to a face is what counts as
        // outward.
        Vec3 centre;
        bool inward;
    };
    const Case cases[] = {
        {"cube", Primitives::cube(), {0, 0, 0}, false},
        {"sphere", Primitives::sphere(1.f, 12, 8), {0, 0, 0}, false},
        {"cylinder", Primitives::cylinder(1.f, 2.f, 12), {0, 1, 0}, false},
        {"cone", Primitives::cone(1.f, 2.f, 12), {0, 0.5f, 0}, false},
        {"sky dome", Primitives::skyDome(10.f, 12, 8), {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        ASSERT_EQ(m.uv.size(), m.vertices.size());
        int wrong = 0, faces = 0;
        // Adding 2 to i, rather than subtracting it from the unsigned size, keeps an empty index
        // list from wrapping round.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], d = m.vertices[m.indices[i + 2]];
            Vec3 n = glm::cross(b - a, d - a);
            // A triangle with almost no area has a cross product of rounding noise, whose sign
            // says nothing about its winding.
            if (glm::length(n) < 1e-6f) continue;  // the poles' slivers
            ++faces;
            float outward = glm::dot(n, (a + b + d) / 3.f - c.centre);
            // The sky dome is seen from within, so its test is reversed: a normal pointing away
            // from the centre is the wrong one there.
            if (c.inward ? outward > 0 : outward < 0) ++wrong;
        }
        // Without this a mesh that is empty, or made only of slivers, would pass with no wrong
        // faces.
        EXPECT_GT(faces, 0);
        EXPECT_EQ(wrong, 0);
    }
    auto plane = Primitives::plane(2, 2, 3, 3);
    Vec3 n = glm::cross(plane->vertices[plane->indices[1]] - plane->vertices[plane->indices[0]],
                        plane->vertices[plane->indices[2]] - plane->vertices[plane->indices[0]]);
    EXPECT_GT(n.y, 0.f);
    // 3 × 3 cells of two triangles each.
    EXPECT_EQ(plane->triangleCount(), 18);
    auto quad = Primitives::quad();
    // Takes the first three vertices directly, not through the index list, so this also depends on
    // the quad's vertex order.
    n = glm::cross(quad->vertices[1] - quad->vertices[0], quad->vertices[2] - quad->vertices[0]);
    EXPECT_LT(n.z, 0.f);  // towards a camera looking along +Z
}

namespace {
struct TempContent : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("veldrane_render_" + std::to_string(::getpid()));
    // Read while the fixture is constructed, before SetUp points the content folder elsewhere, so
    // TearDown can put it back.
    std::filesystem::path previous = Resources::contentDir();
    void SetUp() override {
        std::filesystem::create_directories(dir / "UITexture");
        Resources::setContentDir(dir);
        // Textures cached by an earlier test would otherwise answer for the same names. TearDown
        // clears again so that nothing from this folder outlives it.
        Resources::clearCache();
        // No install() here: the texture loader is there in any program that links textures.
    }
    void TearDown() override {
        Resources::setContentDir(previous);
        Resources::clearCache();
        std::filesystem::remove_all(dir);
    }
};
} // namespace

using ImageFileTest = TempContent;

TEST_F(ImageFileTest, PngRoundTripKeepsPixelsAndRowOrder) {
    std::vector<std::uint8_t> px(3 * 2 * 4, 0);
    // Bottom row red, top row blue (rows from the bottom, as the renderer reads them).
    for (int x = 0; x < 3; ++x) {
        // A byte sits at (row × width + x) × 4 + channel, in red, green, blue, alpha order. The
        // blue of the last pixel, x = 2 in row 1, is byte 22 of 24.
        px[(0 * 3 + x) * 4 + 0] = 255, px[(0 * 3 + x) * 4 + 3] = 255;
        px[(1 * 3 + x) * 4 + 2] = 255, px[(1 * 3 + x) * 4 + 3] = 255;
    }
    ASSERT_TRUE(ImageFile::writePNG(dir / "UITexture" / "flag.png", 3, 2, px));
    // The resource name carries no extension; the loader finds flag.png from it.
    TexturePtr t = Resources::load<Texture>("UITexture/flag");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->pixels(), px);
    // Row 0 is the bottom one, so this pixel is red. An image flipped on the way through the file
    // would give blue.
    EXPECT_EQ(t->getPixel(1, 0), Color(1, 0, 0, 1));
}

TEST_F(ImageFileTest, MissingDamagedAndEscapingPathsGiveNullWithALogLine) {
    std::ofstream(dir / "UITexture" / "broken.png") << "not a png";
    LogCapture log;
    EXPECT_FALSE(Resources::load<Texture>("UITexture/nothing"));
    EXPECT_FALSE(Resources::load<Texture>("UITexture/broken"));
    EXPECT_TRUE(log.contains("could not be decoded"));
    EXPECT_FALSE(Resources::load<Texture>("../etc/passwd"));
    EXPECT_TRUE(log.contains("not a content path"));
    // A 4 × 4 image needs 64 bytes. Given none, the writer returns false.
    EXPECT_FALSE(ImageFile::writePNG(dir / "x.png", 4, 4, {}));
}

TEST_F(ImageFileTest, GeneratedTexturesWinOverFiles) {
    TextureAssets::registerGenerated("skyBox/testSky", [] { return std::make_shared<Texture>(2, 2, Color(0, 1, 0, 1)); });
    TexturePtr t = Resources::load<Texture>("skyBox/testSky");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixel(0, 0), Color(0, 1, 0, 1));
    // The factory sets no name, so the texture gets the path it was loaded by.
    EXPECT_EQ(t->name, "skyBox/testSky");
}

using StaticBatcherTest = EngineFixture;

TEST_F(StaticBatcherTest, GroupsByMaterialLayerAndCellAndKeepsWorldPositions) {
    Object* root = engine.createObject("track");
    // The offset root makes local and world positions differ, so a merge that dropped or doubled
    // this transform would show in the bounds below.
    root->transform().setPosition({10, 0, 0});
    auto grey = std::make_shared<Material>(), green = std::make_shared<Material>();
    auto add = [&](Vec3 p, MaterialPtr m, int layer) {
        Object* o = engine.createObject("piece", root);
        o->transform().setLocalPosition(p);
        o->setLayer(layer);
        o->addComponent<MeshFilter>()->mesh = Primitives::cube();
        o->addComponent<MeshRenderer>()->setSharedMaterial(m);
        return o;
    };
    add({0, 0, 0}, grey, 0);
    add({5, 0, 0}, grey, 0);
    add({150, 0, 0}, grey, 0);   // another 100 m cell
    add({0, 0, 5}, green, 0);
    add({0, 0, 8}, green, 3);    // another layer
    Object* mover = add({0, 5, 0}, grey, 0);
    mover->getComponent<MeshRenderer>()->setEnabled(false);  // switched off: left alone
    StaticBatcher::Result r = StaticBatcher::combine(*root, 100.f);
    EXPECT_EQ(r.renderersMerged, 5);
    // Five pieces make four batches: the two near grey cubes share one, while the far grey, the
    // green on layer 0 and the green on layer 3 each get their own.
    EXPECT_EQ(r.batches, 4);
    int drawn = 0;
    Bounds all;
    bool first = true;
    // Only enabled renderers are counted, so a total of four also shows that the merged pieces no
    // longer draw beside their batches.
    for (MeshRenderer* mr : root->getComponentsInChildren<MeshRenderer>())
        if (mr->enabled()) {
            ++drawn;
            Mat4 m = mr->object().transform().localToWorldMatrix();
            for (Vec3 v : mr->object().getComponent<MeshFilter>()->mesh->vertices) {
                Vec3 w = Vec3(m * Vec4(v, 1.f));
                // The first vertex starts the box, so the default values of Bounds cannot widen
                // it.
                if (first) all.min = all.max = w, first = false;
                all.encapsulate(w);
            }
        }
    EXPECT_EQ(drawn, 4);
    // The nearest cube is centred at x = 10 and the farthest at 10 + 150 = 160; half an edge of
    // 0.5 on either side gives 9.5 and 160.5.
    EXPECT_NEAR(all.min.x, 9.5f, 1e-4f);
    EXPECT_NEAR(all.max.x, 160.5f, 1e-4f);
}

TEST(CameraTest, RenderTextureCameraUsesItsViewportRectForTheAspect) {
    Engine e({std::make_shared<ManualClock>(), eng::PHYSICS_STEP});
    auto* cam = e.createObject("leftEye")->addComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTexture>(1920, 1080);
    cam->rect = {0.f, 0.f, 0.5f, 1.f};
    // The rect is in fractions of the target, so half of 1920 is 960. The aspect then comes from
    // 960 × 1080, about 0.89, not from the full image's 1.78.
    EXPECT_FLOAT_EQ(cam->pixelSize().x, 960.f);
    EXPECT_NEAR(cam->aspect(), 960.f / 1080.f, 1e-5f);
    // The right eye's screen points are pixels of the shared image, past the left half.
    cam->rect = {0.5f, 0.f, 0.5f, 1.f};
    Vec3 ahead = cam->worldToScreenPoint({0, 0, 10});
    // A point straight ahead falls in the middle of the camera's own rect, which starts at pixel
    // 960 and is 960 wide.
    EXPECT_NEAR(ahead.x, 960.f + 480.f, 1e-2f);
    EXPECT_NEAR(ahead.y, 540.f, 1e-2f);
    // The screen point's z carries the depth, which is what lets the way back recover a distance
    // of 10.
    Vec3 back = cam->screenToWorldPoint(ahead);
    EXPECT_NEAR(back.z, 10.f, 1e-3f);
    EXPECT_NEAR(back.x, 0.f, 1e-3f);
}

TEST(BillboardTest, FacesTheMainCameraAndUprightOnlyTurnsAboutTheVertical) {
    Engine e({std::make_shared<ManualClock>(), eng::PHYSICS_STEP});
    Object* camObj = e.createObject("cam");
    // The billboards are given no camera; they find it by this tag.
    camObj->setTag("MainCamera");
    camObj->addComponent<Camera>();
    camObj->transform().setPosition({0, 10, -10});
    camObj->transform().lookAt(Vec3(0.f));
    Object* glare = e.createObject("glare");
    glare->addComponent<Billboard>();
    Object* tree = e.createObject("tree");
    tree->transform().setPosition({5, 0, 0});
    tree->addComponent<Billboard>()->uprightOnly = true;
    // Billboards turn during the frame, so the camera must be in place before it.
    e.frame();
    // A quad's front (-Z) looks back at the camera.
    Vec3 towardsCamera = math::normalizeSafe(camObj->transform().position() - glare->transform().position());
    // The quad's front is -Z, hence the negated forward. 0.999 allows about 2.5 degrees.
    EXPECT_GT(glm::dot(-glare->transform().forward(), towardsCamera), 0.999f);
    EXPECT_NEAR(tree->transform().up().y, 1.f, 1e-5f);
    EXPECT_NEAR(tree->transform().forward().y, 0.f, 1e-5f);
    // The upright tree takes the camera's heading and does not aim at its position. Seen from the
    // camera it stands 5 to the side and 10 ahead, so aiming would give a z of about 0.89 instead
    // of 1.
    EXPECT_NEAR(tree->transform().forward().z, 1.f, 1e-5f);
}

