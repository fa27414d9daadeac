// The UI as the renderer draws it: real pixels from an offscreen frame.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/gl/OffscreenRenderer.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"

#include <gtest/gtest.h>

namespace {

using eng::Color;

bool near(Color a, Color b, float tolerance = 0.06f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

TEST(UIRender, SpritesRoundedCornersClippingAndTextReachThePixels) {
    eng::Engine engine({std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    // 400 × 240 pixels: half a design unit per pixel.
    eng::OffscreenRenderer offscreen(engine, 400, 240);
    ASSERT_TRUE(offscreen.ok());
    auto* cam = engine.createObject("Main Camera")->addComponent<eng::Camera>();
    cam->clearFlags = eng::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();

    eng::Object* root = &eng::UIBuild::root(engine)->object();
    eng::UIBuild::sprite(root, "red", {200, 100}, {1, 0, 0, 1}, {-250, 100});
    auto* rounded = eng::UIBuild::sprite(root, "rounded", {200, 100}, {0, 1, 0, 1}, {100, 100}, 0, eng::UIArt::roundedRect(30));
    rounded->type = eng::UISprite::Type::Sliced;
    rounded->border = {32, 32, 32, 32};
    auto* list = eng::UIBuild::scrollView(root, "list", {100, 100}, eng::UIScrollView::Movement::Horizontal, {-250, -120});
    eng::UIBuild::sprite(list->content(), "wide", {300, 60}, {0, 0, 1, 1});
    auto* text = eng::UIBuild::label(root, "text", "HHHH", 60, Color::white(), {150, -120});
    text->effect = eng::UILabel::Effect::None;
    engine.runFrames(2);

    // The red sprite: design (−350…−150, 50…150) is pixels (25…125, 145…195).
    EXPECT_TRUE(near(offscreen.pixel(75, 170), {1, 0, 0, 1}));
    EXPECT_TRUE(near(offscreen.pixel(20, 170), Color::black()));
    // The rounded panel fills its middle and leaves its very corner empty.
    EXPECT_TRUE(near(offscreen.pixel(250, 170), {0, 1, 0, 1}));
    EXPECT_TRUE(near(offscreen.pixel(201, 146), Color::black()));
    EXPECT_TRUE(near(offscreen.pixel(201, 170), {0, 1, 0, 1}));
    // The wide sprite shows only inside the scroll view's 100-unit viewport (pixels 50…100).
    EXPECT_TRUE(near(offscreen.pixel(75, 60), {0, 0, 1, 1}));
    EXPECT_TRUE(near(offscreen.pixel(40, 60), Color::black()));
    EXPECT_TRUE(near(offscreen.pixel(110, 60), Color::black()));
    // The label leaves white ink around its position (design 150, −120 → pixels 275, 60).
    int ink = 0;
    for (int y = 45; y < 75; ++y)
        for (int x = 225; x < 325; ++x) ink += near(offscreen.pixel(x, y), Color::white(), 0.2f);
    EXPECT_GT(ink, 200);
}

} // namespace
