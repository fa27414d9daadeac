/*
 * Checks scroll views and tweens from the outside, by stepping the engine and reading back where
 * widgets ended up. The list tests either send pointer input through press, moveTo and release or
 * call the scroll view directly, then compare card centres in screen units and content bounds with
 * the viewport. The tween tests rely on a frame lasting 1/60 s, so a frame count stands for a
 * duration: 30 frames are 0.5 s.
 */
#include "UITestFixture.h"

#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UICenterOnChild.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIEventSystem.h"

namespace {

using eng::Vec2;

// A horizontal list of ten 100-unit cards in a 400 × 120 viewport at the centre of the screen.
struct ScrollFixture : UIFixture {
    // This initialiser already needs the root, which exists because the UIFixture base is
    // constructed before the members here. On screen the viewport spans x 200 to 600 and y 180 to
    // 300.
    eng::UIScrollView* list = eng::UIBuild::scrollView(rootObject(), "scrollView", {400, 120}, eng::UIScrollView::Movement::Horizontal);
    std::vector<eng::UIButton*> cards;
    int clicks = 0;
    ScrollFixture() {
        eng::Object* content = list->content();
        auto* grid = eng::UIBuild::grid(content, "grid", {100, 100}, 0);
        // Puts card 0's centre at 400 - 150 = 250 on screen, so card i starts centred on 250 + 100
        // * i.
        grid->object().transform().setLocalPosition({-150, 0, 0});
        for (int i = 0; i < 10; ++i)
            cards.push_back(eng::UIBuild::button(&grid->object(), "card" + std::to_string(i), "", {90, 90}, eng::UIBuild::SECONDARY,
                                                 [this] { ++clicks; }));
        // Tests read card positions straight away, so a frame passes first, once all ten cards
        // exist.
        engine.frame();
    }
    float contentX() { return list->content()->transform().localPosition().x; }
};

TEST_F(ScrollFixture, ContentIsClippedToTheViewport) {
    auto dl = drawList();
    int clipped = 0;
    for (const auto& c : dl.commands) {
        ASSERT_TRUE(c.hasClip);
        // The clip is the viewport in screen units: (800 - 400) / 2 = 200 across and (480 - 120) /
        // 2 = 180 down.
        EXPECT_FLOAT_EQ(c.clip.x, 200.f);
        EXPECT_FLOAT_EQ(c.clip.y, 180.f);
        EXPECT_FLOAT_EQ(c.clip.width, 400.f);
        EXPECT_FLOAT_EQ(c.clip.height, 120.f);
        ++clipped;
    }
    // An empty draw list would skip the loop and pass unnoticed.
    EXPECT_GT(clipped, 0);
    // Card 5 lies right of the viewport: it cannot be touched there.
    EXPECT_GT(cards[5]->object().getComponent<eng::UIWidget>()->screenCenter().x, 600.f);
    EXPECT_NE(eng::UIEventSystem::raycast(engine, {650, 240}), cards[5]->object().getComponent<eng::UIWidget>());
}

TEST_F(ScrollFixture, DraggingScrollsInsteadOfClicking) {
    Vec2 start{250, 240};   // on card 0
    press(start);
    EXPECT_TRUE(cards[0]->isPressed());
    // Ten steps of 20 units, one frame each. The content must end up the full 200 to the left,
    // including the travel made before the list took over.
    for (int i = 1; i <= 10; ++i) moveTo(start - Vec2(20.f * i, 0.f));
    EXPECT_TRUE(list->isDragging());
    EXPECT_FALSE(cards[0]->isPressed());   // the scroll view took the drag
    EXPECT_NEAR(contentX(), -200.f, 1e-3);
    release(start - Vec2(200.f, 0.f));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(list->isDragging());
    // It glides on a little, then rests within bounds.
    engine.runFrames(120);
    EXPECT_LT(contentX(), -200.f);
    eng::Rect b = list->contentBounds();
    // At rest no gap may show at either end: the content's left edge is at or before the
    // viewport's, and its right edge at or beyond it.
    EXPECT_LE(b.x, list->viewport.x + 1e-3);
    EXPECT_GE(b.x + b.width, list->viewport.x + list->viewport.width - 1e-3);
    EXPECT_EQ(list->momentum(), Vec2(0.f));
}

TEST_F(ScrollFixture, AWidgetLosingItsDragToTheListIsToldTheDragEnded) {
    auto* l = eng::UIEventListener::get(cards[0]->object());
    int starts = 0, ends = 0;
    l->onDragStartHandler = [&] { ++starts; };
    l->onDragEndHandler = [&] { ++ends; };
    press({250, 240});
    moveTo({245, 240});   // under the threshold: the card itself is dragged
    moveTo({200, 240});   // past it: the list takes over
    release({200, 240});
    // The takeover ends the card's drag, and the later release must not end it a second time.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(ScrollFixture, DraggingPastTheStartSpringsBack) {
    press({250, 240});
    // The finger travels 100 units in all, so content following one to one would reach 100.
    for (int i = 1; i <= 5; ++i) moveTo({250.f + 20.f * i, 240});
    // Past the left end the content follows at half speed.
    EXPECT_LT(contentX(), 100.f);
    EXPECT_GT(contentX(), 0.f);
    release({350, 240});
    engine.runFrames(90);
    // Back with the content's left edge (card 0's shadow) on the viewport's.
    EXPECT_NEAR(list->contentBounds().x, list->viewport.x, 0.5f);
}

TEST_F(ScrollFixture, CenterOnAndSmallMovesStillClick) {
    // Card 6 starts centred on 850, so the content shifts by -450. The check follows without a
    // frame, so the move has to be immediate.
    list->centerOn(cards[6]->object());
    EXPECT_NEAR(cards[6]->object().getComponent<eng::UIWidget>()->screenCenter().x, 400.f, 1e-3);
    engine.frame();
    // A slight wobble of the finger is still a tap.
    press({400, 240});
    moveTo({404, 241});
    release({404, 241});
    EXPECT_EQ(clicks, 1);
    list->scrollEnabled = false;
    // The content still overflows the viewport, so only the switch can make this false.
    EXPECT_FALSE(list->canMove());
}

TEST_F(UIFixture, TweensRunOnScaledOrRealTime) {
    auto* a = eng::UIBuild::widget(rootObject(), "a", {10, 10});
    auto* b = eng::UIBuild::widget(rootObject(), "b", {10, 10});
    eng::TweenPosition::begin(a->object(), 1.f, {100, 0, 0});
    auto* tb = eng::TweenPosition::begin(b->object(), 1.f, {100, 0, 0});
    tb->ignoreTimeScale = true;
    int finished = 0;
    tb->addOnFinished([&] { ++finished; });
    // With scaled time stopped, a must stay put while b runs on: 30 frames are half of its second,
    // hence 50 of 100.
    engine.time().setTimeScale(0.f);
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0.f);
    EXPECT_NEAR(b->transform().localPosition().x, 50.f, 1e-3);
    // 70 frames in total outlast b's second, so it must sit exactly on its target, report once and
    // disable itself.
    engine.runFrames(40);
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, 100.f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tb->enabled());
    engine.time().setTimeScale(1.f);
    engine.runFrames(60);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 100.f);
    // b is already finished, so the frames that carry a to its end must not make it report again.
    EXPECT_EQ(finished, 1);

    // Played back, it returns to the start.
    tb->playReverse();
    engine.runFrames(61);
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, 0.f);
    EXPECT_EQ(finished, 2);
}

