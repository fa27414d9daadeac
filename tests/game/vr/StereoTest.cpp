// The lens model, the eye layout from the screen's physical size (sane sizes only) and the grid.
#include "engine/core/Log.h"
#include "engine/render/PostRender.h"
#include "engine/render/StereoDistortion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace SD = eng::StereoDistortion;
const std::array<float, 2> COEF{0.34f, 0.55f};

TEST(StereoDistortion, TheLensModelAndItsInverseAgree) {
    EXPECT_NEAR(SD::distort(1.f, COEF), 1.89f, 1e-5f);
    EXPECT_NEAR(SD::distort(0.f, COEF), 0.f, 1e-7f);
    for (float r : {0.1f, 0.5f, 1.f, 1.3f}) EXPECT_NEAR(SD::distortInv(SD::distort(r, COEF), COEF), r, 1e-4f) << r;
    EXPECT_NEAR(SD::distortInv(1.89f, COEF), 1.f, 1e-4f);
}

TEST(StereoDistortion, EyeLayoutFollowsThePhysicalScreen) {
    struct Case {
        int w, h;
        float cmW, cmH;
        int eyeSep, eyeHeight;
        float range;
    } cases[] = {
        {1920, 1080, 15.24f, 7.62f, 806, 510, 0.41995f},   // the default phone
        {1080, 1920, 15.24f, 7.62f, 806, 510, 0.41995f},   // portrait pixels: the longer side is the width
        {1280, 720, 5.f, 3.f, 1280, 720, 1.f},             // narrower than the eyes: everything
        {2560, 1440, 59.7f, 33.6f, 274, 154, 0.10720f},    // a 27" monitor
    };
    for (const Case& c : cases) {
        SD::Layout l = SD::layout(c.w, c.h, c.cmW, c.cmH, COEF);
        EXPECT_EQ(l.eyeSeperation, c.eyeSep) << c.w << "x" << c.h << " at " << c.cmW << " cm";
        EXPECT_EQ(l.eyeHeight, c.eyeHeight);
        EXPECT_NEAR(l.eyeSeperationRange, c.range, 1e-4f);
        EXPECT_FLOAT_EQ(l.distortedFOV[3], -1.f);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(SD::distort(l.realFOV[i], COEF), l.distortedFOV[i], 1e-3f);
    }
}

TEST(StereoDistortion, TheGridHasBothEyesMirroredAndItsDiagonalsTowardsTheCentre) {
    SD::Layout l = SD::layout(1920, 1080, 15.24f, 7.62f, COEF);
    SD::Grid g = SD::buildGrid(l, COEF);
    ASSERT_EQ(g.vertices.size(), 3200u);
    ASSERT_EQ(g.indices.size(), 18252u);
    for (std::uint32_t i : g.indices) ASSERT_LT(i, 3200u);
    for (size_t i = 0; i < 1600; ++i) {
        EXPECT_NEAR(g.vertices[i].x, -g.vertices[i + 1600].x, 1e-5f) << "the right eye mirrors the left";
        EXPECT_NEAR(g.uv[i].x, 1.f - g.uv[i + 1600].x, 1e-6f);
        EXPECT_LE(g.vertices[i].x, 1e-4f) << "the left eye stays in the left half";
    }
    // The barrel: the corner of an eye's grid is pulled in further than its edge middle.
    const eng::Vec3 corner = g.vertices[0], edgeMid = g.vertices[20 * 40];
    EXPECT_GT(corner.x, edgeMid.x);
    // First quad (row 1, column 1, lower-left quadrant): its diagonal runs from the corner inwards.
    EXPECT_EQ(std::vector<std::uint32_t>(g.indices.begin(), g.indices.begin() + 6),
              (std::vector<std::uint32_t>{41, 1, 0, 0, 40, 41}));
}

TEST(StereoDistortion, ASenselessScreenSizeLogsAndFallsBackToThePhone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float w, h;
        bool sane;
    } cases[] = {{0.f, 0.f, false}, {nan, 7.f, false}, {10000.f, 5000.f, false}, {-15.f, 7.f, false},
                 {15.24f, 7.62f, true},  {7.62f, 15.24f, true}, {59.7f, 33.6f, true}};
    for (const Case& c : cases) {
        eng::LogCapture log;
        auto [w, h] = eng::PostRender::saneScreenSize(c.w, c.h);
        EXPECT_EQ(log.contains("makes no sense"), !c.sane) << c.w << " x " << c.h;
        if (c.sane) {
            EXPECT_FLOAT_EQ(w, std::max(c.w, c.h));
            EXPECT_FLOAT_EQ(h, std::min(c.w, c.h));
        } else {
            EXPECT_FLOAT_EQ(w, eng::PostRender::DEFAULT_WIDTH_CM);
            EXPECT_FLOAT_EQ(h, eng::PostRender::DEFAULT_HEIGHT_CM);
        }
    }
}

} // namespace
