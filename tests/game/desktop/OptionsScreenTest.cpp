// The options screen from the settings dialog: every change reaches the options at once and the
// file behind them, a key already in use is refused, and the back key means what the player is
// doing (giving up a rebind, then closing the screen).
#include "../frontend/MenuTestFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopOptions.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UINames.h"
#include "engine/ui/UINavigation.h"
#include "engine/ui/UIProgressBar.h"
#include "game/frontend/UIOptions.h"
#include "game/frontend/UISetting.h"

#include <fstream>
#include <sstream>

namespace {

using eng::DesktopOptions;
using eng::Key;
using eng::RaceAction;

class OptionsScreenTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        DesktopOptions::current() = DesktopOptions{};
        DesktopOptions::file() = dir / "config" / "veldrane" / "options.txt";
        startNamedPlayer();
        MainMenuGameControl::showSetting();
        engine->runFrames(1);
        click("UISetting", "btOptions");
    }
    void TearDown() override {
        // The screen goes with the scene and may write what it holds: into the test's folder.
        MenuFixture::TearDown();
        DesktopOptions::current() = DesktopOptions{};
        DesktopOptions::file() = DesktopOptions::defaultFile();
    }
    std::string fileText() const {
        std::ifstream in(DesktopOptions::file());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string caption(eng::UIButton* b) const {
        eng::Object* l = b->object().find("label");
        return l ? l->getComponent<eng::UILabel>()->text() : "";
    }
};

TEST_F(OptionsScreenTest, OpensOverTheSettingsWithItsDeclaredFields) {
    ASSERT_NE(UIOptions::instance, nullptr);
    EXPECT_EQ(UIOptions::instance->object().name(), "UIOptions");
    EXPECT_NE(UISetting::instance, nullptr);
    // Every declared field is an object of the screen, so scripts can click it.
    eng::Object* p = panel("UIOptions");
    ASSERT_NE(p, nullptr);
    for (const char* f : {"btClose", "masterVolume", "musicVolume", "effectsVolume", "btFullscreen", "btWindowSize", "btQuality",
                          "btCameraShake", "stickDeadZone", "triggerDeadZone", "btResetKeys", "message", "btKey[0]", "btKey[8]"})
        EXPECT_NE(findIn(p, f), nullptr) << f;
    EXPECT_EQ(caption(UIOptions::instance->btKey[static_cast<size_t>(RaceAction::Brake)]), "Space");
    // Keyboard and pad focus reach every control of the screen and nothing under it.
    const auto focusable = eng::UINavigation::focusable(*engine);
    EXPECT_EQ(focusable.size(), 5u + 4u + eng::RACE_ACTION_COUNT + 2u);   // sliders, switches, keys, reset and close
    for (eng::UIWidget* w : focusable) {
        bool inOptions = false;
        for (eng::Transform* t = &w->transform(); t; t = t->parent()) inOptions |= &t->object() == p;
        EXPECT_TRUE(inOptions) << w->object().name();
    }
    EXPECT_EQ(caption(UIOptions::instance->btQuality), "Auto");
}

TEST_F(OptionsScreenTest, RebindRefusesAKeyInUseAndSavesTheNewOne) {
    UIOptions* o = UIOptions::instance;
    ASSERT_NE(o, nullptr);
    click("UIOptions", "btKey[4]");   // brake
    ASSERT_TRUE(o->isWaitingForKey());
    EXPECT_EQ(caption(o->btKey[4]), "press a key");

    pressKey(Key::C);   // the rear view's key
    EXPECT_TRUE(o->isWaitingForKey());
    EXPECT_EQ(o->message->text(), "C is already Rear view; pick another key");
    EXPECT_EQ(DesktopOptions::current().keysOf(RaceAction::Brake), std::vector<Key>{Key::Space});
    EXPECT_EQ(DesktopOptions::current().keysOf(RaceAction::RearView), std::vector<Key>{Key::C});

    pressKey(Key::J);
    EXPECT_FALSE(o->isWaitingForKey());
    EXPECT_EQ(DesktopOptions::current().keysOf(RaceAction::Brake), std::vector<Key>{Key::J});
    EXPECT_EQ(caption(o->btKey[4]), "J");
    EXPECT_NE(fileText().find("key.brake = J\n"), std::string::npos) << fileText();

    click("UIOptions", "btResetKeys");
    EXPECT_EQ(DesktopOptions::current().keys, DesktopOptions{}.keys);
    EXPECT_NE(fileText().find("key.brake = Space\n"), std::string::npos);
}

