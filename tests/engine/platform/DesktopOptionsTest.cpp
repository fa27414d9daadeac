// The options file: what a person writes is read back, what is bad falls back with a log line and
// leaves the rest, and a key never does two things.
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/DesktopOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using eng::DesktopOptions;
using eng::Key;
using eng::RaceAction;

TEST(DesktopOptions, WrittenFileReadsBackTheSame) {
    DesktopOptions o;
    o.masterVolume = 35;
    o.musicVolume = 0;
    o.effectsVolume = 100;
    o.fullscreen = true;
    o.windowWidth = 1920;
    o.windowHeight = 1080;
    o.quality = eng::Quality::Low;
    o.cameraShake = false;
    o.stickDeadZone = 0.25f;
    o.triggerDeadZone = 0.f;
    ASSERT_TRUE(o.bindKey(RaceAction::Accelerate, Key::I));
    o.keysOf(RaceAction::Brake) = {Key::LeftShift, Key::B};

    eng::LogCapture log;
    const DesktopOptions back = DesktopOptions::parse(o.serialize());
    EXPECT_TRUE(log.lines().empty()) << o.serialize();
    EXPECT_EQ(back.masterVolume, 35);
    EXPECT_EQ(back.musicVolume, 0);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.windowWidth, 1920);
    EXPECT_EQ(back.windowHeight, 1080);
    EXPECT_EQ(back.quality, eng::Quality::Low);
    EXPECT_FALSE(back.cameraShake);
    EXPECT_FLOAT_EQ(back.stickDeadZone, 0.25f);
    EXPECT_FLOAT_EQ(back.triggerDeadZone, 0.f);
    EXPECT_EQ(back.keys, o.keys);
    // The file reads as a person would write it.
    EXPECT_NE(o.serialize().find("key.accelerate = I\n"), std::string::npos);
    EXPECT_NE(o.serialize().find("key.brake = Left Shift, B\n"), std::string::npos);
}

TEST(DesktopOptions, BadLinesFallBackWithALogLineAndTheRestIsKept) {
    struct Case {
        const char* line;
        const char* logged;
    };
    const Case cases[] = {
        {"sparkles = on", "unknown option \"sparkles\""},
        {"master_volume = loud", "master_volume = \"loud\" is not a percentage"},
        {"music_volume = 101", "music_volume = \"101\" is not a percentage"},
        {"effects_volume = -1", "effects_volume = \"-1\" is not a percentage"},
        {"fullscreen = maybe", "fullscreen = \"maybe\" is not on or off"},
        {"window_size = 100x100", "window_size = \"100x100\" is not WIDTHxHEIGHT"},
        {"window_size = wide", "window_size = \"wide\" is not WIDTHxHEIGHT"},
        {"quality = ultra", "quality = \"ultra\" is not auto, low or high"},
        {"stick_dead_zone = 5", "stick_dead_zone = \"5\" is not a dead zone"},
        {"trigger_dead_zone = nan", "trigger_dead_zone = \"nan\" is not a dead zone"},
        {"key.accelerate = Hyperdrive", "names a key \"Hyperdrive\" there is not"},
        {"key.accelerate = I, J, K", "has more than two keys"},
        {"key.teleport = T", "there is no race action \"teleport\""},
        {"just some words", "is not a \"name = value\" line"},
    };
    const DesktopOptions defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        eng::LogCapture log;
        // The good lines around the bad one are kept.
        const std::string text = std::string("master_volume = 40\n") + c.line + "\ncamera_shake = off\n";
        const DesktopOptions o = DesktopOptions::parse(text, "options.txt");
        EXPECT_TRUE(log.contains(eng::LogLevel::Warning, c.logged)) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_TRUE(log.contains("options.txt:2"));
        EXPECT_FALSE(o.cameraShake);
        EXPECT_EQ(o.masterVolume, 40);   // a bad later line does not undo a good earlier one
        EXPECT_EQ(o.musicVolume, defaults.musicVolume);
        EXPECT_EQ(o.effectsVolume, defaults.effectsVolume);
        EXPECT_EQ(o.fullscreen, defaults.fullscreen);
        EXPECT_EQ(o.windowWidth, defaults.windowWidth);
        EXPECT_EQ(o.quality, defaults.quality);
        EXPECT_FLOAT_EQ(o.stickDeadZone, defaults.stickDeadZone);
        EXPECT_FLOAT_EQ(o.triggerDeadZone, defaults.triggerDeadZone);
        EXPECT_EQ(o.keys, defaults.keys);
    }
}

