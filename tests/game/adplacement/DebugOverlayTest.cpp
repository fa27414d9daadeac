// The ad debug panel: off unless switched on, and its lines tell why each slot's ad counts.
#include "AdPlacementFixture.h"

#include "engine/ui/UIBuild.h"
#include "game/immersiveads/ImmersiveInGameDisplayAdDebugOverlay.h"

namespace {
using Line = ImmersiveInGameDisplayAdDebugOverlay::ColoredLine;
const Line* find(const std::vector<Line>& lines, const std::string& text) {
    for (const Line& l : lines)
        if (l.Text == text) return &l;
    return nullptr;
}
} // namespace

TEST_F(AdPlacementTest, DebugPanelIsOffByDefaultAndReportsEverySlotsViewability) {
    buildAds();
    auto* debug = e().findObjectOfType<ImmersiveInGameDisplayAdDebugOverlay>();
    ASSERT_NE(debug, nullptr);
    EXPECT_FALSE(debug->IsDrawing());
    ASSERT_TRUE(DEZOverlayAds::ShowOverlayAd("overlay_main"));
    e().frame();
    debug->RefreshLines();
    const auto& lines = debug->Lines();
    ASSERT_NE(find(lines, "--- overlay_main (showing)"), nullptr);
    const Line* viewable = find(lines, "Viewability: Viewable");
    ASSERT_NE(viewable, nullptr);
    EXPECT_EQ(viewable->Ok, std::optional<bool>(true));
    EXPECT_NE(find(lines, "Inspector: CanvasViewabilityInspector (Canvas)"), nullptr);
    EXPECT_NE(find(lines, "Clickability: Clickable | Clickable"), nullptr);
    // Only the slots it is given: no stray "not found" line for its own object.
    EXPECT_EQ(find(lines, "Ad GO: not found (需为本节点子物体)"), nullptr);

    // A dialog over the banner: the panel says what hides it.
    eng::UIRoot* dialogRoot = eng::UIBuild::root(e(), "Dialog", 300);
    eng::UIBuild::dimmer(&dialogRoot->object(), "dialog");
    e().frame();
    debug->RefreshLines();
    const Line* occluded = find(debug->Lines(), "Occlusion: FAIL | Occluded | UI on top: dialog");
    ASSERT_NE(occluded, nullptr);
    EXPECT_EQ(occluded->Ok, std::optional<bool>(false));
    EXPECT_EQ(find(debug->Lines(), "Viewability: Not Viewable")->Ok, std::optional<bool>(false));

    // F4 switches the panel on.
    eng::Input::injectKey(eng::Key::F4, true);
    e().frame();
    eng::Input::injectKey(eng::Key::F4, false);
    e().frame();
    EXPECT_TRUE(debug->IsDrawing());
}
