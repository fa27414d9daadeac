// Settings: each switch is stored at once and takes effect at once; the exit and rating dialogs.
#include "MenuTestFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/platform/ScriptedHost.h"
#include "engine/ui/UILabel.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIExit.h"
#include "game/frontend/UIHomePage.h"
#include "game/frontend/UIRate.h"
#include "game/frontend/UISetting.h"
#include "game/frontend/MenuPanels.h"
#include "game/race/AudioController.h"

// Drives the settings, exit and rating dialogs through their real buttons and keys and compares
// three places: the widgets, the GameData values and the calls recorded by a scripted host. Tests
// start from a named player so that no dialog or lesson holds the home page. A host, where one is
// needed, is bound after the menu has started, so its record begins with the dialog under test.
class SettingsTest : public MenuFixture {
protected:
    // Returns null if the panel did not open, so callers assert on the result before using it.
    UISetting* open() {
        MainMenuGameControl::showSetting();
        engine->runFrames(1);
        return UISetting::instance;
    }
    // A missing controller or source reads as silence, so a test that expects silence must first
    // have seen this return true.
    static bool menuMusicPlaying() {
        auto* a = AudioController::instance;
        auto* s = a ? a->audioSources[static_cast<size_t>(AudioType::Menu)] : nullptr;
        return s && s->isPlaying();
    }
};

TEST_F(SettingsTest, SwitchesAreStoredAtOnceAndSurviveARestart) {
    startNamedPlayer();
    UISetting* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->soundSwitchLabel->text(), "on");
    click("UISetting", "btSoundSwitch");
    click("UISetting", "btNotificationSwitch");
    EXPECT_FALSE(GameData::isSoundOn);
    EXPECT_EQ(s->soundSwitchLabel->text(), "off");
    EXPECT_TRUE(s->noSoundIcon->activeSelf());
    EXPECT_FALSE(s->notificationSelectedIcon->activeSelf());
    // The switch that was not touched must keep its value.
    EXPECT_TRUE(GameData::isMusicOn);

    input.reset();

    input.reset();
    // The input system was built on the engine and so goes before it. The store stays open across
    // this restart, which is how the choices survive.
    engine.reset();
    freshProcess();
    startMenu();
    // freshProcess does not reset GameData's own flags, so the plain fields could still hold
    // values from before the restart; the read functions are asked instead.
    EXPECT_FALSE(GameData::readIsSoundOn());
    EXPECT_FALSE(GameData::readIsNotificationOn());
    EXPECT_TRUE(GameData::readIsMusicOn());
    s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->soundSwitchLabel->text(), "off");
    // A single frame after opening, the knob is already exactly at its end position: a reopened
    // panel places it there without a slide.
    EXPECT_EQ(s->soundSwitchBack->transform().localPosition().x, s->offLocalPos.x);
    EXPECT_EQ(s->musicSwitchBack->transform().localPosition().x, s->onLocalPos.x);
}

TEST_F(SettingsTest, KnobSlidesAndStopsExactlyOnItsTarget) {
    startNamedPlayer();
    UISetting* s = open();
    ASSERT_NE(s, nullptr);
    click("UISetting", "btMusicSwitch");
    const float start = s->onLocalPos.x;
    // With the frame that click runs, the knob has moved for three frames, or 0.05 s, and must be
    // strictly between its two ends.
    engine->runFrames(2);
    const float x = s->musicSwitchBack->transform().localPosition().x;
    EXPECT_LT(x, start) << "moving towards off";
    EXPECT_GT(x, s->offLocalPos.x) << "not there yet";
    // Two seconds, ample for the slide to finish. The exact comparison below then demands that the
    // knob lands on the target and not merely near it.
    engine->runFrames(120);
    EXPECT_FALSE(s->playMusicAnim);
    EXPECT_EQ(s->musicSwitchBack->transform().localPosition().x, s->offLocalPos.x);
}

TEST_F(SettingsTest, MusicSwitchStopsAndRestartsTheMenuMusic) {
    startNamedPlayer();
    // Music must be heard first, or the silence after the switch would prove nothing.
    ASSERT_TRUE(menuMusicPlaying());
    ASSERT_NE(open(), nullptr);
    click("UISetting", "btMusicSwitch");
    EXPECT_FALSE(menuMusicPlaying());
    click("UISetting", "btMusicSwitch");
    EXPECT_TRUE(menuMusicPlaying());
}

