// The home page, player creation and the quick race's track choice.
#include "MenuTestFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/UIInput.h"
#include "game/frontend/Loading.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UICreatePlayer.h"
#include "game/frontend/UIHomePage.h"
#include "game/frontend/UIQuickStart.h"

#include <string>

using HomePage = MenuFixture;

// The name rules are checked on nameFrom alone, with no menu running. Blanks decide whether a name
// counts as empty but are not trimmed, so "Max " keeps the space that stood before its emoji,
// while three spaces give "Player".
TEST(HomePageNames, WhatIsTypedBecomesASaneName) {
    struct Case {
        std::string typed, stored;
    };
    const std::string longName(200, 'x');
    const Case cases[] = {
        {"", "Player"},
        {"   ", "Player"},
        {"\t \xC2\xA0", "Player"},                        // tabs and a no-break space are blanks too
        {"  Ann  ", "  Ann  "},                           // blanks around a name are kept as typed
        {"Rider One", "Rider One"},
        {longName, std::string(16, 'x')},                 // cut to the field's length
        {"Ju\x01li\x1b" "a\x7f", "Julia"},                // control characters removed
        {"\n\r\t", "Player"},                             // nothing but control characters
        {"Max \xF0\x9F\x8F\x8D\xEF\xB8\x8F", "Max "},     // an emoji with its selector removed
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "Player"},   // nothing but emoji
        {"Jos\xC3\xA9", "Jos\xC3\xA9"},                   // accented letters stay
        {"Bad\xFF\xC3", "Bad"},                           // broken UTF-8 bytes dropped
    };
    // The typed text goes into the failure message because several rows share the stored value
    // "Player" and could not be told apart by it.
    for (const Case& c : cases) EXPECT_EQ(UICreatePlayer::nameFrom(c.typed), c.stored) << "typed: " << c.typed;
}

TEST_F(HomePage, ANewPlayersNameIsStoredAndTheHomePageComesAlive) {
    startMenu();
    ASSERT_NE(UICreatePlayer::instance, nullptr);
    // Typed into the field: what it keeps is what is stored (a long paste cut, emoji left out).
    UICreatePlayer::instance->inputField->setValue("  Nadia \xF0\x9F\x8F\x8D" + std::string(200, 'z'));
    // Eight characters come from "  Nadia " and eight z fill the rest of the 16. The emoji has to
    // go before the cut: if it were counted first, fewer than eight z would fit.
    EXPECT_EQ(UICreatePlayer::instance->inputField->value(), "  Nadia zzzzzzzz");
    UICreatePlayer::instance->inputField->setValue("  Nadia\x07  ");
    click("UICreatePlayer", "btCreate");
    EXPECT_EQ(UICreatePlayer::instance, nullptr);
    EXPECT_EQ(GameData::playerName, "  Nadia  ");
    EXPECT_TRUE(GameData::hasCreateName);
    ASSERT_NE(UIHomePage::instance, nullptr);
    EXPECT_TRUE(UIHomePage::instance->btCareer->isEnabled());
    EXPECT_EQ(UIHomePage::instance->mainAdPause, 0);

    // The shared store is flushed and the same file opened through a second store, so the values
    // read below come from disk and not from the shared store's memory.
    eng::KeyValueStore::shared().flush();
    eng::KeyValueStore file;
    ASSERT_TRUE(file.open(dir / "progress.db"));
    EXPECT_EQ(file.getString(GameData::PLAYER_NAME), "  Nadia  ");
    EXPECT_EQ(file.getInt(GameData::HAS_CREATE_NAME), 1);
}

// A blank name still counts as a name that was created. The second start proves it: the menu goes
// straight to the home page with "Player" as the name, where an unnamed player would meet the
// dialog again.
TEST_F(HomePage, ABlankNameBecomesPlayerAndTheDialogDoesNotComeBack) {
    startMenu();
    ASSERT_NE(UICreatePlayer::instance, nullptr);
    UICreatePlayer::instance->inputField->setValue("    ");
    click("UICreatePlayer", "btCreate");
    EXPECT_EQ(GameData::playerName, "Player");
    input.reset();
    engine.reset();
    freshProcess();
    startMenu();
    EXPECT_NE(UIHomePage::instance, nullptr);
    EXPECT_EQ(UICreatePlayer::instance, nullptr);
    EXPECT_EQ(GameData::playerName, "Player");
}

