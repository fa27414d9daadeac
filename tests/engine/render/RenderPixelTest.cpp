// Real frames drawn by the OpenGL renderer offscreen (Mesa's software rasteriser under Xvfb),
// checked pixel by pixel.
#include "RenderFixture.h"

#include "engine/gl/GLRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/Skybox.h"
#include "engine/render/StaticBatcher.h"
#include "engine/render/UIDraw.h"

using namespace eng;

namespace {
const Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1}, WHITE{1, 1, 1, 1}, BLACK{0, 0, 0, 1};
}

using RenderPixelTest = RenderFixture;

// Sun and ambient add up on the front face, so red must come close to full, while green and blue
// stay low because the material has none to reflect. Pixel (2, 2) lies near the corner, outside
// the cube's outline. The 12 triangles are the cube's six faces at two each, which also shows that
// nothing else was counted.
TEST_F(RenderPixelTest, LitRedCubeShowsRedInTheCentreAndBackgroundAround) {
    Object* sun = engine->createObject("sun");
    sun->transform().setForward({0.f, 0.f, 1.f});  // shines straight at the face the camera sees
    sun->addComponent<Light>()->intensity = 1.f;
    RenderSettings::current().ambientLight = {0.2f, 0.2f, 0.2f, 1.f};
    cube(RED, {0, 0, 6}, ShaderKind::Lit);
    camera->backgroundColor = BLUE;
    Color c = draw();
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.g, 0.1f);
    EXPECT_LT(c.b, 0.1f);
    EXPECT_COLOR_NEAR(offscreen->pixel(2, 2), BLUE, 0.02f);
    EXPECT_GT(offscreen->stats().drawCalls, 0);
    EXPECT_EQ(offscreen->stats().triangles, 12);
}

TEST_F(RenderPixelTest, LightingDarkensFacesTurnedAwayFromTheLight) {
    Object* sun = engine->createObject("sun");
    sun->transform().setForward({0.f, 0.f, -1.f});  // from behind the cube: its front is in shade
    sun->addComponent<Light>();
    RenderSettings& rs = RenderSettings::current();
    rs.ambientLight = {0.3f, 0.3f, 0.3f, 1.f};
    // Both hemisphere colours go to black first, so that the first reading holds the flat ambient
    // alone: 0.3 times the material's red of 1.
    rs.ambientSkyColor = rs.ambientGroundColor = BLACK;
    cube(RED, {0, 0, 6}, ShaderKind::Lit);
    EXPECT_NEAR(draw().r, 0.3f, 0.03f);  // flat ambient only
    // Sky and ground light: a face looking sideways gets half of each, on top of the ambient.
    rs.ambientSkyColor = {0.4f, 0.4f, 0.4f, 1.f};
    // Half of 0.4 plus half of 0.1 gives the 0.25 expected on top of the ambient 0.3. Since rs is
    // a reference to the current settings, the next frame sees the change.
    rs.ambientGroundColor = {0.1f, 0.1f, 0.1f, 1.f};
    EXPECT_NEAR(draw().r, 0.3f + 0.25f, 0.03f);
}

// With no light in the scene and black ambient, only the sky and ground colours can reach the
// cube. A white material passes them through unchanged, so the pixel can be compared directly with
// the defaults that SetUp restored. The top face must show the sky colour alone and the bottom
// face the ground colour alone.
TEST_F(RenderPixelTest, SkyLightBrightensUpFacingSurfacesEvenWithBlackAmbient) {
    RenderSettings& rs = RenderSettings::current();
    rs.ambientLight = BLACK;  // as every track sets it
    camera->transform().setPosition({0, 4, 0});
    camera->transform().setEulerAngles({90, 0, 0});  // looking down at the top face
    cube(WHITE, {0, 0, 0}, ShaderKind::Lit);
    EXPECT_COLOR_NEAR(draw(), rs.ambientSkyColor, 0.02f);
    camera->transform().setPosition({0, -4, 0});
    camera->transform().setEulerAngles({-90, 0, 0});  // and up at the bottom face
    EXPECT_COLOR_NEAR(draw(), rs.ambientGroundColor, 0.02f);
}

