/*
 * Checks how the UI is fitted to screens whose shape differs from the 800x480 design (480x800 in
 * portrait). Each test writes a size into the engine's system info, has DeviceUtil measure it, and
 * compares the factors or the transforms and cameras derived from them. DeviceUtil keeps its
 * factors in statics, so the fixture resets them before a test and restores the UIScreen size
 * afterwards. Components are added first and checked after a frame, because their work happens
 * while the engine runs one.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UIScreen.h"
#include "game/host/DeviceUtil.h"
#include "game/host/FullScreenAdaptor.h"
#include "game/host/ReAdapterScreen.h"
#include "game/host/UICameraAdjust.h"

#include <gtest/gtest.h>

namespace {

struct ScreenFixture : ::testing::Test {
    eng::Engine engine{{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP}};
    ScreenFixture() {
        // Statics outlive a test: with inited left true, Init would return without measuring this
        // test's screen.
        DeviceUtil::inited = false;
        DeviceUtil::isLandscape = true;
        setScreen(800, 480);
    }
    ~ScreenFixture() override { eng::UIScreen::setSize({800, 480}); }
    void setScreen(int w, int h) {
        engine.systemInfo().screenWidth = w;
        engine.systemInfo().screenHeight = h;
    }
};

TEST_F(ScreenFixture, ScaleFactorsAtSeveralScreens) {
    struct Case {
        int w, h;
        bool landscape;
        float scaleX, scaleY, nguiScale, adjustX, adjustY;
    };
    // The scales are screen size over design size: 1920/800 = 2.4 and 1080/480 = 2.25. In these
    // rows nguiScale equals scaleY, so adjustX is what width still lacks: 2.4/2.25 = 1.0667. On
    // 1024x768 it falls below 1, as 1.28/1.6 = 0.8.
    const Case cases[] = {
        {1920, 1080, true, 2.4f, 2.25f, 2.25f, 1.0666667f, 1.f},
        {800, 480, true, 1.f, 1.f, 1.f, 1.f, 1.f},
        {2400, 1080, true, 3.f, 2.25f, 2.25f, 1.3333333f, 1.f},
        {1024, 768, true, 1.28f, 1.6f, 1.6f, 0.8f, 1.f},
        {1080, 1920, false, 2.25f, 2.4f, 2.4f, 0.9375f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        setScreen(c.w, c.h);
        DeviceUtil::SetLandscape(c.landscape);
        EXPECT_FLOAT_EQ(DeviceUtil::width, static_cast<float>(c.w));
        EXPECT_FLOAT_EQ(DeviceUtil::scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(DeviceUtil::scaleY, c.scaleY);
        EXPECT_FLOAT_EQ(DeviceUtil::ngui_Scale, c.nguiScale);
        EXPECT_NEAR(DeviceUtil::adjustScaleX, c.adjustX, 1e-5);
        EXPECT_FLOAT_EQ(DeviceUtil::adjustScaleY, c.adjustY);
    }
}

TEST_F(ScreenFixture, InitMeasuresOnceAndPortraitSwitchesTheDesign) {
    eng::LogCapture log;
    setScreen(1920, 1080);
    DeviceUtil::Init();
    // The second Init must ignore this new size; the width stays 1920 and only one measurement is
    // logged.
    setScreen(1280, 720);
    DeviceUtil::Init();
    EXPECT_EQ(log.count("updateByScreenResize:"), 1);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "updateByScreenResize: width=1920 height=1080 isLandscape=True"));
    EXPECT_FLOAT_EQ(DeviceUtil::width, 1920.f);

    // Changing orientation measures again regardless of Init, which is why 1280x720 shows up only
    // now.
    DeviceUtil::SetLandscape(false);
    EXPECT_FLOAT_EQ(DeviceUtil::fullscreenWidth, 480.f);
    EXPECT_FLOAT_EQ(DeviceUtil::fullscreenHeight, 800.f);
    EXPECT_FLOAT_EQ(DeviceUtil::ngui_Scale_Height, 800.f);
    EXPECT_TRUE(log.contains("updateByScreenResize: width=1280 height=720 isLandscape=False"));
    EXPECT_EQ(log.count("updateByScreenResize:"), 2);
}

TEST_F(ScreenFixture, AScreenWithNoSizeKeepsTheLastFactors) {
    setScreen(1920, 1080);
    DeviceUtil::SetLandscape(true);
    eng::LogCapture log;
    // With no height, even the stored size stays as it was: height still reads 1080, not 0.
    setScreen(1920, 0);   // a minimised window
    DeviceUtil::updateByScreenResize();
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "no size"));
    EXPECT_NEAR(DeviceUtil::adjustScaleX, 1.0666667f, 1e-5);
    EXPECT_FLOAT_EQ(DeviceUtil::height, 1080.f);
}

TEST_F(ScreenFixture, FullScreenAdaptorStretchesOrCoversAndFollowsResizes) {
    setScreen(1920, 1080);
    DeviceUtil::Init();
    auto* root = eng::UIBuild::root(engine);
    eng::Object* bg = eng::UIBuild::node(&root->object(), "background");
    // The odd z of 3 shows that the adaptor rewrites x and y only.
    bg->transform().setLocalScale({1, 1, 3});
    bg->addComponent<FullScreenAdaptor>();
    eng::Object* photo = eng::UIBuild::node(&root->object(), "photo");
    auto* cover = photo->addComponent<FullScreenAdaptor>();
    // With the ratio kept, y takes the 1.0667 of x instead of its own factor of 1, so the photo
    // covers the width undistorted.
    cover->keepAspectRatio = true;
    engine.frame();
    // This factor multiplies the root's 2.25, giving the 2.4 that makes 800 units 1920 pixels
    // wide.
    EXPECT_NEAR(bg->transform().localScale().x, 1.0667f, 1e-4);
    EXPECT_FLOAT_EQ(bg->transform().localScale().y, 1.f);
    EXPECT_FLOAT_EQ(bg->transform().localScale().z, 3.f);
    EXPECT_NEAR(photo->transform().localScale().y, 1.0667f, 1e-4);
    // An 800-unit wide element now spans the whole screen.
    EXPECT_NEAR(800.f * bg->transform().lossyScale().x, 1920.f, 0.1f);

    eng::LogCapture log;
    setScreen(800, 480);
    engine.frame();
    EXPECT_FLOAT_EQ(bg->transform().localScale().x, 1.f);
    EXPECT_EQ(log.count("updateByScreenResize:"), 1);   // measured once for both elements

    // After it is gone, a resize leaves its object alone.
    engine.destroy(bg);
    // Gives the destroy a frame to take effect before the size changes; the photo must go on
    // following.
    engine.frame();
    setScreen(1920, 1080);
    engine.frame();
    EXPECT_NEAR(photo->transform().localScale().x, 1.0667f, 1e-4);
}

TEST_F(ScreenFixture, ReAdapterScreenUndoesTheStretchItIsAskedTo) {
    auto* root = eng::UIBuild::root(engine);
    struct Case {
        eng::Vec3 parentScale;
        bool snapWidth;
        eng::Vec3 expected;
    };
    const Case cases[] = {
        {{1, 1.5f, 1}, false, {1, 1.f / 1.5f, 1}},   // taller than wide: height snapped
        {{1.5f, 1, 1}, false, {1, 1, 1}},            // wider, snap width off: unchanged
        {{1.5f, 1, 1}, true, {1.f / 1.5f, 1, 1}},
        {{1, 1, 1}, true, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        eng::Object* parent = eng::UIBuild::node(&root->object(), "stretched");
        parent->transform().setLocalScale(c.parentScale);
        eng::Object* logo = eng::UIBuild::node(parent, "logo");
        auto* r = logo->addComponent<ReAdapterScreen>();
        // Set after addComponent, yet it still decides the result, because the correction is first
        // made during the frame below.
        r->isSnapWidth = c.snapWidth;
        engine.frame();
        // The local scale is the inverse of the parent's stretch: 1.5 times 1/1.5 leaves the logo
        // at 1 overall.
        eng::Vec3 s = logo->transform().localScale();
        EXPECT_NEAR(s.x, c.expected.x, 1e-5);
        EXPECT_NEAR(s.y, c.expected.y, 1e-5);
        // Resizing again starts from the remembered scale, not the corrected one.
        r->Resize();
        EXPECT_NEAR(logo->transform().localScale().y, c.expected.y, 1e-5);
        EXPECT_EQ(r->originScale, eng::Vec3(1.f));
    }
}

TEST_F(ScreenFixture, CameraTakesTheDesignAspect) {
    setScreen(1920, 1080);
    struct Case {
        eng::Rect rect;
        float aspect;
    };
    // 800/480 is 5/3; a viewport half as wide halves that to 5/6.
    for (const Case& c : {Case{{0, 0, 1, 1}, 5.f / 3.f}, Case{{0, 0, 0.5f, 1}, 5.f / 6.f}}) {
        eng::Object* o = engine.createObject("UICamera");
        auto* cam = o->addComponent<eng::Camera>();
        cam->rect = c.rect;
        auto* adjust = o->addComponent<UICameraAdjust>();
        engine.frame();
        EXPECT_FLOAT_EQ(adjust->aspect, c.aspect);
        // The projection really uses it, not the 16:9 screen's shape.
        EXPECT_FLOAT_EQ(cam->aspect(), c.aspect);
    }
    eng::LogCapture log;
    // Without a camera the component must survive the frame and only log the problem.
    engine.createObject("noCamera")->addComponent<UICameraAdjust>();
    engine.frame();
    EXPECT_TRUE(log.contains("has no camera"));
}

} // namespace