TEST_F(SettingsTest, NotificationsOffCancelsBothAtOnceOnSchedulesNothing) {
    startNamedPlayer();
    auto host = std::make_shared<eng::ScriptedHost>();
    Platform::currentActivity = host;
    ASSERT_NE(open(), nullptr);
    click("UISetting", "btNotificationSwitch");
    // The calls are compared in the order they were made, so swapping the two cancels would fail
    // the test.
    const auto cancels = host->callsTo("internalCancelNotification");
    ASSERT_EQ(cancels.size(), 2u);
    // The daily reminder and the come-back one.
    EXPECT_EQ(cancels[0].args, (eng::HostArgs{std::int32_t{1}}));
    EXPECT_EQ(cancels[1].args, (eng::HostArgs{std::int32_t{2}}));
    // Drops the two cancels, so the zero counts below cover switching on alone.
    host->clearCalls();
    click("UISetting", "btNotificationSwitch");
    EXPECT_EQ(host->count("internalSetNotification"), 0);
    EXPECT_EQ(host->count("internalCancelNotification"), 0);
    EXPECT_TRUE(GameData::readIsNotificationOn());
}

TEST_F(SettingsTest, CloseGivesTheHomePageItsButtonsBack) {
    startNamedPlayer();
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(UIHomePage::instance, nullptr);
    // While the settings are open the page beneath must not take presses.
    EXPECT_FALSE(UIHomePage::instance->btCareer->isEnabled());
    click("UISetting", "btClose");
    engine->runFrames(1);
    EXPECT_EQ(UISetting::instance, nullptr);
    EXPECT_TRUE(UIHomePage::instance->btCareer->isEnabled());
}

TEST_F(SettingsTest, ExitDialogLayoutFollowsTheHostsAdAndQuitEndsTheProgram) {
    startNamedPlayer();
    // Without a host there is never an ad: the groups sit in the layout without it.
    pressKey(eng::Key::Escape);
    UIExit* e = UIExit::instance;
    ASSERT_NE(e, nullptr);
    // The dialog has two sets of anchor objects, and the layout in use shows in which of them the
    // title and bottom groups hang.
    EXPECT_EQ(e->title->parent(), e->pos1Title);
    EXPECT_EQ(e->bottom->parent(), e->pos1Bottom);
    pressKey(eng::Key::Escape);
    EXPECT_EQ(UIExit::instance, nullptr);

    auto host = std::make_shared<eng::ScriptedHost>();
    host->answer("internalIsFulScreenSmallReady", eng::HostValue{true});
    // Bound while the dialog is closed, so the next opening is the first that can ask this host
    // about an ad.
    Platform::currentActivity = host;
    pressKey(eng::Key::Escape);
    e = UIExit::instance;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->title->parent(), e->pos2Title);
    EXPECT_EQ(e->bottom->parent(), e->pos2Bottom);
    EXPECT_EQ(host->count("internalShowFullScreenExitSmall"), 1);
    // The host closes its ad: the dialog goes back to the plain layout.
    host->sendMessage("Platform", "onFullScreenSmallClosed");
    engine->runFrames(2);
    EXPECT_EQ(e->bottom->parent(), e->pos1Bottom);

    EXPECT_FALSE(engine->quitRequested());
    click("UIExit", "btYes");
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(SettingsTest, RatingDialogCountsAsShownWhenItOpens) {
    startNamedPlayer();
    registerExtraPanels();
    registerExtraPanels();  // the race scene registers the group too
    ASSERT_FALSE(GameData::hasRate);
    auto host = std::make_shared<eng::ScriptedHost>();
    Platform::currentActivity = host;
    for (const char* answer : {"btNo", "btYes"}) {
        SCOPED_TRACE(answer);
        // Opening the dialog sets the flag, so it is cleared again for the second answer.
        GameData::setHasRate(false);
        ASSERT_NE(eng::Resources::instantiate("UI/UIRate", nullptr), nullptr);
        engine->runFrames(1);
        ASSERT_NE(UIRate::instance, nullptr);
        // Checked before an answer is pressed: opening alone stores the flag.
        EXPECT_TRUE(GameData::readHasRate());
        click("UIRate", answer);
        engine->runFrames(1);
        EXPECT_EQ(UIRate::instance, nullptr);
    }
    // The same host serves both rounds, so the total of one means that "btYes" opened the market
    // and "btNo" did not.
    EXPECT_EQ(host->count("internalDirectToMarket"), 1);
}