TEST_F(OptionsScreenTest, BackKeyGivesUpARebindFirstThenClosesTheScreenOnly) {
    UIOptions* o = UIOptions::instance;
    ASSERT_NE(o, nullptr);
    click("UIOptions", "btKey[5]");   // rear view
    pressKey(Key::Escape);
    EXPECT_NE(UIOptions::instance, nullptr);
    EXPECT_FALSE(o->isWaitingForKey());
    EXPECT_EQ(DesktopOptions::current().keysOf(RaceAction::RearView), std::vector<Key>{Key::C});

    // The pause action may take Escape itself.
    click("UIOptions", "btKey[8]");
    pressKey(Key::Escape);
    EXPECT_NE(UIOptions::instance, nullptr);
    EXPECT_EQ(DesktopOptions::current().keysOf(RaceAction::Pause), std::vector<Key>{Key::Escape});

    pressKey(Key::Escape);
    engine->runFrames(1);
    EXPECT_EQ(UIOptions::instance, nullptr);
    EXPECT_NE(UISetting::instance, nullptr);
}

TEST_F(OptionsScreenTest, SwitchesAndSlidersChangeTheOptionsAndTheFile) {
    UIOptions* o = UIOptions::instance;
    ASSERT_NE(o, nullptr);
    const bool measured = GlobalData::isGoodDevice;
    click("UIOptions", "btQuality");
    EXPECT_EQ(DesktopOptions::current().quality, eng::Quality::Low);
    EXPECT_FALSE(GlobalData::isGoodDevice);
    click("UIOptions", "btQuality");
    EXPECT_TRUE(GlobalData::isGoodDevice);
    click("UIOptions", "btQuality");
    EXPECT_EQ(DesktopOptions::current().quality, eng::Quality::Auto);
    EXPECT_EQ(GlobalData::isGoodDevice, measured);

    click("UIOptions", "btCameraShake");
    EXPECT_FALSE(DesktopOptions::current().cameraShake);
    EXPECT_NE(fileText().find("camera_shake = off\n"), std::string::npos);
    click("UIOptions", "btWindowSize");
    EXPECT_EQ(DesktopOptions::current().windowWidth, 1600);
    EXPECT_EQ(caption(o->btWindowSize), "1600 x 900");

    // A slider (held with the mouse or stepped with the keys) is written once it is let go.
    o->musicVolume->setValue(0.25f);
    o->stickDeadZone->setValue(0.5f);
    EXPECT_EQ(DesktopOptions::current().musicVolume, 25);
    EXPECT_FLOAT_EQ(DesktopOptions::current().stickDeadZone, 0.45f);
    EXPECT_FLOAT_EQ(eng::Input::stickDeadZone(), 0.45f);
    EXPECT_EQ(o->musicVolumeValue->text(), "25%");
    engine->runFrames(1);
    EXPECT_NE(fileText().find("music_volume = 25\n"), std::string::npos);
    EXPECT_NE(fileText().find("stick_dead_zone = 0.45\n"), std::string::npos);
    // The other sliders kept their values while these moved.
    EXPECT_EQ(DesktopOptions::current().masterVolume, 100);
    EXPECT_FLOAT_EQ(DesktopOptions::current().triggerDeadZone, DesktopOptions{}.triggerDeadZone);
}

TEST_F(OptionsScreenTest, MusicVolumeReachesTheSoundOfTheMusicOnly) {
    eng::AudioSystem audio(*engine, eng::AudioSystem::Mode::Silent);
    UIOptions::instance->musicVolume->setValue(0.4f);
    UIOptions::instance->effectsVolume->setValue(0.7f);
    EXPECT_FLOAT_EQ(audio.groupVolume(eng::AudioGroup::Music), 0.4f);
    EXPECT_FLOAT_EQ(audio.groupVolume(eng::AudioGroup::Effects), 0.7f);
    UIOptions::instance->masterVolume->setValue(0.5f);
    EXPECT_FLOAT_EQ(audio.masterVolume, 0.5f);
}

} // namespace
