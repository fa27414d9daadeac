/*
 * Presses, drags and releases a joystick widget in screen pixels, then checks its axis values,
 * knob offset and drawn position. A press inside the pad starts the drag, moves update it, and a
 * release lets the knob return over later frames. Each test runs one frame before its first press.
 */
#include "UITestFixture.h"

#include "engine/core/Object.h"
#include "game/bike/JoyStickWidget.h"
#include "game/bike/UIJoyStick.h"

namespace {

using eng::Vec2;

// The stick sits at design (150, 130) from the centre of an 800 × 480 screen: pixel (550, 370).
struct StickFixture : UIFixture {
    // The last argument is the ring radius that scales the axes: an offset of 35 gives 35 / 70 =
    // 0.5.
    UIJoyStick* stick = JoyStickWidget::create(rootObject(), {150.f, 130.f}, 70.f);
    Vec2 centre{550.f, 370.f};
    eng::Transform& knob() { return *stick->target; }
};

TEST_F(StickFixture, DraggingMovesTheKnobAndSteersWithinTheRing) {
    engine.frame();
    press(centre);
    EXPECT_TRUE(stick->mPressed);
    EXPECT_NEAR(stick->joyStickPosX, 0.f, 1e-3f);

    moveTo(centre + Vec2(35.f, 0.f));
    EXPECT_NEAR(stick->joyStickPosX, 0.5f, 0.02f);
    EXPECT_NEAR(knob().localPosition().x, 35.f, 0.5f);

    // 200 pixels is far outside the ring, so the knob stops at 70 and the axis at -1.
    moveTo(centre + Vec2(-200.f, 0.f));
    EXPECT_NEAR(stick->joyStickPosX, -1.f, 1e-3f) << "clamped to the ring";
    EXPECT_NEAR(glm::length(knob().localPosition()), 70.f, 0.5f);

    // The offset is measured from the pad's centre, not from the previous clamped point, so x
    // returns to 0.
    moveTo(centre + Vec2(0.f, 35.f));
    EXPECT_NEAR(stick->joyStickPosX, 0.f, 0.02f);
    EXPECT_NEAR(stick->joyStickPosY, 0.5f, 0.02f);
}

TEST_F(StickFixture, LettingGoSpringsTheKnobHome) {
    engine.frame();
    press(centre);
    moveTo(centre + Vec2(60.f, 0.f));
    release(centre + Vec2(60.f, 0.f));
    EXPECT_FALSE(stick->mPressed);
    engine.runFrames(60);
    EXPECT_FLOAT_EQ(stick->joyStickPosX, 0.f);
    EXPECT_NEAR(glm::length(knob().localPosition()), 0.f, 1e-3f);
}

TEST_F(StickFixture, PressesOutsideThePadDoNotSteer) {
    engine.frame();
    press({100.f, 100.f});
    moveTo({160.f, 100.f});
    EXPECT_FALSE(stick->mPressed);
    EXPECT_FLOAT_EQ(stick->joyStickPosX, 0.f);
}

TEST_F(StickFixture, TheKnobIsDrawnWhereTheFingerIs) {
    engine.frame();
    press(centre);
    moveTo(centre + Vec2(50.f, 0.f));
    // The knob is the topmost quad; its centre follows the finger.
    eng::UIDrawList list = drawList();
    ASSERT_FALSE(list.commands.empty());
    const auto& v = list.commands.back().vertices;
    ASSERT_GE(v.size(), 6u);
    // With two triangles per quad the shared corners count twice, but they lie opposite each
    // other, so the mean is still the centre.
    Vec2 mid{0.f};
    for (const auto& vert : v) mid += vert.position;
    mid /= static_cast<float>(v.size());
    EXPECT_NEAR(mid.x, centre.x + 50.f, 2.f);
    EXPECT_NEAR(mid.y, centre.y, 2.f);
}

} // namespace
