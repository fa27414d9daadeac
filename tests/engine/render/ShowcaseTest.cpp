// The renderer's showcase scene, drawn for real: the race-like frame stays within the draw-call
// budget and shows what a player expects where they expect it.
#include "engine/core/Engine.h"
#include "engine/gl/OffscreenRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/ShowcaseScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace eng;

TEST(ShowcaseTest, RaceLikeFrameStaysWithinBudgetWithSkyAboveAndGroundBelow) {
    RenderSettings::reset();
    Engine engine({std::make_shared<ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    OffscreenRenderer offscreen(engine, 320, 192);
    ASSERT_TRUE(offscreen.ok());
    registerRenderShowcase(engine);
    engine.loadScene(SHOWCASE_SCENE);
    engine.runFrames(30);
    const RenderStats& s = offscreen.stats();
    EXPECT_LE(s.drawCalls, 150);
    EXPECT_GT(s.triangles, 10000);
    EXPECT_EQ(s.cameras, 2);  // the chase camera and the minimap
    EXPECT_GT(s.particles, 0);
    if (const char* out = std::getenv("VELDRANE_SHOWCASE_PNG")) offscreen.savePNG(out);

    Color sky = offscreen.pixel(20, 185), ground = offscreen.pixel(40, 8);
    EXPECT_GT(sky.b, sky.r);      // a blue sky at the top
    EXPECT_LT(ground.b, sky.b - 0.1f);  // grass or grey road at the bottom, never sky blue
    Color minimap = offscreen.pixel(320 - 30, 192 - 30);
    EXPECT_NE(minimap, sky);      // the minimap covers the sky in the corner
    RenderSettings::reset();
}
