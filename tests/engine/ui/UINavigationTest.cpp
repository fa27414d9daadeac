#include "UITestFixture.h"

#include "engine/ui/UINavigation.h"

#include <map>

namespace {

using eng::Vec2;

// Four buttons in two rows and a fifth far right on the bottom row; the navigation on its own object.
struct NavFixture : UIFixture {
    std::map<std::string, int> clicks;
    std::map<std::string, eng::UIButton*> buttons;
    eng::UINavigation* nav = nullptr;

    NavFixture() {
        add("topLeft", {-200, 100});
        add("topRight", {100, 110});
        add("bottomLeft", {-210, -60});
        add("bottomRight", {90, -50});
        add("farRight", {330, -70});
        nav = engine.createObject("nav")->addComponent<eng::UINavigation>();
        engine.frame();
    }
    eng::UIButton* add(const std::string& name, Vec2 at, eng::Object* parent = nullptr) {
        auto* b = eng::UIBuild::button(parent ? parent : rootObject(), name, name, {160, 60}, eng::UIBuild::ACCENT,
                                       [this, name] { ++clicks[name]; }, at);
        buttons[name] = b;
        return b;
    }
    void key(eng::Key k) {
        eng::Input::injectKey(k, true);
        engine.frame();
        eng::Input::injectKey(k, false);
        engine.frame();
    }
    void pad(eng::GamepadButton b) {
        eng::Input::injectGamepadButton(b, true);
        engine.frame();
        eng::Input::injectGamepadButton(b, false);
        engine.frame();
    }
    std::string focus() const {
        eng::UIWidget* f = nav->focused();
        return f && nav->ringShown() ? f->object().name() : "";
    }
};

TEST_F(NavFixture, ArrowsMoveByScreenPositionAndReturnPresses) {
    EXPECT_EQ(focus(), "");
    // The first key shows the focus on the top-left control instead of moving it.
    key(eng::Key::DownArrow);
    EXPECT_EQ(focus(), "topLeft");
    struct Step {
        eng::Key key;
        const char* to;
    } path[] = {{eng::Key::RightArrow, "topRight"}, {eng::Key::DownArrow, "bottomRight"}, {eng::Key::RightArrow, "farRight"},
                {eng::Key::RightArrow, "farRight"},  // nothing further right: the focus stays
                {eng::Key::LeftArrow, "bottomRight"}, {eng::Key::LeftArrow, "bottomLeft"}, {eng::Key::UpArrow, "topLeft"}};
    for (const Step& s : path) {
        key(s.key);
        EXPECT_EQ(focus(), s.to);
    }
    key(eng::Key::Return);
    EXPECT_EQ(clicks["topLeft"], 1);
    EXPECT_EQ(clicks.size(), 1u);
    // The ring is drawn on the focused control, above it.
    eng::Object* ring = buttons["topLeft"]->object().find("focusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeInHierarchy());
}

TEST_F(NavFixture, OnlyControlsAPlayerCouldTapAreReached) {
    buttons["topRight"]->setEnabled(false);
    key(eng::Key::DownArrow);
    key(eng::Key::RightArrow);
    // The disabled button is passed over; the one below-right is the nearest that way.
    EXPECT_EQ(focus(), "bottomRight");

    // A dialog's dark layer covers the screen: only the dialog's own buttons stay reachable.
    eng::UISprite* panel = eng::UIBuild::dialog(rootObject(), "dialog", {400, 200}, "Sure?", 40);
    eng::UIButton* yes = add("btYes", {-90, -40}, &panel->object());
    add("btNo", {90, -40}, &panel->object());
    yes->object().getComponent<eng::UIWidget>()->depth = 45;
    buttons["btNo"]->object().getComponent<eng::UIWidget>()->depth = 45;
    engine.frame();
    key(eng::Key::LeftArrow);
    EXPECT_EQ(focus(), "btYes");
    key(eng::Key::RightArrow);
    EXPECT_EQ(focus(), "btNo");
    key(eng::Key::Return);
    EXPECT_EQ(clicks["btNo"], 1);
    EXPECT_EQ(clicks["bottomRight"], 0);
}

TEST_F(NavFixture, GamepadMovesPressesAndBIsTheBackKey) {
    pad(eng::GamepadButton::DpadRight);
    pad(eng::GamepadButton::DpadRight);
    EXPECT_EQ(focus(), "topRight");
    pad(eng::GamepadButton::A);
    EXPECT_EQ(clicks["topRight"], 1);

    bool backSeen = false;
    struct Watch : eng::Component {
        bool* seen;
        void update() override { *seen |= eng::Input::backKeyDown(); }
    };
    engine.createObject("watch")->addComponent<Watch>()->seen = &backSeen;
    pad(eng::GamepadButton::B);
    engine.frame();
    EXPECT_TRUE(backSeen);
    EXPECT_FALSE(eng::Input::getKey(eng::Key::Escape));
}

TEST_F(NavFixture, TheStickStepsAtAPaceAndAFocusedSliderTakesLeftAndRight) {
    // Held over, the stick moves one control at once and then one every repeat interval.
    eng::Input::injectGamepadAxis(eng::GamepadAxis::LeftX, 1.f);
    engine.frame();
    EXPECT_EQ(focus(), "topLeft");
    engine.frame();
    EXPECT_EQ(focus(), "topLeft");
    engine.runFrames(20);   // a third of a second
    EXPECT_EQ(focus(), "topRight");
    eng::Input::injectGamepadAxis(eng::GamepadAxis::LeftX, 0.f);
    engine.runFrames(30);
    EXPECT_EQ(focus(), "topRight");

    eng::UISlider* volume = eng::UIBuild::slider(rootObject(), "volume", {200, 20}, eng::Color(0.2f, 0.2f, 0.2f, 1),
                                                 eng::UIBuild::ACCENT, {100, 200});
    volume->numberOfSteps = 11;
    volume->setValue(0.5f);
    engine.frame();
    key(eng::Key::UpArrow);
    EXPECT_EQ(focus(), "volume");
    key(eng::Key::RightArrow);
    EXPECT_NEAR(volume->value(), 0.6f, 1e-4f);
    key(eng::Key::LeftArrow);
    key(eng::Key::LeftArrow);
    EXPECT_NEAR(volume->value(), 0.4f, 1e-4f);
    EXPECT_EQ(focus(), "volume");
    key(eng::Key::DownArrow);
    EXPECT_EQ(focus(), "topRight");
}

TEST_F(NavFixture, TheMouseHidesTheRingAndAGateTurnsNavigationOff) {
    key(eng::Key::DownArrow);
    EXPECT_EQ(focus(), "topLeft");
    eng::Input::injectMousePosition({10, 10});
    engine.frame();
    eng::Input::injectMousePosition({30, 20});
    engine.frame();
    EXPECT_EQ(focus(), "");
    // The next key brings the ring back where it was.
    key(eng::Key::RightArrow);
    EXPECT_EQ(focus(), "topLeft");

    bool open = false;
    nav->activeWhen = [&] { return open; };
    key(eng::Key::RightArrow);
    key(eng::Key::Return);
    EXPECT_EQ(clicks["topLeft"], 0);
    EXPECT_FALSE(buttons["topLeft"]->object().find("focusRing")->activeSelf());
    open = true;
    key(eng::Key::RightArrow);
    EXPECT_EQ(focus(), "topRight");
}

} // namespace
