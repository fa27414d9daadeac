/*
 * Feeds synthetic keys, SDL events, touches, tilt and text into the input module and checks what
 * game code would read. The order is the same throughout: inject or handle an event, run an engine
 * frame, then query, because the frame is what turns queued events into current state and moves
 * the down and up edges on. The clock advances 0.1 s a frame, which fixes the numbers expected
 * from smoothed axes and simulated tilt. The module's state is shared by the whole process, so the
 * fixture resets it around its tests.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using eng::Input::getAxis;

// The input module is a set of free functions over shared state, so a key left held by one test
// would leak into the next without the resets. The input system is built on the engine and
// declared after it, so it is also destroyed before it.
struct InputFixture : ::testing::Test {
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(0.1);
    eng::Engine engine{{clock, eng::PHYSICS_STEP}};
    eng::InputSystem input{engine};
    void SetUp() override { eng::Input::reset(); }
    void TearDown() override { eng::Input::reset(); }
};

TEST_F(InputFixture, KeyDownAndUpLastOneFrame) {
    eng::Input::injectKey(eng::Key::W, true);
    engine.frame();
    EXPECT_TRUE(eng::Input::getKeyDown(eng::Key::W));
    EXPECT_TRUE(eng::Input::getKey(eng::Key::W));
    engine.frame();
    EXPECT_FALSE(eng::Input::getKeyDown(eng::Key::W));
    EXPECT_TRUE(eng::Input::getKey(eng::Key::W));
    eng::Input::injectKey(eng::Key::W, false);
    engine.frame();
    EXPECT_TRUE(eng::Input::getKeyUp(eng::Key::W));
    EXPECT_FALSE(eng::Input::getKey(eng::Key::W));
    // A tap shorter than a frame is still seen pressed.
    eng::Input::injectKey(eng::Key::Space, true);
    eng::Input::injectKey(eng::Key::Space, false);
    // Press and release arrive in the same frame, so the down edge is reported although the key
    // already reads as not held.
    engine.frame();
    EXPECT_TRUE(eng::Input::getButtonDown("Jump"));
    EXPECT_FALSE(eng::Input::getButton("Jump"));
}

TEST_F(InputFixture, HorizontalAxisRampsWithSensitivityAndFallsWithGravity) {
    eng::Input::injectKey(eng::Key::RightArrow, true);
    engine.frame();
    // The axis climbs 3 per second, so one 0.1 s frame gives 0.3, while the raw value jumps
    // straight to 1.
    EXPECT_NEAR(getAxis("Horizontal"), 0.3f, 1e-5);
    EXPECT_FLOAT_EQ(eng::Input::getAxisRaw("Horizontal"), 1.f);
    // Five frames in all would reach 1.5 without the cap.
    engine.runFrames(4);
    EXPECT_FLOAT_EQ(getAxis("Horizontal"), 1.f);   // capped at 1
    eng::Input::injectKey(eng::Key::RightArrow, false);
    engine.frame();
    // Letting go falls at the same rate as the climb: 1 - 0.3 = 0.7.
    EXPECT_NEAR(getAxis("Horizontal"), 0.7f, 1e-5);
    // Reversing snaps through zero instead of gliding back.
    eng::Input::injectKey(eng::Key::A, true);
    engine.frame();
    // From 0.7, gliding would only come down to 0.4. The snap restarts at zero, and one step the
    // other way gives -0.3.
    EXPECT_NEAR(getAxis("Horizontal"), -0.3f, 1e-5);
    // Both directions held cancel out.
    eng::Input::injectKey(eng::Key::D, true);
    engine.frame();
    EXPECT_FLOAT_EQ(eng::Input::getAxisRaw("Horizontal"), 0.f);
}

TEST_F(InputFixture, VerticalFollowsKeysAndSettingsCanChange) {
    // At 10 per second a single 0.1 s frame covers the full range, so the axis reads -1 at once.
    eng::Input::axisSettings("Vertical").sensitivity = 10.f;
    eng::Input::injectKey(eng::Key::S, true);
    engine.frame();
    EXPECT_FLOAT_EQ(getAxis("Vertical"), -1.f);
    eng::Input::axisSettings("Vertical") = {};
    eng::LogCapture log;
    // An unknown name reads as 0 instead of failing. It is asked twice because the message must be
    // logged once per name, not on every read, or a per-frame query would flood the log.
    EXPECT_FLOAT_EQ(getAxis("Throttle"), 0.f);
    EXPECT_FLOAT_EQ(getAxis("Throttle"), 0.f);
    EXPECT_EQ(log.count("no axis or button named \"Throttle\""), 1);
}

// Three physical sources have to look the same to game code: each one answers both backKeyDown()
// and a press of Escape.
TEST_F(InputFixture, BackKeyFromEscapeAndroidBackAndGamepad) {
    struct Case {
        const char* what;
        std::function<void(bool)> press;
    };
    const Case cases[] = {
        {"escape", [](bool d) { eng::Input::injectKey(eng::Key::Escape, d); }},
        {"android back", [](bool d) { eng::Input::injectKey(eng::Key::AndroidBack, d); }},
        {"gamepad back", [](bool d) {
             SDL_Event e{};
             e.type = d ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
             e.cbutton.button = SDL_CONTROLLER_BUTTON_BACK;
             eng::Input::handleEvent(e);
         }},
    };
    for (const Case& c : cases) {
        c.press(true);
        engine.frame();
        EXPECT_TRUE(eng::Input::backKeyDown()) << c.what;
        EXPECT_TRUE(eng::Input::getKeyDown(eng::Key::Escape)) << c.what;
        engine.frame();
        EXPECT_FALSE(eng::Input::backKeyDown()) << c.what << " is one press, not one per frame";
        // The release gets a frame of its own, so the next source starts from nothing held and its
        // press counts as a new edge.
        c.press(false);
        engine.frame();
    }
}

TEST_F(InputFixture, SdlKeyboardAndGamepadEventsMapToAxesAndButtons) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_LEFT;
    eng::Input::handleEvent(key);
    key.key.repeat = 1;   // auto-repeat is not a new press
    eng::Input::handleEvent(key);
    engine.frame();
    EXPECT_FLOAT_EQ(eng::Input::getAxisRaw("Horizontal"), -1.f);
    // The release is handled before the stick is tried. One frame of Left has brought the smoothed
    // axis to -0.3, and the next frame lets it fall back by 0.3, so the dead-zone check below
    // reads a plain 0.
    key.type = SDL_KEYUP;
    key.key.repeat = 0;
    eng::Input::handleEvent(key);

    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // 3000 of 32767 is about 0.09 of full travel.
    axis.caxis.value = 3000;   // inside the dead zone
    eng::Input::handleEvent(axis);
    engine.frame();
    EXPECT_FLOAT_EQ(getAxis("Horizontal"), 0.f);
    axis.caxis.value = 32767;
    eng::Input::handleEvent(axis);
    engine.frame();
    // A key would have reached only 0.3 after this single frame.
    EXPECT_FLOAT_EQ(getAxis("Horizontal"), 1.f);   // sticks are not smoothed

    axis.caxis.value = 0;   // the stick's dead zone is round: back to the middle before going up
    eng::Input::handleEvent(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32767;   // SDL's y is down: this is full up
    eng::Input::handleEvent(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    axis.caxis.value = 16384;
    eng::Input::handleEvent(axis);
    engine.frame();
    EXPECT_FLOAT_EQ(getAxis("Vertical"), 1.f);
    // 16384 / 32767 is just over 0.5, hence the tolerance. The stick event and the trigger event
    // were handled in the same frame and neither displaces the other.
    EXPECT_NEAR(eng::Input::gamepadAxis(eng::GamepadAxis::TriggerLeft), 0.5f, 1e-3);

    SDL_Event a{};
    a.type = SDL_CONTROLLERBUTTONDOWN;
    a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    eng::Input::handleEvent(a);
    engine.frame();
    EXPECT_TRUE(eng::Input::getButtonDown("Jump"));
    EXPECT_TRUE(eng::Input::getGamepadButton(eng::GamepadButton::A));
}

// Follows one finger through its phases, one step per frame. SDL reports fingers as fractions of
// the screen from the top left; the module turns them into pixels from the bottom left, so the
// screen size must be set before the event is handled.
TEST_F(InputFixture, TouchesReportBeganMovedEndedInPixelsFromTheBottom) {
    engine.systemInfo().screenWidth = 1000;
    engine.systemInfo().screenHeight = 500;
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.2f;
    eng::Input::handleEvent(f);
    engine.frame();
    ASSERT_EQ(eng::Input::touchCount(), 1);
    EXPECT_EQ(eng::Input::getTouch(0).phase, eng::TouchPhase::Began);
    // x is 0.25 * 1000 = 250. y is 0.2 * 500 = 100 from the top, which is 500 - 100 = 400 from the
    // bottom.
    EXPECT_EQ(eng::Input::getTouch(0).position, eng::Vec2(250.f, 400.f));
    engine.frame();
    EXPECT_EQ(eng::Input::getTouch(0).phase, eng::TouchPhase::Stationary);
    // injectTouch takes pixels from the bottom left directly, unlike the SDL event. The id 7 ties
    // this move to the finger that went down above, which is what makes a delta of (10, -10)
    // possible.
    eng::Input::injectTouch(7, eng::TouchPhase::Moved, {260.f, 390.f});
    engine.frame();
    EXPECT_EQ(eng::Input::getTouch(0).phase, eng::TouchPhase::Moved);
    EXPECT_EQ(eng::Input::getTouch(0).deltaPosition, eng::Vec2(10.f, -10.f));
    eng::Input::injectTouch(7, eng::TouchPhase::Ended, {260.f, 390.f});
    engine.frame();
    // An ended touch stays listed for one frame so that callers can see it end; the frame after
    // that drops it.
    EXPECT_EQ(eng::Input::getTouch(0).phase, eng::TouchPhase::Ended);
    engine.frame();
    EXPECT_EQ(eng::Input::touchCount(), 0);

    // A tap within one frame is seen both beginning and ending.
    eng::Input::injectTouch(1, eng::TouchPhase::Began, {5.f, 5.f});
    eng::Input::injectTouch(1, eng::TouchPhase::Ended, {5.f, 5.f});
    // Both phases are queued before this frame, yet they come out over two frames, one phase each.
    // Taking just the latest one would hide the tap's beginning.
    engine.frame();
    EXPECT_EQ(eng::Input::getTouch(0).phase, eng::TouchPhase::Began);
    engine.frame();
    EXPECT_EQ(eng::Input::getTouch(0).phase, eng::TouchPhase::Ended);
    // Lifting a finger that never touched is ignored.
    eng::Input::injectTouch(9, eng::TouchPhase::Ended, {1.f, 1.f});
    // Two frames are enough for the finished tap to leave the list and for a wrongly accepted
    // finger 9 to show up.
    engine.runFrames(2);
    EXPECT_EQ(eng::Input::touchCount(), 0);
}

TEST_F(InputFixture, MouseUsesBottomLeftPixelsAndIgnoresTouchEcho) {
    engine.systemInfo().screenHeight = 480;
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 100;
    m.button.y = 80;
    eng::Input::handleEvent(m);
    engine.frame();
    EXPECT_TRUE(eng::Input::getMouseButtonDown(0));
    // SDL counts y from the top, so 80 becomes 480 - 80 = 400.
    EXPECT_EQ(eng::Input::mousePosition(), eng::Vec2(100.f, 400.f));
    SDL_Event echo{};
    echo.type = SDL_MOUSEMOTION;
    // SDL also sends mouse events made up from touches, marked with this id. Letting them through
    // would make a finger move the mouse as well, so the position must stay where the real click
    // left it.
    echo.motion.which = SDL_TOUCH_MOUSEID;
    echo.motion.x = 700;
    eng::Input::handleEvent(echo);
    engine.frame();
    EXPECT_EQ(eng::Input::mousePosition(), eng::Vec2(100.f, 400.f));
}

// Without a sensor, steering keys tilt a simulated gravity vector, so tilt controls can be used on
// a keyboard. At rest it is (0, 0, -1), a device lying flat, and x is the sine of the tilt angle.
// The first real reading replaces the simulation.
TEST_F(InputFixture, TiltIsSimulatedFromSteeringUntilASensorReads) {
    EXPECT_FALSE(eng::Input::accelerometerIsReal());
    engine.frame();
    EXPECT_NEAR(eng::Input::acceleration().x, 0.f, 1e-6);
    EXPECT_NEAR(eng::Input::acceleration().z, -1.f, 1e-6);
    eng::Input::injectKey(eng::Key::RightArrow, true);
    engine.frame();   // 24 degrees after 0.1 s
    EXPECT_NEAR(eng::Input::acceleration().x, std::sin(24.f * eng::math::DEG2RAD), 1e-4);
    // Six frames at 24 degrees each would be 144, but the tilt stops at 55 degrees, where x is
    // about 0.82. Times 1.4 that is about 1.15, which clears the bound checked below.
    engine.runFrames(5);
    float full = eng::Input::acceleration().x;
    EXPECT_NEAR(full, std::sin(55.f * eng::math::DEG2RAD), 1e-4);
    EXPECT_GT(full * 1.4f, 1.f);   // enough sideways gravity for full steering
    eng::Input::injectKey(eng::Key::RightArrow, false);
    eng::Input::injectAcceleration({-0.2f, 0.1f, -0.97f});
    engine.frame();
    EXPECT_TRUE(eng::Input::accelerometerIsReal());
    // The reading comes back as it was given, with no ramp from the simulated tilt.
    EXPECT_FLOAT_EQ(eng::Input::acceleration().x, -0.2f);
}

// Text from SDL and injected text are joined in arrival order, and the multi-byte letter must
// survive whole. The next frame clears the string, so a reader that misses the frame misses the
// text.
TEST_F(InputFixture, TypedTextLastsOneFrame) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::snprintf(t.text.text, sizeof(t.text.text), "%s", "Ré");
    eng::Input::handleEvent(t);
    eng::Input::injectText("x");
    engine.frame();
    EXPECT_EQ(eng::Input::inputString(), "Réx");
    engine.frame();
    EXPECT_EQ(eng::Input::inputString(), "");
}

} // namespace

namespace {

// Raw SDL stick values (y down positive) straight into the input module.
void stick(float x, float y) {
    // Scaling by 32767 keeps both -1 and 1 inside Sint16. Both axes are sent each time, zeros
    // included, because an axis keeps its last value until a new event and would carry over from
    // the previous case.
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = static_cast<Sint16>(x * 32767.f);
    eng::Input::handleEvent(e);
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = static_cast<Sint16>(y * 32767.f);
    eng::Input::handleEvent(e);
}

// Past the zone, the stick's length is rescaled to start from 0: (length - 0.2) / 0.8, with the
// direction unchanged. For the small diagonal the length is 0.269, giving 0.086 along the diagonal
// and about 0.06 in each part. The last case has a length of 1.13, held to 1, so each part reads
// 0.7071.
TEST_F(InputFixture, StickDeadZoneIsRoundAndKeepsTheDirection) {
    eng::Input::setDeadZones(0.2f, 0.1f);
    struct Case {
        float x, y;        // SDL's raw values
        float h, v;        // what the axes read
    };
    const Case cases[] = {
        {0.1f, 0.1f, 0.f, 0.f},          // inside the circle (0.14 from the centre)
        // A square zone would swallow both parts of this diagonal (each under 0.2); the round
        // one wakes at its length, 0.27, and keeps the 45 degrees.
        {0.19f, -0.19f, 0.059f, 0.059f},
        {0.6f, 0.f, 0.5f, 0.f},          // (0.6 - 0.2) / 0.8
        {0.f, -1.f, 0.f, 1.f},           // full up
        {0.8f, -0.8f, 0.7071f, 0.7071f}, // up-right past full travel: clamped to the circle
    };
    for (const Case& c : cases) {
        stick(c.x, c.y);
        engine.frame();
        EXPECT_NEAR(eng::Input::getAxis("Horizontal"), c.h, 2e-3) << c.x << "," << c.y;
        EXPECT_NEAR(eng::Input::getAxis("Vertical"), c.v, 2e-3) << c.x << "," << c.y;
        // leftStick() must agree with the two axes, up being positive in both.
        const eng::Vec2 s = eng::Input::leftStick();
        EXPECT_NEAR(s.x, c.h, 2e-3);
        EXPECT_NEAR(s.y, c.v, 2e-3);
    }
}

TEST_F(InputFixture, TriggersHaveTheirOwnDeadZoneAndZonesAreClamped) {
    eng::Input::setDeadZones(0.2f, 0.1f);
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // 2000 / 32767 is about 0.06, under the trigger zone of 0.1. The right trigger also feeds
    // Vertical, so a zone that failed here would show up as a slight constant push on that axis.
    e.caxis.value = 2000;   // a resting trigger that never quite returns to 0
    eng::Input::handleEvent(e);
    engine.frame();
    EXPECT_FLOAT_EQ(eng::Input::trigger(eng::GamepadAxis::TriggerRight), 0.f);
    EXPECT_FLOAT_EQ(eng::Input::getAxis("Vertical"), 0.f);
    e.caxis.value = 32767;
    eng::Input::handleEvent(e);
    engine.frame();
    EXPECT_FLOAT_EQ(eng::Input::trigger(eng::GamepadAxis::TriggerRight), 1.f);
    EXPECT_FLOAT_EQ(eng::Input::getAxis("Vertical"), 1.f);
    // A zone of 5 would leave the stick dead; it is held to 0.9.
    eng::Input::setDeadZones(5.f, -1.f);
    EXPECT_FLOAT_EQ(eng::Input::stickDeadZone(), 0.9f);
    // The negative zone is raised to 0.
    EXPECT_FLOAT_EQ(eng::Input::triggerDeadZone(), 0.f);
}

// The first argument maps a physical key to the keys it reads as; the second lists the managed
// keys, which lose their own meaning while bindings are active. A managed key without a binding,
// such as Up here, goes silent, and a key outside the list, such as M, passes through.
TEST_F(InputFixture, BoundKeysReadAsTheKeysTheyStandForOnlyWhileActive) {
    using eng::Key;
    // J accelerates (reads as Up and W); Up is no longer bound, Space stays the brake.
    eng::Input::setKeyBindings({{Key::J, {Key::UpArrow, Key::W}}, {Key::Space, {Key::Space}}},
                               {Key::UpArrow, Key::W, Key::Space, Key::J});
    eng::Input::setKeyBindingsActive(true);
    eng::Input::injectKey(Key::J, true);
    engine.frame();
    EXPECT_TRUE(eng::Input::getKeyDown(Key::UpArrow));
    EXPECT_TRUE(eng::Input::getKey(Key::W));
    EXPECT_FALSE(eng::Input::getKey(Key::J));
    EXPECT_FLOAT_EQ(eng::Input::getAxisRaw("Vertical"), 1.f);
    eng::Input::injectKey(Key::J, false);
    engine.frame();
    EXPECT_TRUE(eng::Input::getKeyUp(Key::UpArrow));
    EXPECT_FALSE(eng::Input::getKey(Key::UpArrow));

    // The old key does nothing; a key no binding manages is untouched.
    eng::Input::injectKey(Key::UpArrow, true);
    eng::Input::injectKey(Key::M, true);
    engine.frame();
    EXPECT_FALSE(eng::Input::getKey(Key::UpArrow));
    EXPECT_FLOAT_EQ(eng::Input::getAxisRaw("Vertical"), 0.f);
    EXPECT_TRUE(eng::Input::getKey(Key::M));

    // Off (the menus), every key is itself again.
    eng::Input::setKeyBindingsActive(false);
    // Up has been held since before the switch. It reads as pressed now without a new event, so
    // turning bindings off changes how held keys are read and does not forget them.
    engine.frame();
    EXPECT_TRUE(eng::Input::getKey(Key::UpArrow));
    // Both keys are let go so that J alone is held for the last check, where it must no longer
    // stand for W.
    eng::Input::injectKey(Key::UpArrow, false);
    eng::Input::injectKey(Key::M, false);
    eng::Input::injectKey(Key::J, true);
    engine.frame();
    EXPECT_TRUE(eng::Input::getKey(Key::J));
    EXPECT_FALSE(eng::Input::getKey(Key::W));
}

} // namespace

namespace {

TEST(ControllerMappings, TheUsersMappingFileIsReadWhenThePadsStart) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on side by side out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("veldrane-pads-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A pad SDL has never heard of, as a user's gamecontrollerdb.txt would describe it.
    const char* guid = "03000000aaaa0000bbbb000000000000";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before openDevices() reads it.
    std::ofstream(dir / "gamecontrollerdb.txt") << "# my pad\n" << guid
        << ",Veldrane Test Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n";
    eng::LogCapture log;
    eng::Log::setLevel(eng::LogLevel::Info);
    // The path has to be set before openDevices(), which is when the file is read. The log level
    // was lowered to Info first because the message checked below would otherwise not be captured.
    eng::Input::setControllerMappingFile((dir / "gamecontrollerdb.txt").string());
    eng::Input::openDevices();
    // SDL looks a mapping up by GUID, so no pad needs to be plugged in. The string belongs to the
    // caller and goes back through SDL_free.
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Veldrane Test Pad"), std::string::npos);
    SDL_free(mapping);
    EXPECT_TRUE(log.contains("gamepad mappings read from"));
    eng::Input::closeDevices();

    // A missing file is no error.
    log.clear();
    eng::Input::setControllerMappingFile((dir / "none.txt").string());
    eng::Input::openDevices();
    eng::Input::closeDevices();
    // Only warnings are ruled out; a message at a lower level would still pass.
    EXPECT_FALSE(log.contains(eng::LogLevel::Warning, "gamepad mappings"));
    eng::Input::setControllerMappingFile("");
    eng::Log::setLevel(eng::LogLevel::Warning);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    fs::remove_all(dir);
}

} // namespace
