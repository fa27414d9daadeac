#include "UITestFixture.h"

#include "engine/ui/UIArt.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIEventSystem.h"

namespace {

using eng::Vec2;

struct ButtonFixture : UIFixture {
    int clicks = 0;
    eng::UIButton* button = eng::UIBuild::button(rootObject(), "btStart", "Start", {200, 60}, eng::UIBuild::ACCENT,
                                                 [this] { ++clicks; });
    Vec2 centre{400, 240};
};

TEST_F(ButtonFixture, ClickFiresOncePerTapWithMouseOrFinger) {
    engine.frame();
    tap(centre);
    EXPECT_EQ(clicks, 1);
    engine.runFrames(5);
    EXPECT_EQ(clicks, 1);

    eng::Input::injectTouch(3, eng::TouchPhase::Began, centre);
    engine.frame();
    eng::Input::injectTouch(3, eng::TouchPhase::Ended, centre);
    engine.runFrames(3);
    EXPECT_EQ(clicks, 2);

    // A tap inside one frame still clicks once.
    eng::Input::injectTouch(4, eng::TouchPhase::Began, centre);
    eng::Input::injectTouch(4, eng::TouchPhase::Ended, centre);
    engine.runFrames(3);
    EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonFixture, ReleasingElsewhereOrDisabledDoesNotClick) {
    engine.frame();
    press(centre);
    EXPECT_TRUE(button->isPressed());
    moveTo({700, 50});
    release({700, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isPressed());

    button->setEnabled(false);
    tap(centre);
    EXPECT_EQ(clicks, 0);
    button->setEnabled(true);
    tap(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, PressedTintShowsAndFades) {
    engine.frame();
    auto* sprite = button->object().getComponent<eng::UISprite>();
    eng::Color normal = sprite->color;
    press(centre);
    engine.runFrames(10);
    EXPECT_LT(sprite->color.r, normal.r);
    release(centre);
    engine.runFrames(10);
    EXPECT_EQ(sprite->color, normal * button->hoverColor);   // the mouse still rests on it
    moveTo({700, 50});
    engine.runFrames(10);
    EXPECT_EQ(sprite->color, normal);
    // The tint runs on real time: a paused game still shows it.
    engine.time().setTimeScale(0.f);
    press(centre);
    engine.runFrames(10);
    EXPECT_LT(sprite->color.r, normal.r);
}

TEST_F(ButtonFixture, TheTopmostWidgetTakesTheTap) {
    engine.frame();
    int blocked = 0;
    auto* cover = eng::UIBuild::sprite(rootObject(), "dialog", {400, 300}, {0, 0, 0, 0.6f}, {0, 0}, 50);
    eng::UIEventListener::get(cover->object())->onClickHandler = [&] { ++blocked; };
    tap(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(blocked, 1);
    cover->object().setActive(false);
    tap(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIFixture, ListenerGetsPressDragAndReleaseWithTheCurrentObject) {
    auto* knob = eng::UIBuild::sprite(rootObject(), "knob", {80, 80}, eng::Color::white());
    std::vector<std::string> events;
    Vec2 dragged{0.f};
    auto* l = eng::UIEventListener::get(knob->object());
    l->onPressHandler = [&](bool down) {
        events.push_back(down ? "press" : "release");
        EXPECT_EQ(eng::UIEventSystem::currentObject(), &knob->object());
    };
    l->onDragHandler = [&](Vec2 d) { dragged += d; };
    int releases = 0;
    l->onReleaseHandler = [&] { ++releases; };
    l->onClickHandler = [&] { events.push_back("click"); };
    engine.frame();
    press({400, 240});
    EXPECT_TRUE(eng::UIEventSystem::pressConsumedThisFrame());
    moveTo({420, 250});
    moveTo({450, 250});
    release({450, 250});
    EXPECT_EQ(dragged, Vec2(50, 10));
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));   // released off the knob: no click
    EXPECT_EQ(releases, 1);

    // Destroyed while held: the release goes nowhere and nothing breaks.
    press({400, 240});
    engine.destroy(&knob->object());
    engine.frame();
    release({400, 240});
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(UIFixture, HoverFollowsTheMouse) {
    auto* b = eng::UIBuild::button(rootObject(), "b", "", {100, 100}, eng::UIBuild::SECONDARY, nullptr);
    engine.frame();
    moveTo({400, 240});
    EXPECT_EQ(eng::UIEventSystem::hoveredObject(), &b->object());
    moveTo({10, 10});
    EXPECT_EQ(eng::UIEventSystem::hoveredObject(), nullptr);
}

TEST_F(UIFixture, ToggleGroupKeepsOneOn) {
    auto* a = eng::UIBuild::toggle(rootObject(), "tilt", "Tilt", {-100, 0}, 1, 7);
    auto* b = eng::UIBuild::toggle(rootObject(), "stick", "Stick", {100, 0}, 1, 7);
    int changes = 0;
    b->onChange = [&](bool) { ++changes; };
    a->setValue(true);
    engine.frame();
    tap({500, 240});
    EXPECT_TRUE(b->value());
    EXPECT_FALSE(a->value());
    EXPECT_FLOAT_EQ(b->checkmark->alpha(), 1.f);
    EXPECT_FLOAT_EQ(a->checkmark->alpha(), 0.f);
    tap({500, 240});   // clicking the one that is on keeps it on
    EXPECT_TRUE(b->value());
    EXPECT_EQ(changes, 1);
}

TEST_F(UIFixture, SliderFollowsThePointerAndProgressBarResizes) {
    auto* s = eng::UIBuild::slider(rootObject(), "volume", {200, 20}, {0.2f, 0.2f, 0.2f, 1}, eng::UIBuild::ACCENT);
    s->numberOfSteps = 5;
    float seen = -1;
    s->onChange = [&](float v) { seen = v; };
    engine.frame();
    press({350, 240});    // a quarter of the way along
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    moveTo({480, 240});   // 0.9 snaps to the step at 1.0
    release({480, 240});
    EXPECT_FLOAT_EQ(s->value(), 1.f);
    EXPECT_FLOAT_EQ(seen, 1.f);
    EXPECT_FLOAT_EQ(s->thumb->localPosition().x, 100.f);

    auto* bar = eng::UIBuild::progressBar(rootObject(), "speed", {300, 24}, {0.2f, 0.2f, 0.2f, 1}, eng::UIBuild::SECONDARY, {0, -100});
    engine.frame();
    bar->setValue(0.5f);
    EXPECT_FLOAT_EQ(bar->foreground->width, 150.f);
    EXPECT_NEAR(bar->foreground->screenRect().x, 250.f, 1e-3);   // grows from the left edge
    bar->setValue(0.f);
    EXPECT_FALSE(bar->foreground->object().activeSelf());
}

TEST_F(UIFixture, TextFieldTakesTypedTextWithinItsLimit) {
    auto* field = eng::UIBuild::input(rootObject(), "inputField", {300, 50}, "Your name");
    field->characterLimit = 5;
    std::string submitted;
    field->onSubmit = [&](const std::string& v) { submitted = v; };
    engine.frame();
    EXPECT_EQ(field->label->text(), "Your name");
    tap({400, 240});
    EXPECT_TRUE(field->isSelected());
    eng::Input::injectText("Zoë\x07 Rider");
    engine.frame();
    EXPECT_EQ(field->value(), "Zoë R");
    eng::Input::injectKey(eng::Key::Backspace, true);
    engine.frame();
    eng::Input::injectKey(eng::Key::Backspace, false);
    eng::Input::injectKey(eng::Key::Return, true);
    engine.frame();
    EXPECT_EQ(submitted, "Zoë ");
    EXPECT_FALSE(field->isSelected());
}

} // namespace

namespace {

TEST_F(UIFixture, DialogBlocksTheScreenBehindAndItsButtonsWork) {
    int behind = 0, ok = 0, paused = 0;
    eng::UIBuild::button(rootObject(), "btMenu", "Menu", {200, 60}, eng::UIBuild::ACCENT, [&] { ++behind; }, {0, -150});
    eng::UIBuild::iconButton(rootObject(), "btPause", eng::UIArt::pauseIcon(64), 60, eng::UIBuild::SECONDARY, [&] { ++paused; }, {350, 190});
    engine.frame();
    tap({750, 430});
    EXPECT_EQ(paused, 1);

    eng::UISprite* d = eng::UIBuild::dialog(rootObject(), "UIHint", {400, 250}, "Exit the game?");
    eng::UIBuild::button(&d->object(), "btOk", "OK", {150, 50}, eng::UIBuild::ACCENT, [&] { ++ok; }, {0, -70}, 12);
    engine.frame();
    tap({400, 90});    // the menu button, under the dimmer
    tap({750, 430});   // the pause button, also under it
    tap({400, 240});   // the dialog's empty middle
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(paused, 1);
    tap({400, 170});
    EXPECT_EQ(ok, 1);
    d->object().parent()->setActive(false);
    tap({400, 90});
    EXPECT_EQ(behind, 1);
}

} // namespace
