/*
 * Checks where widgets end up in pixels, what order they draw in and which of them a pointer hits.
 * The tests build a small tree under the fixture's root, change the screen size where it matters,
 * then compare computed rectangles, draw list vertices or raycast results with numbers worked out
 * by hand. Layout is measured in design units with 480 of them to the screen height, so expected
 * pixels are design units times the root's pixel scale. Several layout components are applied by a
 * frame or an explicit update, which has to come before the positions are read. The last test
 * inspects the alpha of the generated textures and needs no fixture.
 */
#include "UITestFixture.h"

#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIEventSystem.h"

namespace {

using eng::Vec2;

// The height alone sets the scale, and a wider or narrower screen shows more or fewer design units
// sideways. The corner widget has its pivot at the bottom-left, so its position is directly the
// origin of its rectangle.
TEST_F(UIFixture, DesignUnitsFitTheScreenHeight) {
    auto* w = eng::UIBuild::widget(rootObject(), "corner", {100, 50}, {-400, -240});
    w->pivot = {0, 0};
    auto* centre = eng::UIBuild::widget(rootObject(), "centre", {80, 80});
    struct Case {
        int w, h;
        float scale, activeWidth;
        eng::Rect corner;
        Vec2 centre;
    };
    // At 1920 x 1080 the scale is 1080 / 480 = 2.25 and the visible width is 1920 / 2.25 =
    // 853.333. The corner at design x -400 lands at 960 - 400 * 2.25 = 60, and its 100 units
    // become 225 pixels. On the square screen the scale is 1, so the same corner falls at 240 -
    // 400 = -160, off the left edge.
    const Case cases[] = {
        {800, 480, 1.f, 800.f, {0, 0, 100, 50}, {400, 240}},
        {1600, 960, 2.f, 800.f, {0, 0, 200, 100}, {800, 480}},
        {1920, 1080, 2.25f, 853.333f, {60, 0, 225, 112.5f}, {960, 540}},
        {480, 480, 1.f, 480.f, {-160, 0, 100, 50}, {240, 240}},
    };
    for (const Case& c : cases) {
        setScreen(c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_FLOAT_EQ(root->pixelScale(), c.scale);
        EXPECT_NEAR(root->activeWidth(), c.activeWidth, 1e-3);
        EXPECT_FLOAT_EQ(root->activeHeight(), 480.f);
        eng::Rect r = w->screenRect();
        EXPECT_NEAR(r.x, c.corner.x, 1e-3);
        EXPECT_NEAR(r.y, c.corner.y, 1e-3);
        EXPECT_NEAR(r.width, c.corner.width, 1e-3);
        EXPECT_NEAR(r.height, c.corner.height, 1e-3);
        EXPECT_NEAR(centre->screenCenter().x, c.centre.x, 1e-3);
        EXPECT_NEAR(centre->screenCenter().y, c.centre.y, 1e-3);
    }
}

// The root has to cancel its parent's offset and scale while staying its child. On a 1600 x 960
// screen the scale is 2, so the 100-unit banner is 200 pixels wide; if the parent's own scale of 2
// leaked in, it would be 400, and the offset of (100, 50) would move the corner away from zero.
TEST_F(UIFixture, RootUnderASurvivingParentStillMapsOntoTheScreen) {
    eng::Object* keeper = engine.createObject("Ads");
    keeper->transform().setLocalPosition({100, 50, 0});
    keeper->transform().setLocalScale({2, 2, 1});
    eng::UIRoot* overlay = eng::UIBuild::root(engine, "Overlay", 3);
    overlay->object().transform().setParent(&keeper->transform());
    auto* w = eng::UIBuild::widget(&overlay->object(), "banner", {100, 50}, {-400, -240});
    w->pivot = {0, 0};
    setScreen(1600, 960);
    overlay->applyLayout();
    EXPECT_EQ(overlay->object().parent(), keeper);
    eng::Rect r = w->screenRect();
    EXPECT_NEAR(r.x, 0.f, 1e-3);
    EXPECT_NEAR(r.y, 0.f, 1e-3);
    EXPECT_NEAR(r.width, 200.f, 1e-3);
}

// Both dimensions change together and three frames follow, yet one call is expected: a frame
// reports a difference from the last known size, not each dimension or each frame.
TEST_F(UIFixture, ScreenResizeNotifiesOncePerChange) {
    int calls = 0;
    int id = eng::UIScreen::addResizeListener([&] { ++calls; });
    engine.frame();
    EXPECT_EQ(calls, 0);
    // The size is written straight into the system info, so it is the running frames that have to
    // notice it.
    engine.systemInfo().screenWidth = 1280;
    engine.systemInfo().screenHeight = 720;
    engine.runFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(root->pixelScale(), 1.5f);
    // The listener holds a reference to the local counter, so it must be gone before the test
    // returns. The resize that follows proves the id really unregistered it.
    eng::UIScreen::removeResizeListener(id);
    setScreen(800, 480);
    EXPECT_EQ(calls, 1);
}

// Side {1, 1} is the top-right corner and the offset is in design units. At scale 2.25 the 40
// units become 90 pixels, which puts the node at (1830, 990).
TEST_F(UIFixture, AnchorFollowsTheScreenEdge) {
    eng::Object* o = eng::UIBuild::node(rootObject(), "pause");
    auto* a = o->addComponent<eng::UIAnchor>();
    a->side = {1, 1};
    a->offset = {-40, -40};
    setScreen(1920, 1080);
    engine.frame();
    Vec2 p = Vec2(o->transform().position());
    EXPECT_NEAR(p.x, 1920 - 40 * 2.25f, 1e-2);
    EXPECT_NEAR(p.y, 1080 - 40 * 2.25f, 1e-2);
}

// Each plain sprite is one quad of two triangles with six vertices of its own, so index 6 is the
// first vertex of the second quad drawn.
TEST_F(UIFixture, DrawListHasPixelQuadsInDepthOrderWithInheritedAlpha) {
    auto* back = eng::UIBuild::sprite(rootObject(), "back", {200, 100}, {1, 0, 0, 1}, {0, 0}, 5);
    auto* front = eng::UIBuild::sprite(&back->object(), "front", {50, 50}, {0, 1, 0, 1}, {0, 0}, 1);
    auto list = drawList();
    ASSERT_EQ(list.triangleCount(), 4);
    // The lower depth draws first even though it is the child.
    const auto& v = list.commands.front().vertices;
    EXPECT_EQ(v[0].color, eng::Color(0, 1, 0, 1));
    EXPECT_EQ(v[6].color, eng::Color(1, 0, 0, 1));
    EXPECT_EQ(v[6].position, Vec2(300, 190));   // bottom-left of the 200 × 100 sprite at the centre

    back->setAlpha(0.5f);
    // The reference v belongs to the list built before, so from here on vertices are read through
    // list again.
    list = drawList();
    EXPECT_FLOAT_EQ(list.commands.front().vertices[0].color.a, 0.5f);   // the child inherits it

    // The new sprite's depth of -50 is far below the others, so it can come last only if panel
    // depth is compared before widget depth.
    auto* overlay = eng::UIBuild::panel(rootObject(), "overlay", 3);
    eng::UIBuild::sprite(&overlay->object(), "top", {10, 10}, {0, 0, 1, 1}, {0, 0}, -50);
    list = drawList();
    EXPECT_EQ(list.commands.back().vertices.back().color, eng::Color(0, 0, 1, 1));   // panel depth wins

    // One sprite is hidden through its object and the other through its widget. Both ways must
    // drop the quad, leaving the two triangles of the overlay's sprite.
    front->object().setActive(false);
    back->setEnabled(false);
    list = drawList();
    EXPECT_EQ(list.triangleCount(), 2);
}

// A sliced sprite is a 3 x 3 grid of quads, hence 18 triangles. The 300 x 100 sprite centred on
// (400, 240) starts at (250, 190), and the opposite corner of its first slice is one border of 12
// further along both axes. The texture coordinate there is 12 of 24 texels.
TEST_F(UIFixture, SlicedSpriteKeepsItsCorners) {
    auto* s = eng::UIBuild::sprite(rootObject(), "panel", {300, 100}, eng::Color::white(), {0, 0}, 0, eng::UIArt::roundedRect(10));
    s->type = eng::UISprite::Type::Sliced;
    s->border = {12, 12, 12, 12};
    auto list = drawList();
    ASSERT_EQ(list.triangleCount(), 18);
    // The first slice is the bottom-left corner: 12 × 12 pixels, whatever the sprite's size.
    const auto& v = list.commands.front().vertices;
    EXPECT_EQ(v[0].position, Vec2(250, 190));
    EXPECT_EQ(v[2].position, Vec2(262, 202));
    EXPECT_NEAR(v[2].uv.x, 12.f / 24.f, 1e-5);
}

// The three widgets share a centre but differ in size, so the chosen point decides which are
// candidates. At (480, 240) the point is 80 from the centre: outside the half-width of 50 of the
// upper target and inside the 100 of the lower one.
TEST_F(UIFixture, RaycastPicksTheTopmostTarget) {
    auto* low = eng::UIBuild::widget(rootObject(), "low", {200, 200});
    low->raycastTarget = true;
    auto* high = eng::UIBuild::widget(rootObject(), "high", {100, 100});
    high->raycastTarget = true;
    high->depth = 3;
    auto* decoration = eng::UIBuild::widget(rootObject(), "decoration", {300, 300});
    decoration->depth = 10;   // not a target: touches pass through it
    Vec2 centre{400, 240};
    EXPECT_EQ(eng::UIEventSystem::raycast(engine, centre), high);
    EXPECT_EQ(eng::UIEventSystem::raycast(engine, {480, 240}), low);
    EXPECT_EQ(eng::UIEventSystem::raycast(engine, {10, 10}), nullptr);
    high->object().setActive(false);
    EXPECT_EQ(eng::UIEventSystem::raycast(engine, centre), low);

    // A second root drawn later is on top of the first.
    eng::UIRoot* overlay = eng::UIBuild::root(engine, "Overlay", 5);
    auto* dialog = eng::UIBuild::widget(&overlay->object(), "dialog", {50, 50});
    dialog->raycastTarget = true;
    EXPECT_EQ(eng::UIEventSystem::raycast(engine, centre), dialog);

    // A scaled and rotated widget is hit where it is drawn.
    dialog->object().setActive(false);
    // The strip is centred on (400, 340). Turned by 90 degrees it covers x 390 to 410 and y 240 to
    // 440, so (400, 420) hits it, while unturned it would reach just y 350. The point (480, 400)
    // is beside the strip and above the lower target, which ends at y 340.
    auto* turned = eng::UIBuild::widget(rootObject(), "turned", {200, 20}, {0, 100});
    turned->raycastTarget = true;
    turned->depth = 20;
    turned->transform().setLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(eng::UIEventSystem::raycast(engine, {400, 420}), turned);
    EXPECT_EQ(eng::UIEventSystem::raycast(engine, {480, 400}), nullptr);
}

} // namespace

namespace {

// Layout is run by hand with forceUpdate, so every anchor, pivot and size has to be set before
// that call.
TEST_F(UIFixture, RectTransformsStretchAndPinAgainstTheirParents) {
    setScreen(1920, 1080);   // 853.3 × 480 design units visible
    eng::Object* host = eng::UIBuild::node(rootObject(), "host");
    auto* hostRect = host->addComponent<eng::UIRectTransform>();
    hostRect->anchorMin = {0, 0};
    hostRect->anchorMax = {1, 1};
    // With the anchors spread over the whole parent, the size delta is added to the parent's size:
    // 853.333 - 40 = 813.333 wide and 480 - 40 = 440 high, an inset of 20 units on each side.
    hostRect->sizeDelta = {-40, -40};
    // A widget on the same object takes over the rectangle's size, which is checked below.
    auto* hostWidget = host->addComponent<eng::UIWidget>();
    eng::Object* ad = eng::UIBuild::node(host, "ad");
    auto* adRect = ad->addComponent<eng::UIRectTransform>();
    adRect->sizeDelta = {300, 250};
    adRect->anchoredPosition = {0, -30, 0};
    eng::Object* close = eng::UIBuild::node(host, "close");
    auto* closeRect = close->addComponent<eng::UIRectTransform>();
    // Equal anchors pin to a point, so the size delta is then the size itself. With the pivot in
    // the same corner, the transform's position is the button's top-right corner and can be
    // compared directly with the host's.
    closeRect->anchorMin = closeRect->anchorMax = {1, 1};
    closeRect->pivot = {1, 1};
    closeRect->sizeDelta = {40, 40};
    eng::UIRectTransform::forceUpdate(*host);

    EXPECT_NEAR(hostRect->width(), 853.333f - 40, 1e-2);
    EXPECT_NEAR(hostRect->height(), 440.f, 1e-3);
    EXPECT_NEAR(hostWidget->width, hostRect->width(), 1e-3);
    EXPECT_FLOAT_EQ(adRect->width(), 300.f);
    EXPECT_EQ(eng::Vec2(ad->transform().localPosition()), eng::Vec2(0, -30));
    // The close button's top-right corner sits in the host's top-right corner.
    eng::Vec2 hostTopRight = eng::Vec2(host->transform().transformPoint({hostRect->rect().x + hostRect->width(),
                                                                        hostRect->rect().y + hostRect->height(), 0}));
    EXPECT_NEAR(close->transform().position().x, hostTopRight.x, 1e-2);
    EXPECT_NEAR(close->transform().position().y, hostTopRight.y, 1e-2);
    // The 20-unit inset is 45 pixels at scale 2.25, so the edge is at 1875.
    EXPECT_NEAR(hostTopRight.x, 1920 - 20 * 2.25f, 1e-2);
}

// The dialog's layer covers the whole 800 x 480 screen and wins at first. Switching off the root,
// not the widget, has to take everything below it out of the raycast.
TEST_F(UIFixture, RootsThatAreNotInteractableLetThePointerThrough) {
    auto* under = eng::UIBuild::widget(rootObject(), "menuButton", {100, 100});
    under->raycastTarget = true;
    eng::UIRoot* dialog = eng::UIBuild::root(engine, "Dialog", 4);
    auto* over = eng::UIBuild::widget(&dialog->object(), "dim", {800, 480});
    over->raycastTarget = true;
    EXPECT_EQ(eng::UIEventSystem::raycast(engine, {400, 240}), over);
    dialog->interactable = false;
    EXPECT_EQ(eng::UIEventSystem::raycast(engine, {400, 240}), under);
}

} // namespace

namespace {

// The children are created out of alphabetical order so that the result shows the sorting. With c
// hidden, a, b and d fill the first row of three and e starts the next, one cell height down, as y
// grows upwards.
TEST_F(UIFixture, GridAndTableArrangeTheirChildren) {
    auto* grid = eng::UIBuild::grid(rootObject(), "grid", {100, 50}, 3);
    for (const char* n : {"d", "a", "c", "b", "e"}) eng::UIBuild::widget(&grid->object(), n, {90, 40});
    grid->object().transform().find("c")->object().setActive(false);   // hidden cells leave no gap
    grid->sorting = eng::UIGrid::Sorting::Alphabetic;
    grid->reposition();
    auto pos = [&](const char* n) { return eng::Vec2(grid->object().transform().find(n)->localPosition()); };
    EXPECT_EQ(pos("a"), eng::Vec2(0, 0));
    EXPECT_EQ(pos("b"), eng::Vec2(100, 0));
    EXPECT_EQ(pos("d"), eng::Vec2(200, 0));
    EXPECT_EQ(pos("e"), eng::Vec2(0, -50));
    grid->arrangement = eng::UIGrid::Arrangement::Vertical;
    grid->maxPerLine = 2;
    // The flag asks for a new arrangement on the next frame instead of at once. Filling columns of
    // two gives a and b in the first column and d at the top of the second.
    grid->repositionNow = true;
    engine.frame();
    EXPECT_EQ(pos("b"), eng::Vec2(0, -50));
    EXPECT_EQ(pos("d"), eng::Vec2(100, 0));

    // Unlike the grid's fixed cells, the table uses each child's own height. The first row is 40
    // high with its top at zero, so its centre is at -20.
    eng::Object* table = eng::UIBuild::node(rootObject(), "table");
    auto* t = table->addComponent<eng::UITable>();
    t->padding = 10;
    eng::UIBuild::widget(table, "row1", {200, 40});
    eng::UIBuild::widget(table, "row2", {200, 80});
    engine.frame();
    EXPECT_FLOAT_EQ(table->transform().find("row1")->localPosition().y, -20.f);
    EXPECT_FLOAT_EQ(table->transform().find("row2")->localPosition().y, -90.f);   // 40 + 10 + half of 80
}

} // namespace

namespace {

// Every generated picture has a clear shape: some ink, some empty space, soft (not jagged) edges.
TEST(UIArtTest, GeneratedPicturesHaveShapeAndSmoothEdges) {
    struct Case {
        const char* name;
        eng::TexturePtr texture;
    };
    const Case cases[] = {
        {"roundedRect", eng::UIArt::roundedRect(16)}, {"roundedOutline", eng::UIArt::roundedOutline(16, 3)},
        {"softShadow", eng::UIArt::softShadow(12, 10)}, {"circle", eng::UIArt::circle(64)},
        {"ring", eng::UIArt::ring(64, 6)},             {"radialGlow", eng::UIArt::radialGlow(64)},
        {"chevron", eng::UIArt::chevron(64)},          {"checkmark", eng::UIArt::checkmark(64)},
        {"cross", eng::UIArt::cross(64)},              {"padlock", eng::UIArt::padlock(64)},
        {"star", eng::UIArt::star(64)},                {"trophy", eng::UIArt::trophy(64)},
        {"coin", eng::UIArt::coin(64)},                {"gem", eng::UIArt::gem(64)},
        {"pause", eng::UIArt::pauseIcon(64)},          {"play", eng::UIArt::playIcon(64)},
        {"gear", eng::UIArt::gear(64)},                {"home", eng::UIArt::home(64)},
        {"speaker", eng::UIArt::speaker(64)},          {"musicNote", eng::UIArt::musicNote(64)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.texture) << c.name;
        const auto& px = c.texture->pixels();
        int full = 0, empty = 0, partial = 0;
        // Pixels are four bytes with alpha last, so the walk starts at index 3 and looks at alpha
        // alone. Values near the two ends count as full or empty, which leaves the blended edge
        // pixels as partial.
        for (size_t i = 3; i < px.size(); i += 4) {
            if (px[i] >= 250) ++full;
            else if (px[i] <= 5) ++empty;
            else ++partial;
        }
        int total = static_cast<int>(px.size() / 4);
        // A twentieth of the pixels is the lower limit; for a picture of 4096 pixels, more than
        // 204 must carry ink.
        EXPECT_GT(full + partial, total / 20) << c.name << " has too little ink";
        // These two are let off the minimum of empty pixels, while the ink and soft edge checks
        // still apply to them.
        if (std::string(c.name) != "roundedRect" && std::string(c.name) != "softShadow") {
            EXPECT_GT(empty, total / 20) << c.name;
        }
        EXPECT_GT(partial, 0) << c.name << " has hard edges";
    }
    EXPECT_EQ(eng::UIArt::star(64), eng::UIArt::star(64));   // made once, shared
}

} // namespace