TEST_F(UIFixture, PingPongAlphaAndEasedScale) {
    auto* s = eng::UIBuild::sprite(rootObject(), "glare", {10, 10}, eng::Color::white());
    auto* fade = s->object().addComponent<eng::TweenAlpha>();
    fade->from = 0.f;
    fade->to = 1.f;
    fade->style = eng::UITweener::Style::PingPong;
    engine.runFrames(90);   // 1.5 s: back half-way
    // Alpha reaches 1 after 1 s and is down to 0.5 at 1.5 s. One frame changes it by about 0.017,
    // which the tolerance covers.
    EXPECT_NEAR(s->alpha(), 0.5f, 0.02f);
    EXPECT_TRUE(fade->isPlaying());

    auto* pop = eng::TweenScale::begin(s->object(), 0.5f, {2, 2, 1});
    pop->method = eng::UITweener::Method::EaseOut;
    engine.runFrames(15);   // half the time, more than half the way
    // Scale goes from 1 to 2, so a linear curve would be at 1.5 here; easing out has to be ahead
    // of that.
    EXPECT_GT(s->transform().localScale().x, 1.5f);
    engine.runFrames(20);
    EXPECT_FLOAT_EQ(s->transform().localScale().x, 2.f);
    EXPECT_FLOAT_EQ(eng::UITweener::ease(eng::UITweener::Method::BounceOut, 1.f), 1.f);
    EXPECT_FLOAT_EQ(eng::UITweener::ease(eng::UITweener::Method::EaseInOut, 0.5f), 0.5f);
}