TEST_F(RenderPixelTest, FogTintsDistantObjectsAndLeavesNearOnes) {
    RenderSettings& rs = RenderSettings::current();
    rs.fog = true;
    rs.fogColor = {0.5f, 0.6f, 0.7f, 1.f};
    rs.fogStartDistance = 10.f;
    rs.fogEndDistance = 40.f;
    // The far plane has to lie beyond the cube placed at 100 m, or it would be clipped and the
    // background would be read instead of the fog colour.
    camera->farClipPlane = 200.f;
    Object* near = cube(RED, {0, 0, 5});
    EXPECT_COLOR_NEAR(draw(), RED, 0.02f);
    near->transform().setPosition({0, 0, 100});
    // Scaled by 10, the cube reaches 10 m from its centre, so its front face is at 90 m, well past
    // the fog's end at 40 m.
    near->transform().setLocalScale(Vec3(10.f));
    EXPECT_COLOR_NEAR(draw(), rs.fogColor, 0.02f);
    near->transform().setPosition({0, 0, 25 + 10});  // half way into the fog: front face at 25 m
    Color half = draw();
    // Fog grows linearly: (25 - 10) / (40 - 10) = 0.5. Red is then 0.5 * 1 + 0.5 * 0.5 = 0.75, and
    // blue is 0.5 * 0 + 0.5 * 0.7 = 0.35.
    EXPECT_NEAR(half.r, 0.75f, 0.05f);
    EXPECT_NEAR(half.b, 0.35f, 0.05f);
}