TEST_F(HomePage, TheQuickRaceIsLockedUntilBikeOneIsOwned) {
    startNamedPlayer();
    // The lock hangs on bike 1, so the test means something only if the player starts without it.
    ASSERT_FALSE(GameData::isMotoBuy[1]);
    UIHomePage* home = UIHomePage::instance;
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->btQuickGame->isEnabled());
    EXPECT_TRUE(home->lockIcon->activeInHierarchy());
    EXPECT_TRUE(home->unlockQuickGameHint->activeInHierarchy());
    // A dialog's close re-enables the page, but not the locked race.
    MainMenuGameControl::showSetting();
    MainMenuGameControl::hideSetting();
    EXPECT_TRUE(home->btCareer->isEnabled());
    EXPECT_FALSE(home->btQuickGame->isEnabled());

    // Bought in the garage; back on the home page the lock is gone.
    MainMenuGameControl::setState(GameState::CareerUI);
    MainMenuGameControl::setState(GameState::SelectMoto);
    // The bike is bought while the home page is closed, so the page has to work out the lock
    // afresh when it opens, not just at the first start.
    GameData::setIsMotoBuy(1, true);
    MainMenuGameControl::setState(GameState::HomePage);
    engine->runFrames(1);
    // Leaving the home page state closed the old page, so the pointer taken earlier must not be
    // used again; the new page is fetched here.
    home = UIHomePage::instance;
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->btQuickGame->isEnabled());
    EXPECT_FALSE(home->lockIcon->activeInHierarchy());
    EXPECT_FALSE(home->unlockQuickGameHint->activeInHierarchy());
    click("UIHomePage", "btQuickGame");
    EXPECT_EQ(state(), GameState::QuickStart);
    EXPECT_EQ(GlobalData::currentRaceType, static_cast<int>(RaceType::QuickRace));
}

TEST_F(HomePage, DialogsOpenedAndClosedInTurnLeaveTheMainAdUnpaused) {
    startNamedPlayer();
    UIHomePage* home = UIHomePage::instance;
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->mainAdActive);
    MainMenuGameControl::showSetting();
    // mainAdPause goes up when a dialog opens and down when it closes, so it must be back at 0
    // once the dialogs are gone. One close too few would leave the ad paused, and showing an open
    // dialog again must not add a second pause.
    EXPECT_EQ(home->mainAdPause, 1);
    EXPECT_FALSE(home->btDailyBonus->isEnabled());
    MainMenuGameControl::hideSetting();
    EXPECT_EQ(home->mainAdPause, 0);
    UIControlInMainMenu::instance->showExit();
    UIControlInMainMenu::instance->showExit();  // shown again, not paused twice
    EXPECT_EQ(home->mainAdPause, 1);
    UIControlInMainMenu::instance->hideExit();
    EXPECT_EQ(home->mainAdPause, 0);
    EXPECT_TRUE(home->btSetting->isEnabled());
    // Closing what is not open pauses and resumes nothing.
    MainMenuGameControl::hideDailyBonus();
    EXPECT_EQ(home->mainAdPause, 0);
}

TEST_F(HomePage, TheDailyBonusWithoutAHostShowsTheConnectionHintForThreeSeconds) {
    startNamedPlayer();
    ASSERT_FALSE(Platform::canShowDailyBonus());
    click("UIHomePage", "btDailyBonus");
    // The pointer is kept to compare identity later: a second click has to reuse this object, not
    // put another hint on top of it.
    eng::Object* hint = UIHomePage::instance->uiHintConnection;
    ASSERT_NE(hint, nullptr);
    engine->runFrames(60);
    click("UIHomePage", "btDailyBonus");
    EXPECT_EQ(UIHomePage::instance->uiHintConnection, hint);  // the same hint, slid in again
    // At 60 frames a second the hint lasts 180 frames. By now some 230 have passed since the first
    // click but 170 since the second, so a hint still here shows that the second click started the
    // time again. The 15 frames that follow take it past 180.
    engine->runFrames(170);
    EXPECT_EQ(UIHomePage::instance->uiHintConnection, hint);
    engine->runFrames(15);
    // The page's own pointer has to be cleared along with the panel, or the next click would reach
    // for a destroyed hint.
    EXPECT_EQ(UIHomePage::instance->uiHintConnection, nullptr);
    EXPECT_EQ(panel("uiHintConnection"), nullptr);
}

TEST_F(HomePage, AQuickRaceIsOneLapOfALapRaceOnTheChosenTrack) {
    startNamedPlayer();
    GameData::setIsMotoBuy(1, true);
    // Three laps and knock-out stand for what an earlier race may have left behind. They differ
    // from what a quick race needs, so the checks below pass only if choosing a track overwrites
    // both.
    GlobalData::laps = 3;
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::KnockOut);
    MainMenuGameControl::setState(GameState::QuickStart);
    engine->runFrames(1);
    ASSERT_NE(UIQuickStart::instance, nullptr);
    for (int i = 0; i < 9; ++i) ASSERT_NE(UIQuickStart::instance->btTrack[static_cast<size_t>(i)], nullptr) << i;
    // The handler is called directly, which skips the input path; index 4 is expected unchanged as
    // the track ID, so the array's order is the order of the tracks.
    UIQuickStart::instance->btTrack[4]->onClick();
    EXPECT_EQ(GlobalData::currentTrackID, 4);
    EXPECT_EQ(GlobalData::laps, 1);
    EXPECT_EQ(GlobalData::currentPlayMethod, static_cast<int>(PlayMethod::Normal));
    EXPECT_EQ(Loading::nextLevelName, "Racing");
    EXPECT_EQ(state(), GameState::QuickStart);  // kept for the way back
    eng::KeyValueStore::shared().flush();
    eng::KeyValueStore file;
    ASSERT_TRUE(file.open(dir / "progress.db"));
    EXPECT_EQ(file.getInt(GameData::CURRENT_TRACK), 4);
}
