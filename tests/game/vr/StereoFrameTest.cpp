// The stereo pair drawn for real (offscreen): the two halves of the eye image differ by the eye
// offset, and the screen shows both eyes bent by the grid, with black corners outside it.
#include "VrFixture.h"

#include "engine/gl/GLRenderer.h"
#include "engine/gl/OffscreenRenderer.h"
#include "engine/render/PostRender.h"

#include <cstdlib>

namespace {

using StereoFrame = VrFixture;

// Mean absolute difference between the left and the right half of an RGBA image.
double halvesDiffer(const std::vector<std::uint8_t>& px, int w, int h) {
    double sum = 0;
    const int half = w / 2;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < half; x += 2)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(px[(size_t(y) * w + x) * 4 + c]) - int(px[(size_t(y) * w + x + half) * 4 + c]));
    return sum / (double(h / 2) * (half / 2) * 3);
}

std::vector<std::uint8_t> eyeImage(eng::Engine& engine, eng::OffscreenRenderer& off, float eyeSpacing) {
    engine.loadScene("VRMode");
    eng::PostRender* post = engine.findObjectOfType<eng::PostRender>();
    if (!post) return {};
    post->eyeRealSeperation = eyeSpacing;
    engine.runFrames(30);
    return off.renderer()->readRenderTexture(post->stereoScreen);
}

TEST_F(StereoFrame, TheHalvesDifferByTheEyeOffsetAndTheEdgesShowTheGrid) {
    eng::OffscreenRenderer off(*engine, 640, 360);
    ASSERT_TRUE(off.ok());
    eng::Random::seed(5);
    std::vector<std::uint8_t> same = eyeImage(*engine, off, 0.f);
    eng::PostRender* post = engine->findObjectOfType<eng::PostRender>();
    ASSERT_NE(post, nullptr);
    const int w = post->stereoScreen->width(), h = post->stereoScreen->height();
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 360);
    ASSERT_EQ(same.size(), size_t(w) * h * 4);
    eng::Random::seed(5);
    std::vector<std::uint8_t> apart = eyeImage(*engine, off, 0.5f);
    ASSERT_EQ(apart.size(), same.size());
    // Eyes in one place see one picture; set apart they see the road from two places.
    EXPECT_LT(halvesDiffer(same, w, h), 0.5);
    EXPECT_GT(halvesDiffer(apart, w, h), 2.0);

    // On the screen: the corners lie outside the bent grid (black), an eye's middle shows the ride.
    auto dark = [&](int x, int y) {
        eng::Color c = off.pixel(x, y);
        return c.r + c.g + c.b < 0.05f;
    };
    EXPECT_TRUE(dark(1, 1));
    EXPECT_TRUE(dark(638, 358));
    EXPECT_TRUE(dark(1, 358));
    EXPECT_FALSE(dark(160, 180));
    EXPECT_FALSE(dark(480, 180));
    // The middle of the left edge is reached by the grid, its corner is not: the edge is bent.
    int firstLitAtMiddle = -1, firstLitAtBottom = -1;
    for (int x = 0; x < 320 && (firstLitAtMiddle < 0 || firstLitAtBottom < 0); ++x) {
        if (firstLitAtMiddle < 0 && !dark(x, 180)) firstLitAtMiddle = x;
        if (firstLitAtBottom < 0 && !dark(x, 8)) firstLitAtBottom = x;
    }
    EXPECT_GE(firstLitAtMiddle, 0);
    EXPECT_GT(firstLitAtBottom, firstLitAtMiddle);
}

} // namespace