TEST_F(RenderPixelTest, CullingMaskAndLayerDistancesHideRenderers) {
    struct Case {
        const char* what;
        std::uint32_t mask;
        // Zero sets no limit for the layer: the first row still expects the box to be drawn at 6
        // m.
        float layerDistance;
        float z;
        bool visible;
    };
    const Case cases[] = {
        {"layer in the mask", 0xFFFFFFFFu, 0.f, 6.f, true},
        {"layer left out of the mask", ~(1u << 8), 0.f, 6.f, false},
        {"nearer than the layer's distance", 0xFFFFFFFFu, 20.f, 6.f, true},
        {"beyond the layer's distance", 0xFFFFFFFFu, 20.f, 40.f, false},
    };
    Object* box = cube(RED, {0, 0, 6}, ShaderKind::Unlit, 8);
    // The box is now 8 m across, so at z = 40 its front face is at 36 m. The last row therefore
    // lies beyond the 20 m limit whether one measures to the face or to the centre.
    box->transform().setLocalScale(Vec3(4.f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->cullingMask = c.mask;
        camera->layerCullDistances.fill(0.f);
        camera->layerCullDistances[8] = c.layerDistance;
        box->transform().setPosition({0, 0, c.z});
        EXPECT_COLOR_NEAR(draw(), c.visible ? RED : BLACK, 0.02f);
    }
}

// A scale of -1 in x reverses the winding of every triangle, so back-face culling would drop the
// outside and leave the inside showing unless the renderer allows for it. The lone draw and the
// merged draw are both probed, because a merge has to deal with the flip in the vertices it
// builds.
TEST_F(RenderPixelTest, MirroredObjectsShowTheirOutsideWhetherDrawnAloneOrMerged) {
    Object* sun = engine->createObject("sun");
    sun->transform().setForward({0.f, 0.f, 1.f});
    sun->addComponent<Light>();
    // With all ambient light black, a surface turned away from the sun comes out black, so showing
    // the wrong side fails the brightness checks below.
    RenderSettings::current().ambientSkyColor = RenderSettings::current().ambientGroundColor = BLACK;
    RenderSettings::current().ambientLight = BLACK;
    // A left part made by mirroring the right one, as model builders do; big enough to be drawn
    // alone, then a small one that is merged with its like.
    auto big = std::make_shared<Material>(ShaderKind::Lit, RED);
    Object* alone = place(Primitives::sphere(1.f, 48, 24), big, {-1.5f, 0, 6});
    alone->transform().setLocalScale({-1.f, 1.f, 1.f});
    auto small = std::make_shared<Material>(ShaderKind::Lit, GREEN);
    Object* merged = place(Primitives::cube(Vec3(1.5f)), small, {1.5f, 0, 6});
    merged->transform().setLocalScale({-1.f, 1.f, 1.f});
    place(Primitives::cube(Vec3(0.2f)), small, {0, 3, 6});  // its merge partner, off the probe points
    engine->frame();
    Color a = offscreen->pixel(W / 2 - 14, H / 2), b = offscreen->pixel(W / 2 + 14, H / 2);
    EXPECT_GT(a.r, 0.8f);  // the lit front, not the dark inside of the back faces
    EXPECT_GT(b.g, 0.8f);
    // Only the two green cubes share a batch; the sphere is too large to be merged.
    EXPECT_EQ(offscreen->stats().dynamicBatches, 1);
}

TEST_F(RenderPixelTest, DisabledRendererAndInactiveObjectAreNotDrawn) {
    Object* box = cube(RED, {0, 0, 6});
    box->getComponent<MeshRenderer>()->setEnabled(false);
    EXPECT_COLOR_NEAR(draw(), BLACK, 0.02f);
    box->getComponent<MeshRenderer>()->setEnabled(true);
    box->setActive(false);
    EXPECT_COLOR_NEAR(draw(), BLACK, 0.02f);
    box->setActive(true);
    EXPECT_COLOR_NEAR(draw(), RED, 0.02f);
    // Destroyed during the frame: gone from that frame's picture already.
    struct DestroyInUpdate : Component {
        Object* victim = nullptr;
        void update() override { object().engine().destroy(victim); }
    };
    engine->createObject("reaper")->addComponent<DestroyInUpdate>()->victim = box;
    EXPECT_COLOR_NEAR(draw(), BLACK, 0.02f);
}

// The left half covers columns 0 to 47, so its centre is column W / 4 = 24, where the cube must
// appear. The camera clears to green, so the black read at columns 93 and 72 shows that the clear,
// too, keeps to the viewport.
TEST_F(RenderPixelTest, ViewportRectDrawsOnlyItsPart) {
    camera->rect = {0.f, 0.f, 0.5f, 1.f};
    camera->backgroundColor = GREEN;
    cube(RED, {0, 0, 6});
    engine->frame();
    EXPECT_COLOR_NEAR(offscreen->pixel(2, H / 2), GREEN, 0.02f);
    EXPECT_COLOR_NEAR(offscreen->pixel(W / 4, H / 2), RED, 0.02f);  // the cube sits in the half's centre
    EXPECT_COLOR_NEAR(offscreen->pixel(W - 3, H / 2), BLACK, 0.02f);
    EXPECT_COLOR_NEAR(offscreen->pixel(W * 3 / 4, H / 2), BLACK, 0.02f);
}

TEST_F(RenderPixelTest, CamerasDrawInDepthOrderAndDepthOnlyClearKeepsTheFirstPicture) {
    camera->backgroundColor = GREEN;
    camera->depth = 0;
    Object* second = engine->createObject("overlay camera");
    auto* over = second->addComponent<Camera>();
    over->depth = 1;
    // Clearing depth alone keeps the colours of the first camera. A colour clear here would wipe
    // the red that is checked near the corner.
    over->clearFlags = CameraClearFlags::Depth;
    over->cullingMask = 1u << 9;
    // The two masks are complements, so no object is drawn by both cameras and each probed colour
    // points to one camera.
    camera->cullingMask = ~(1u << 9);
    cube(BLUE, {0, 0, 3}, ShaderKind::Unlit, 9);  // nearer, only the overlay camera sees it
    Object* far = cube(RED, {0, 0, 20});
    far->transform().setLocalScale(Vec3(8.f));  // fills the view
    engine->frame();
    EXPECT_COLOR_NEAR(offscreen->pixel(W / 2, H / 2), BLUE, 0.02f);
    EXPECT_COLOR_NEAR(offscreen->pixel(W / 6, H / 6), RED, 0.02f);
}

TEST_F(RenderPixelTest, RenderTextureContentAppearsOnAQuad) {
    auto target = std::make_shared<RenderTexture>(32, 32);
    Object* rtCamObj = engine->createObject("minimap camera");
    // At x = 100 this camera and its box stand well away from the main scene, so the main camera
    // sees the box only through the texture on the quad.
    rtCamObj->transform().setPosition({100, 0, 0});
    auto* rtCam = rtCamObj->addComponent<Camera>();
    rtCam->targetTexture = target;
    rtCam->clearFlags = CameraClearFlags::SolidColor;
    rtCam->backgroundColor = GREEN;
    rtCam->depth = 5;  // drawn before the main camera anyway: it feeds a texture
    Object* minimapBox = cube(RED, {100, 0, 5});
    minimapBox->transform().setLocalScale(Vec3(0.5f));  // small: red centre, green around

    auto screenMat = std::make_shared<Material>(ShaderKind::Unlit);
    screenMat->setMainTexture(target->colorTexture());
    place(Primitives::quad(4.f, 4.f), screenMat, {0, 0, 3});
    engine->frame();
    EXPECT_COLOR_NEAR(offscreen->pixel(W / 2, H / 2), RED, 0.05f);
    EXPECT_COLOR_NEAR(offscreen->pixel(W / 2 + 14, H / 2), GREEN, 0.05f);
    std::vector<std::uint8_t> rt = offscreen->renderer()->readRenderTexture(target);
    ASSERT_EQ(rt.size(), 32u * 32u * 4u);
    // Pixels are stored row by row with four bytes each, so pixel (16, 16) starts at (16 * 32 +
    // 16) * 4 = 2112, its red byte. Index 1 is the green byte of the very first pixel.
    EXPECT_EQ(rt[(16 * 32 + 16) * 4], 255);  // red in the texture's own centre
    EXPECT_EQ(rt[1], 255);                   // green in its corner
}

// Both cameras clear the same texture, so each clear must stay inside its own rect; otherwise the
// second eye would wipe the first. The halves meet between columns 31 and 32, which are probed on
// either side to catch an edge that is off by one.
TEST_F(RenderPixelTest, EyeCamerasShareOneRenderTextureSideBySide) {
    auto stereo = std::make_shared<RenderTexture>(64, 32, 16);
    auto eye = [&](const char* name, Rect rect, Color bg) {
        auto* c = engine->createObject(name)->addComponent<Camera>();
        c->targetTexture = stereo;
        c->rect = rect;
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = bg;
        return c;
    };
    Camera* left = eye("LeftEye", {0.f, 0.f, 0.5f, 1.f}, RED);
    eye("RightEye", {0.5f, 0.f, 0.5f, 1.f}, BLUE);
    // Half of the 64 columns over all 32 rows gives 32 / 32 = 1, so the aspect follows the texture
    // and the rect, not the 96 by 64 screen.
    EXPECT_FLOAT_EQ(left->aspect(), 1.f);  // each eye sees a square half
    engine->frame();
    std::vector<std::uint8_t> px = offscreen->renderer()->readRenderTexture(stereo);
    ASSERT_EQ(px.size(), 64u * 32u * 4u);
    auto at = [&](int x, int y) { return Color::fromBytes(px[(y * 64 + x) * 4], px[(y * 64 + x) * 4 + 1], px[(y * 64 + x) * 4 + 2]); };
    EXPECT_COLOR_NEAR(at(5, 16), RED, 0.01f);
    EXPECT_COLOR_NEAR(at(31, 16), RED, 0.01f);
    EXPECT_COLOR_NEAR(at(32, 16), BLUE, 0.01f);
    EXPECT_COLOR_NEAR(at(60, 16), BLUE, 0.01f);
}

namespace {
struct RectSource : UIDrawSource {
    Rect rect;
    Color color;
    int order = 0;
    // Not owned: the rectangle pointed to must live until the frame has been drawn. Null leaves
    // the rectangle unclipped.
    const Rect* clip = nullptr;
    int drawOrder() const override { return order; }
    void buildDrawList(UIDrawList& out, Vec2) override { out.addRect(rect, color, nullptr, {0, 0, 1, 1}, clip); }
};
} // namespace

TEST_F(RenderPixelTest, UiLayerDrawsAboveTheSceneInDrawOrder) {
    cube(RED, {0, 0, 2});  // fills the view
    RectSource back, front;
    back.rect = {20, 20, 40, 30};
    back.color = BLUE;
    back.order = 0;
    front.rect = {40, 20, 40, 30};
    front.color = {1, 1, 1, 0.5f};
    front.order = 1;
    // The front source is registered first on purpose, so the right picture can come only from
    // drawOrder(), not from the order of registration.
    UIDrawRegistry::add(&front);
    UIDrawRegistry::add(&back);
    engine->frame();
    Color onlyBack = offscreen->pixel(25, 30), both = offscreen->pixel(50, 30), scene = offscreen->pixel(5, 5);
    // The sources live on this test's stack and are registered by address, so they must be taken
    // out before the function returns. The pixels were copied above and can be checked afterwards.
    UIDrawRegistry::remove(&front);
    UIDrawRegistry::remove(&back);
    EXPECT_COLOR_NEAR(onlyBack, BLUE, 0.02f);
    // Half of white plus half of blue: red and green are 0.5 * 1 + 0.5 * 0 = 0.5, and blue stays
    // 1.
    EXPECT_COLOR_NEAR(both, Color(0.5f, 0.5f, 1.f), 0.03f);  // half-white over blue
    EXPECT_COLOR_NEAR(scene, RED, 0.02f);
}

TEST_F(RenderPixelTest, UiClipRectangleCutsWhatLiesOutsideIt) {
    RectSource list;
    list.rect = {0, 0, W, H};
    list.color = GREEN;
    // Position and size, so it spans 10 to 30 on both axes. The two probes, (15, 15) and (40, 40),
    // both lie in the full-screen rectangle, but only the first is inside the clip.
    const Rect clip{10, 10, 20, 20};
    list.clip = &clip;
    UIDrawRegistry::add(&list);
    engine->frame();
    Color inside = offscreen->pixel(15, 15), outside = offscreen->pixel(40, 40);
    UIDrawRegistry::remove(&list);
    EXPECT_COLOR_NEAR(inside, GREEN, 0.02f);
    EXPECT_COLOR_NEAR(outside, BLACK, 0.02f);
}

// Transparent mixes by alpha: half of red over white gives (1, 0.5, 0.5). Additive scales its
// colour by alpha and adds it to what is there: green at 0.5 over red gives (1, 0.5, 0).
TEST_F(RenderPixelTest, TransparentAndAdditiveMaterialsBlendWithWhatIsBehind) {
    struct Case {
        const char* what;
        ShaderKind kind;
        Color color;
        Color background;
        Color expected;
    };
    const Case cases[] = {
        {"half-transparent red over white", ShaderKind::Transparent, {1, 0, 0, 0.5f}, WHITE, {1, 0.5f, 0.5f}},
        {"additive green over red", ShaderKind::Additive, {0, 1, 0, 1}, RED, {1, 1, 0}},
        {"additive at half alpha", ShaderKind::Additive, {0, 1, 0, 0.5f}, RED, {1, 0.5f, 0}},
    };
    RenderSettings::current().ambientLight = WHITE;  // transparent is lit: full ambient keeps its colour
    // One material serves all rows and is edited between frames, so the test also needs its shader
    // and colour to be read anew for each frame.
    auto mat = std::make_shared<Material>();
    place(Primitives::quad(4.f, 4.f), mat, {0, 0, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mat->shader = c.kind;
        mat->setColor(c.color);
        camera->backgroundColor = c.background;
        EXPECT_COLOR_NEAR(draw(), c.expected, 0.03f);
    }
}

TEST_F(RenderPixelTest, MainTextureOffsetAndScaleMoveTheTexture) {
    auto tex = std::make_shared<Texture>(2, 1);
    tex->setPixel(0, 0, RED);
    tex->setPixel(1, 0, BLUE);
    // Nearest sampling keeps a hard edge at u = 0.5; blending the two texels would give a purple
    // mix around it.
    tex->filter = TextureFilter::Nearest;
    tex->markChanged();
    auto mat = std::make_shared<Material>(ShaderKind::Unlit);
    mat->setMainTexture(tex);
    place(Primitives::quad(8.f, 8.f), mat, {0, 0, 2});
    // The quad fills the view; u runs left to right.
    EXPECT_COLOR_NEAR(draw(W / 4, H / 2), RED, 0.02f);
    // Column W / 4 lies left of the centre, where u is below 0.5. Adding 0.5 moves it into the
    // blue texel.
    mat->mainTextureOffset = {0.5f, 0.f};
    EXPECT_COLOR_NEAR(draw(W / 4, H / 2), BLUE, 0.02f);
    mat->mainTextureOffset = {0.f, 0.f};
    mat->mainTextureScale = {0.4f, 1.f};  // stretched: the centre now samples the red half
    // Column 52 lies just right of the centre and would be blue without the scale. Times 0.4, a u
    // slightly above 0.5 becomes slightly above 0.2, inside the red texel.
    EXPECT_COLOR_NEAR(draw(W / 2 + 4, H / 2), RED, 0.02f);
}

TEST_F(RenderPixelTest, EditedMeshIsUploadedAgain) {
    auto mesh = Primitives::quad(1.f, 1.f);
    Object* o = place(mesh, std::make_shared<Material>(ShaderKind::Unlit, RED), {0, 0, 3});
    (void)o;
    EXPECT_COLOR_NEAR(draw(), RED, 0.02f);
    mesh->colors.assign(mesh->vertices.size(), GREEN);  // vertex colours tint the material's red
    mesh->markChanged();
    // Red (1, 0, 0) times green (0, 1, 0) is black, which equals the background. The upload count
    // below is what shows that the edited mesh reached the renderer.
    EXPECT_COLOR_NEAR(draw(), BLACK, 0.02f);
    EXPECT_EQ(offscreen->stats().meshUploads, 1);
    engine->frame();
    // Stats cover one frame, so an unchanged mesh must bring the count back to 0.
    EXPECT_EQ(offscreen->stats().meshUploads, 0);
    // Without vertex colours the quad would be red again, so the black pixel below can only mean
    // that it is no longer in view.
    mesh->colors.clear();
    for (Vec3& v : mesh->vertices) v.x += 5.f;  // moved out of sight: culled by its new bounds
    mesh->markChanged();
    EXPECT_COLOR_NEAR(draw(), BLACK, 0.02f);
    EXPECT_EQ(offscreen->stats().culledRenderers, 1);
}

TEST_F(RenderPixelTest, SkyGradientAndSkyObjectTexture) {
    camera->clearFlags = CameraClearFlags::Skybox;
    RenderSettings& rs = RenderSettings::current();
    rs.skyTop = BLUE;
    rs.skyHorizon = WHITE;
    engine->frame();
    // Rows count upwards from the bottom, so H - 1 is the top row. The camera is level, which puts
    // the horizon colour at the middle of the picture.
    Color top = offscreen->pixel(W / 2, H - 1), middle = offscreen->pixel(W / 2, H / 2);
    EXPECT_LT(top.r, middle.r);          // bluer towards the zenith
    EXPECT_COLOR_NEAR(middle, WHITE, 0.08f);

    // The race scene's "sky" object: its material's texture covers the whole background.
    auto skyTex = std::make_shared<Texture>(4, 4, GREEN);
    auto skyMat = std::make_shared<Material>(ShaderKind::Sky);
    skyMat->setMainTexture(skyTex);
    place(Primitives::skyDome(500.f), skyMat, {0, 0, 0})->setName("sky");
    camera->farClipPlane = 100.f;  // the dome is bigger than the far plane and must still show
    cube(RED, {0, 0, 6});
    engine->frame();
    EXPECT_COLOR_NEAR(offscreen->pixel(W / 2, H - 2), GREEN, 0.02f);
    EXPECT_COLOR_NEAR(offscreen->pixel(W / 2, H / 2), RED, 0.02f);  // scenery in front of the sky
}

// The material has a colour but no texture, so the sky is plain magenta. The camera's own object
// carries the component, and its material must win over the scene's gradient.
TEST_F(RenderPixelTest, CameraSkyboxComponentOverridesTheSceneSky) {
    camera->clearFlags = CameraClearFlags::Skybox;
    auto own = std::make_shared<Material>(ShaderKind::Sky, Color(1, 0, 1, 1));
    camera->object().addComponent<Skybox>()->material = own;
    EXPECT_COLOR_NEAR(draw(), Color(1, 0, 1), 0.02f);
}

TEST_F(RenderPixelTest, OrthographicCameraKeepsSizeWithDistance) {
    camera->orthographic = true;
    camera->orthographicSize = 2.f;  // 4 m tall view
    camera->farClipPlane = 500.f;
    Object* box = cube(RED, {0, 0, 200});
    // The 4 m view covers 64 rows, or 16 per metre, so the cube reaches 16 rows from the centre. H
    // / 5 is 12 rows, inside it; H - 2 is 30 rows up, outside it. The same rows are hit at 200 m
    // and at 5 m.
    EXPECT_COLOR_NEAR(draw(W / 2, H / 2 + H / 5), RED, 0.02f);  // still 2 m of a 4 m view
    box->transform().setPosition({0, 0, 5});
    EXPECT_COLOR_NEAR(draw(W / 2, H / 2 + H / 5), RED, 0.02f);
    EXPECT_COLOR_NEAR(draw(W / 2, H - 2), BLACK, 0.02f);
}

TEST_F(RenderPixelTest, ParticlesAreDrawnWhilePlaying) {
    Object* fx = engine->createObject("dust");
    fx->transform().setPosition({0, 0, 5});
    auto* ps = fx->addComponent<ParticleSystem>();
    ps->material = std::make_shared<Material>(ShaderKind::Additive, WHITE);
    // Equal minimum and maximum values take the chance out of speed, size and lifetime. With no
    // speed or gravity the particles stay in front of the probed pixel.
    ps->startSpeedMin = ps->startSpeedMax = 0.f;
    ps->gravity = Vec3(0.f);
    ps->startSizeMin = ps->startSizeMax = 3.f;
    ps->endSizeFactor = 1.f;
    ps->endColor = WHITE;
    ps->emissionRate = 0.f;
    // With continuous emission at zero, the burst is the only source, so the count is exactly 5. A
    // 10 second lifetime outlasts the few frames drawn here.
    ps->burstCount = 5;
    ps->startLifetimeMin = ps->startLifetimeMax = 10.f;
    ps->play();
    Color lit = draw();
    EXPECT_GT(lit.r, 0.5f);
    EXPECT_EQ(offscreen->stats().particles, 5);
    // The particles still have nearly their whole lifetime left, so a black picture in the next
    // frame means that stop(true) removed the live ones too.
    ps->stop(true);
    EXPECT_COLOR_NEAR(draw(), BLACK, 0.02f);
}

TEST_F(RenderPixelTest, BlobShadowDarkensTheGroundBelowItOnly) {
    camera->transform().setPosition({0, 6, -6});
    camera->transform().lookAt(Vec3(0.f));
    RenderSettings::current().ambientLight = WHITE;
    place(Primitives::plane(40, 40), std::make_shared<Material>(ShaderKind::Unlit, WHITE), {0, 0, 0});
    Object* shadowObj = engine->createObject("motoShadow");
    shadowObj->transform().setPosition({0, 3, 0});
    shadowObj->transform().setEulerAngles({90, 0, 0});  // looks straight down
    auto* proj = shadowObj->addComponent<Projector>();
    proj->orthographicSize = 1.5f;
    // The projector hangs 3 m above the ground, so a depth of 6 m reaches the plane with room to
    // spare.
    proj->farClipPlane = 6.f;
    proj->material = Projector::blobShadowMaterial(0.8f);
    engine->frame();
    Color under = offscreen->pixel(W / 2, H / 2), away = offscreen->pixel(4, 4);
    EXPECT_LT(under.r, 0.35f);
    EXPECT_COLOR_NEAR(away, WHITE, 0.02f);
    proj->setEnabled(false);
    // Drawing the same pixel with the projector off shows that the dark spot came from it and not
    // from the ground or the lighting.
    EXPECT_COLOR_NEAR(draw(), WHITE, 0.02f);
}

// The balls are 0.9 m wide and stand 1 m apart, so they never overlap. Merging must change only
// the number of calls: the triangles stay at 10 * 48 * 24 * 2 = 23040 and the two captures must
// match byte for byte.
TEST_F(RenderPixelTest, StaticBatchingDrawsTheSamePictureWithFewerCalls) {
    Object* root = engine->createObject("scenery");
    auto mat = std::make_shared<Material>(ShaderKind::Unlit, RED);
    auto ball = Primitives::sphere(0.45f, 48, 24);  // too big to be merged every frame
    for (int i = 0; i < 10; ++i) {
        Object* o = engine->createObject("ball", root);
        o->transform().setPosition({-4.5f + i, 0, 10});
        o->addComponent<MeshFilter>()->mesh = ball;
        o->addComponent<MeshRenderer>()->setSharedMaterial(mat);
    }
    // The comma operator finishes the frame before the capture is taken.
    std::vector<std::uint8_t> before = (engine->frame(), offscreen->capture());
    // Copied now, because the next frame replaces the stats.
    int callsBefore = offscreen->stats().drawCalls;
    StaticBatcher::Result r = StaticBatcher::combine(*root);
    EXPECT_EQ(r.renderersMerged, 10);
    EXPECT_EQ(r.batches, 1);
    std::vector<std::uint8_t> after = (engine->frame(), offscreen->capture());
    EXPECT_EQ(callsBefore, 10);
    EXPECT_EQ(offscreen->stats().drawCalls, 1);
    EXPECT_EQ(offscreen->stats().triangles, 10 * 48 * 24 * 2);
    EXPECT_EQ(before, after);
}

TEST_F(RenderPixelTest, SmallMeshesWithLikeMaterialsAreMergedEachFrameWithTheSamePicture) {
    Object* sun = engine->createObject("sun");
    sun->transform().setEulerAngles({40, 30, 0});
    sun->addComponent<Light>();
    // A bike's parts: each its own material, differing in colour only.
    std::vector<MaterialPtr> mats;
    for (int i = 0; i < 6; ++i) {
        auto m = std::make_shared<Material>(ShaderKind::Lit, Color(0.9f, 0.15f * i, 0.2f));
        Object* o = place(Primitives::cube(), m, {-2.5f + i, 0.5f * (i % 2), 8});
        o->transform().setEulerAngles({15.f * i, 25.f * i, 0});
        // Uneven scale together with rotation means that normals cannot be transformed like
        // positions. A merge that treated them alike would change the shading and show up in the
        // comparison.
        o->transform().setLocalScale({0.8f, 0.5f + 0.1f * i, 0.7f});
        mats.push_back(m);
    }
    std::vector<std::uint8_t> merged = (engine->frame(), offscreen->capture());
    EXPECT_EQ(offscreen->stats().drawCalls, 1);
    EXPECT_EQ(offscreen->stats().dynamicBatches, 1);
    // A plain white texture of its own per part changes nothing in the picture but keeps the
    // parts apart: drawn one by one, the same picture.
    for (auto& m : mats) m->setMainTexture(std::make_shared<Texture>(1, 1, WHITE));
    std::vector<std::uint8_t> single = (engine->frame(), offscreen->capture());
    EXPECT_EQ(offscreen->stats().drawCalls, 6);
    EXPECT_EQ(offscreen->stats().dynamicBatches, 0);
    // The loop below indexes both buffers by the size of the first, so a mismatch has to end the
    // test here.
    ASSERT_EQ(merged.size(), single.size());
    int differing = 0;
    // Merged and single draws take different arithmetic paths, so each byte may differ by up to 2
    // of 255 as rounding.
    for (size_t i = 0; i < merged.size(); ++i)
        if (std::abs(int(merged[i]) - int(single[i])) > 2) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(RenderPixelTest, FrustumCullingSkipsWhatIsBehindTheCamera) {
    cube(RED, {0, 0, 6});
    cube(GREEN, {0, 0, -6});
    // At 50 m aside and 6 m deep, this cube would need a view more than 160 degrees wide to be
    // seen.
    cube(GREEN, {50, 0, 6});
    engine->frame();
    EXPECT_EQ(offscreen->stats().drawCalls, 1);
    EXPECT_EQ(offscreen->stats().culledRenderers, 2);
}

// Stands apart from the fixture because the call sets up and drops its own renderer. The camera
// clears to a solid colour, so the result does not depend on global sky settings that this test
// leaves alone.
TEST(RenderSceneToRGBA, ReturnsTheRequestedPicture) {
    Engine e({std::make_shared<ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    Object* camObj = e.createObject("cam");
    auto* cam = camObj->addComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 1, 1};
    std::vector<std::uint8_t> px = renderSceneToRGBA(e, 40, 30, 2);
    ASSERT_EQ(px.size(), 40u * 30u * 4u);
    // Bytes run red, green, blue, alpha, so index 2 is the first pixel's blue and index 0 its red.
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(e.systemInfo().screenWidth, 40);
    EXPECT_TRUE(e.systemInfo().graphicsDeviceAvailable);
    EXPECT_EQ(e.service<GLRenderer>(), nullptr);  // the renderer went with the picture
}
