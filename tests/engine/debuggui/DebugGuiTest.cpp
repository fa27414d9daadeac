/*
 * Drives the ImGui overlay headlessly: the engine steps a manual clock, and renderNow() returns
 * the registered panels as a 2D draw list whose triangles, clips and positions can be checked.
 * ImGui lays windows out from the top left, while the draw list and the pointer use pixels from
 * the bottom left, so expected heights are flipped against the 480-pixel screen that SetUp sets.
 */
#include "engine/debuggui/DebugGui.h"

#include <gtest/gtest.h>
#include <imgui.h>

using namespace eng;

namespace {
struct DebugGuiTest : ::testing::Test {
    Engine e{EngineConfig{std::make_shared<ManualClock>(1.0 / 60), eng::PHYSICS_STEP}};
    DebugGui gui{e};
    void SetUp() override {
        e.systemInfo().screenWidth = 800;
        e.systemInfo().screenHeight = 480;
    }
};
} // namespace

TEST_F(DebugGuiTest, HiddenGuiDrawsNothingAndRunsNoPanels) {
    int runs = 0;
    gui.addPanel("stats", [&] { ++runs; });
    e.frame();
    UIDrawList list = gui.renderNow();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(list.triangleCount(), 0);
}

TEST_F(DebugGuiTest, AVisiblePanelBecomesFontTexturedTrianglesInBottomLeftPixels) {
    gui.setVisible(true);
    gui.addPanel("stats", [] {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        ImGui::Begin("Stats");
        ImGui::Text("frame %d", 42);
        ImGui::End();
    });
    e.frame();
    UIDrawList list = gui.renderNow();
    ASSERT_GT(list.triangleCount(), 10);
    bool textured = false;
    float minY = 1e9f, maxY = -1e9f;
    for (const UIDrawCommand& c : list.commands) {
        textured |= c.texture != nullptr;
        EXPECT_TRUE(c.hasClip);
        for (const UIVertex& v : c.vertices) {
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
    }
    EXPECT_TRUE(textured) << "text is drawn from the font atlas";
    // A window 10 px from the top with 100 px height sits at y 370..470 from the bottom.
    EXPECT_NEAR(maxY, 470.f, 1.5f);
    EXPECT_NEAR(minY, 370.f, 1.5f);
}

TEST_F(DebugGuiTest, PointerOverAWindowIsCapturedAndClicksReachButtons) {
    gui.setVisible(true);
    int clicks = 0;
    gui.addPanel("buttons", [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        ImGui::Begin("Buttons");
        ImGui::SetCursorPos(ImVec2(20, 40));
        if (ImGui::Button("Press", ImVec2(100, 30))) ++clicks;
        ImGui::End();
    });
    // The source lambda holds p by reference, so moving or pressing it below takes effect without
    // registering again.
    DebugGui::Pointer p;
    gui.setPointerSource([&] { return p; });
    // The button covers x 20..120, y 40..70 from the top: y 410..440 from the bottom.
    p.position = {60.f, 425.f};
    // Two frames hover, frame 2 presses and frame 3 releases. An ImGui button reports its click on
    // release over it, so the panel must keep running after the press, and one press counts once.
    for (int frame = 0; frame < 4; ++frame) {
        p.down = frame == 2;
        e.frame();
        gui.renderNow();
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(gui.wantsPointer());
}

TEST_F(DebugGuiTest, FramesWithoutARenderDoNotUpsetImGui) {
    gui.setVisible(true);
    gui.addPanel("p", [] { ImGui::Text("x"); });
    // These five frames pass without a renderNow() between them; the one that follows must still
    // produce triangles.
    e.runFrames(5);  // headless: nobody collects the 2D layer
    EXPECT_GT(gui.renderNow().triangleCount(), 0);
}