TEST(DesktopOptions, AConflictingBindingIsRefusedAndTheActionKeepsWhatIsFree) {
    eng::LogCapture log;
    // Space is the brake's only key; taking it for the rear view is refused, the rear view keeps C.
    DesktopOptions o = DesktopOptions::parse("key.rear_view = Space\nkey.restart = F5\n");
    EXPECT_TRUE(log.contains("key.rear_view = Space is refused: Space is the only key of brake"));
    EXPECT_EQ(o.keysOf(RaceAction::RearView), std::vector<Key>{Key::C});
    EXPECT_EQ(o.keysOf(RaceAction::Restart), std::vector<Key>{Key::F5});
    EXPECT_EQ(o.keysOf(RaceAction::Brake), std::vector<Key>{Key::Space});

    // A key the file gives to one action leaves the action it belonged to by default: W
    // accelerates by default, here it brakes and accelerate keeps only Up.
    log.clear();
    o = DesktopOptions::parse("key.brake = W\n");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(o.keysOf(RaceAction::Brake), std::vector<Key>{Key::W});
    EXPECT_EQ(o.keysOf(RaceAction::Accelerate), std::vector<Key>{Key::UpArrow});

    // Two lines giving one key to two actions: the first in the file keeps it.
    o = DesktopOptions::parse("key.restart = F5\nkey.leave = F5\n");
    EXPECT_EQ(o.keysOf(RaceAction::Restart), std::vector<Key>{Key::F5});
    EXPECT_EQ(o.keysOf(RaceAction::Leave), std::vector<Key>{Key::Q});

    // The screen's rebind refuses the same way and names the owner.
    DesktopOptions d;
    RaceAction owner = RaceAction::Pause;
    EXPECT_FALSE(d.bindKey(RaceAction::Restart, Key::C, &owner));
    EXPECT_EQ(owner, RaceAction::RearView);
    EXPECT_EQ(d.keysOf(RaceAction::Restart), std::vector<Key>{Key::R});
    EXPECT_TRUE(d.bindKey(RaceAction::Accelerate, Key::W));   // its own key is no conflict
    EXPECT_EQ(d.keysOf(RaceAction::Accelerate), std::vector<Key>{Key::W});
}

TEST(DesktopOptions, QualityOverridesTheMeasuredDeviceClassOnlyWhenSet) {
    DesktopOptions o;
    for (bool measured : {false, true}) {
        o.quality = eng::Quality::Auto;
        EXPECT_EQ(o.goodDevice(measured), measured);
        o.quality = eng::Quality::Low;
        EXPECT_FALSE(o.goodDevice(measured));
        o.quality = eng::Quality::High;
        EXPECT_TRUE(o.goodDevice(measured));
    }
}

TEST(DesktopOptions, SavedFileLoadsBackAndAMissingOneGivesDefaultsQuietly) {
    const auto dir = std::filesystem::temp_directory_path() / ("veldrane-options-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = dir / "veldrane" / "options.txt";
    eng::LogCapture log;
    DesktopOptions missing = DesktopOptions::load(file);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(missing.masterVolume, DesktopOptions{}.masterVolume);

    DesktopOptions o;
    o.effectsVolume = 12;
    ASSERT_TRUE(o.save(file));   // makes the folder
    EXPECT_FALSE(std::filesystem::exists(dir / "veldrane" / "options.txt.tmp"));
    EXPECT_EQ(DesktopOptions::load(file).effectsVolume, 12);

    // A folder where the file should be: the save says so and nothing is lost.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);
    EXPECT_FALSE(o.save(file));
    EXPECT_TRUE(log.contains("Options: cannot"));
    std::filesystem::remove_all(dir);
}

TEST(DesktopOptions, KeyNamesRoundTripAndUnknownNamesAreNone) {
    for (Key k : {Key::UpArrow, Key::Space, Key::Escape, Key::W, Key::F12, Key::LeftShift, Key::Alpha1})
        EXPECT_EQ(eng::keyFromName(eng::keyName(k)), k) << eng::keyName(k);
    EXPECT_EQ(eng::keyFromName("up"), Key::UpArrow);   // names are not case sensitive
    EXPECT_EQ(eng::keyFromName("Hyperdrive"), Key::None);
    EXPECT_EQ(eng::keyFromName(""), Key::None);
}

TEST(DesktopOptions, DefaultFileFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg-test", 1);
    EXPECT_EQ(DesktopOptions::defaultFile(), std::filesystem::path("/tmp/cfg-test/veldrane/options.txt"));
    ::setenv("XDG_CONFIG_HOME", "", 1);
    ::setenv("HOME", "/home/rider", 1);
    EXPECT_EQ(DesktopOptions::defaultFile(), std::filesystem::path("/home/rider/.config/veldrane/options.txt"));
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

} // namespace

namespace {

TEST(DesktopOptions, AppliedBindingsMakeTheChosenKeyRideAndFreeTheOldOne) {
    eng::Input::reset();
    DesktopOptions o;
    ASSERT_TRUE(o.bindKey(RaceAction::Accelerate, Key::J));
    ASSERT_TRUE(o.bindKey(RaceAction::RearView, Key::UpArrow));   // Up is free once J accelerates
    o.stickDeadZone = 0.3f;
    o.apply();
    EXPECT_FLOAT_EQ(eng::Input::stickDeadZone(), 0.3f);
    eng::Input::setKeyBindingsActive(true);
    eng::Input::injectKey(Key::J, true);
    eng::Input::beginFrame(0.1f);
    // The game reads the usual keys: J is Up and W.
    EXPECT_TRUE(eng::Input::getKey(Key::UpArrow));
    EXPECT_TRUE(eng::Input::getKey(Key::W));
    EXPECT_FALSE(eng::Input::getKey(Key::C));
    eng::Input::injectKey(Key::J, false);
    eng::Input::injectKey(Key::UpArrow, true);
    eng::Input::beginFrame(0.1f);
    EXPECT_TRUE(eng::Input::getKey(Key::C));          // Up now holds the rear view
    EXPECT_FALSE(eng::Input::getKey(Key::UpArrow));   // and no longer accelerates
    eng::Input::reset();
}

} // namespace