TEST_F(UIFixture, TweenWithDelayWaitsThenStartsFromItsBeginning) {
    auto* w = eng::UIBuild::widget(rootObject(), "hint", {10, 10}, {-500, 0});
    auto* slide = w->object().addComponent<eng::TweenPosition>();
    slide->from = {-500, 0, 0};
    slide->to = {0, 0, 0};
    slide->duration = 0.5f;
    slide->delay = 0.5f;
    slide->resetToBeginning();
    slide->playForward();
    // The delay lasts 30 frames, so after 29 the widget has not moved. The 61 frames in total
    // cover delay and slide, 30 + 30, with one to spare.
    engine.runFrames(29);
    EXPECT_FLOAT_EQ(w->transform().localPosition().x, -500.f);
    engine.runFrames(32);
    EXPECT_FLOAT_EQ(w->transform().localPosition().x, 0.f);
}

} // namespace

namespace {

TEST_F(UIFixture, VerticalListScrollsByWheelAndRestsAtItsTop) {
    auto* list = eng::UIBuild::scrollView(rootObject(), "achievements", {300, 200}, eng::UIScrollView::Movement::Vertical);
    auto* table = list->content()->addComponent<eng::UITable>();
    table->padding = 0;
    for (int i = 0; i < 8; ++i) eng::UIBuild::widget(list->content(), "item" + std::to_string(i), {280, 50});
    list->content()->transform().setLocalPosition({0, 100, 0});   // the first row at the top edge
    engine.frame();
    eng::Rect b = list->contentBounds();
    EXPECT_NEAR(b.y + b.height, 100.f, 1e-3);
    EXPECT_NEAR(b.height, 400.f, 1e-3);
    ASSERT_TRUE(list->canMove());

    list->scrollWheel(-1.f);   // wheel towards the user: further down the list
    // One wheel step moves the content by 60, from 100 to 160.
    EXPECT_NEAR(list->content()->transform().localPosition().y, 160.f, 1e-3);
    // Unclamped this would add 600 and reach 760. The 400-unit content overflows the 200-unit
    // viewport by 200, so it stops at 300, with its bottom edge on the viewport's.
    list->scrollWheel(-10.f);  // never past the last row
    b = list->contentBounds();
    EXPECT_NEAR(b.y, list->viewport.y, 1e-3);
    list->scrollWheel(20.f);
    b = list->contentBounds();
    EXPECT_NEAR(b.y + b.height, list->viewport.y + list->viewport.height, 1e-3);

    // Dragging sideways does nothing to a vertical list.
    float y = list->content()->transform().localPosition().y;
    list->beginDrag();
    list->drag({120.f, 0.f});
    list->endDrag();
    EXPECT_FLOAT_EQ(list->content()->transform().localPosition().y, y);
    EXPECT_FLOAT_EQ(list->content()->transform().localPosition().x, 0.f);
}

} // namespace

namespace {

TEST_F(ScrollFixture, CenterOnChildSnapsTheNearestCardAfterADrag) {
    // The component goes on the cards' direct parent, because it chooses among that object's
    // children.
    eng::Object* grid = &cards[0]->object().transform().parent()->object();
    auto* centre = grid->addComponent<eng::UICenterOnChild>();
    eng::Object* announced = nullptr;
    centre->onCenter = [&](eng::Object* o) { announced = o; };
    engine.frame();
    // Card 4 moves from 650 to 400 at once, as the check below runs no frame in between.
    centre->centerOn(cards[4]->object(), true);
    auto cardX = [&](int i) { return cards[i]->object().getComponent<eng::UIWidget>()->screenCenter().x; };
    EXPECT_NEAR(cardX(4), 400.f, 1e-3);
    EXPECT_EQ(announced, &cards[4]->object());

    // Drag a card and a bit to the left and let go: card 5 (now nearest) glides to the middle.
    press({400, 240});
    // Moving 120 left puts card 4 at 280 and card 5 at 380, so card 5 is only 20 from the middle.
    for (int i = 1; i <= 6; ++i) moveTo({400.f - 20.f * i, 240});
    release({280, 240});
    engine.runFrames(90);
    EXPECT_NEAR(cardX(5), 400.f, 0.5f);
    EXPECT_EQ(centre->centeredObject(), &cards[5]->object());
    EXPECT_EQ(clicks, 0);
}

} // namespace
