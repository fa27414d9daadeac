// The menu's panel navigation: which panels exist in each state, the overlays over a state, the
// pop-up's questions, the back key's rules and the way back from a race.
#include "MenuTestFixture.h"

#include "engine/ui/UILabel.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UIScreen.h"
#include "game/frontend/FakeLoading.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/Loading.h"
#include "game/frontend/TurtorialManager.h"
#include "game/frontend/UIAchievement.h"
#include "game/frontend/UICareerMode.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UICreatePlayer.h"
#include "game/frontend/UIExit.h"
#include "game/frontend/UIGold.h"
#include "game/frontend/UIHomePage.h"
#include "game/frontend/UIMoney.h"
#include "game/frontend/UIPopWindow.h"
#include "game/frontend/UIPublic.h"
#include "game/frontend/UIQuickStart.h"
#include "game/frontend/UISelectMoto.h"

namespace {
// Counts the open full-screen panels, so that a test expecting 1 fails both when a state opens
// nothing and when the previous panel was left behind. The top bar, the dialogs and the pop-up are
// left out because they lie over a panel: the home page under the creation dialog still gives 1. A
// new full-screen panel has to be added to this sum.
int fullScreenPanels() {
    return (UIHomePage::instance != nullptr) + (UICareerMode::instance != nullptr) + (UIQuickStart::instance != nullptr) +
           (UISelectMoto::instance != nullptr) + (UIGold::instance != nullptr) + (UIMoney::instance != nullptr) +
           (UIAchievement::instance != nullptr);
}

// A null object counts as inactive, so a missing icon and a hidden one look the same here. Where
// that matters, the tests assert first that the owning panel exists.
bool active(const eng::Object* o) { return o && o->activeInHierarchy(); }
} // namespace

using MenuCore = MenuFixture;

TEST_F(MenuCore, FirstStartOpensTheHomePageUnderThePlayerCreationDialog) {
    startMenu();
    EXPECT_EQ(state(), GameState::HomePage);
    // setState from the empty state records the home page as where "back" goes.
    EXPECT_EQ(previous(), GameState::HomePage);
    ASSERT_NE(UIHomePage::instance, nullptr);
    ASSERT_NE(UICreatePlayer::instance, nullptr);
    EXPECT_EQ(UIPublic::instance, nullptr);
    EXPECT_EQ(fullScreenPanels(), 1);
    // The dialog covers the page: its buttons are off and its ad is paused.
    EXPECT_FALSE(UIHomePage::instance->btCareer->isEnabled());
    EXPECT_EQ(UIHomePage::instance->mainAdPause, 1);
    // A name is needed first: the back key leaves the dialog alone.
    pressKey(eng::Key::Escape);
    EXPECT_NE(UICreatePlayer::instance, nullptr);
    EXPECT_EQ(UIExit::instance, nullptr);
}

TEST_F(MenuCore, EachStateHasExactlyOneFullScreenPanelAndTheTopBarOffTheHomePage) {
    startNamedPlayer();
    struct Case {
        GameState state;
        bool (*open)();
        // A pointer to member and not to an object, because the top bar does not exist yet when
        // the table is built and is gone again on the home page. Null means that the state must
        // have no top bar.
        eng::Object* UIPublic::*icon;
    };
    // The home page comes last on purpose: by then the earlier states have opened the top bar, so
    // the null check proves that it is closed and not merely that it was never opened.
    const Case cases[] = {
        {GameState::CareerUI, [] { return UICareerMode::instance != nullptr; }, &UIPublic::careerIcon},
        {GameState::QuickStart, [] { return UIQuickStart::instance != nullptr; }, &UIPublic::quickGameIcon},
        {GameState::SelectMoto, [] { return UISelectMoto::instance != nullptr; }, &UIPublic::selectMotoIcon},
        {GameState::HomePage, [] { return UIHomePage::instance != nullptr; }, nullptr},
    };
    for (const Case& c : cases) {
        MainMenuGameControl::setState(c.state);
        engine->runFrames(1);
        SCOPED_TRACE(static_cast<int>(c.state));
        EXPECT_TRUE(c.open());
        EXPECT_EQ(fullScreenPanels(), 1);
        if (!c.icon) {
            EXPECT_EQ(UIPublic::instance, nullptr);
            continue;
        }
        ASSERT_NE(UIPublic::instance, nullptr);
        // Exactly one of the five icons may be lit. In the career state careerIcon has to be
        // active and the other four inactive, which also catches an icon left on from the state
        // before.
        for (auto icon : {&UIPublic::careerIcon, &UIPublic::quickGameIcon, &UIPublic::selectMotoIcon, &UIPublic::storeIcon,
                          &UIPublic::achievementIcon})
            EXPECT_EQ(active(UIPublic::instance->*icon), icon == c.icon);
    }
}

TEST_F(MenuCore, BackKeyAndTopBarBackGoOneLevelUp) {
    startNamedPlayer();
    struct Case {
        GameState from;
        bool useKey;
        GameState to;
    };
    // Back follows a fixed parent, not the path taken. The first garage case is entered straight
    // from the home page, where the case before it ended, and still goes back to the career
    // screen.
    for (const Case& c : {Case{GameState::CareerUI, true, GameState::HomePage}, Case{GameState::QuickStart, false, GameState::HomePage},
                          Case{GameState::SelectMoto, true, GameState::CareerUI}, Case{GameState::SelectMoto, false, GameState::CareerUI}}) {
        // State times ten plus the key flag gives the two garage cases different traces; the state
        // alone would print the same number for both.
        SCOPED_TRACE(static_cast<int>(c.from) * 10 + c.useKey);
        MainMenuGameControl::setState(c.from);
        engine->runFrames(1);
        if (c.useKey) pressKey(eng::Key::Escape);
        else click("UIPublic", "btBack");
        EXPECT_EQ(state(), c.to);
        // Going back is recorded like any other change of state: previous() is now the screen just
        // left, even though it lies a level below.
        EXPECT_EQ(previous(), c.from);
        EXPECT_EQ(fullScreenPanels(), 1);
    }
}

TEST_F(MenuCore, BackKeyOnTheHomePageOpensTheExitDialogAndASecondPressClosesIt) {
    startNamedPlayer();
    ASSERT_EQ(UICreatePlayer::instance, nullptr);
    pressKey(eng::Key::Escape);
    ASSERT_NE(UIExit::instance, nullptr);
    EXPECT_FALSE(UIHomePage::instance->btCareer->isEnabled());
    pressKey(eng::Key::Escape);
    EXPECT_EQ(UIExit::instance, nullptr);
    EXPECT_TRUE(UIHomePage::instance->btCareer->isEnabled());
    // Opening and closing the exit dialog must balance the ad's pause, or the ad would stay paused
    // on a page with nothing over it.
    EXPECT_EQ(UIHomePage::instance->mainAdPause, 0);
}

TEST_F(MenuCore, AWalletOrAchievementsPanelOverTheGarageGoesBackToTheGarage) {
    startNamedPlayer();
    struct Case {
        const char* opener;
        bool UIControlInMainMenu::*flag;
        bool useKey;
    };
    const Case cases[] = {{"btGold", &UIControlInMainMenu::isShowGold, true},
                          {"btMoney", &UIControlInMainMenu::isShowMoney, false},
                          {"btAchievement", &UIControlInMainMenu::isShowAchievement, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        // Passing through the career screen first makes it the previous state, which the last
        // check of the loop relies on.
        MainMenuGameControl::setState(GameState::CareerUI);
        MainMenuGameControl::setState(GameState::SelectMoto);
        engine->runFrames(1);
        click("UIPublic", c.opener);
        EXPECT_TRUE(UIControlInMainMenu::instance->*c.flag);
        // The overlay takes the place of the garage panel while the state stays SelectMoto.
        // Closing it therefore has to rebuild the panel from the state, and the count stays at 1
        // throughout.
        EXPECT_EQ(UISelectMoto::instance, nullptr);
        EXPECT_EQ(fullScreenPanels(), 1);
        ASSERT_NE(UIPublic::instance, nullptr);
        // Gold and money share the store icon; achievements have one of their own.
        EXPECT_TRUE(active(c.flag == &UIControlInMainMenu::isShowAchievement ? UIPublic::instance->achievementIcon
                                                                             : UIPublic::instance->storeIcon));
        if (c.useKey) pressKey(eng::Key::Escape);
        else click("UIPublic", "btBack");
        EXPECT_FALSE(UIControlInMainMenu::instance->*c.flag);
        EXPECT_NE(UISelectMoto::instance, nullptr);
        EXPECT_EQ(fullScreenPanels(), 1);
        EXPECT_EQ(state(), GameState::SelectMoto);
        EXPECT_EQ(previous(), GameState::CareerUI);  // the overlay never moved "back"
    }
}

TEST_F(MenuCore, TheMissingMoneyOrGoldQuestionBacksOutOrOpensItsWalletPanel) {
    startNamedPlayer();
    struct Case {
        bool gold;
        const char* text;
        bool UIControlInMainMenu::*question;
        bool UIControlInMainMenu::*overlay;
    };
    const Case cases[] = {
        {false, "Money not enough,\nsure to buy?", &UIControlInMainMenu::isShowMoneyNotEnoughPop, &UIControlInMainMenu::isShowMoney},
        {true, "Gold not enough,\nsure to buy?", &UIControlInMainMenu::isShowGoldNotEnoughPop, &UIControlInMainMenu::isShowGold}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MainMenuGameControl::setState(GameState::CareerUI);
        MainMenuGameControl::setState(GameState::SelectMoto);
        engine->runFrames(1);
        // Opens the question anew for each way of answering it, since an answer closes the pop-up
        // and clears its flag. The flag has to be set before showPopWindow, because it selects the
        // text and the icon. The lambda returns nothing, as ASSERT_NE needs.
        auto ask = [&] {
            UIControlInMainMenu::instance->*c.question = true;
            MainMenuGameControl::showPopWindow();
            engine->runFrames(1);
            ASSERT_NE(UIPopWindow::instance, nullptr);
            UIPopWindow* pop = UIPopWindow::instance;
            EXPECT_EQ(pop->description->text(), c.text);
            EXPECT_EQ(active(pop->iconCoin), c.gold);
            EXPECT_EQ(active(pop->iconMoney), !c.gold);
            EXPECT_FALSE(active(pop->title));
            EXPECT_TRUE(active(&pop->btYes->object()));
            EXPECT_TRUE(active(&pop->btNo->object()));
            EXPECT_FALSE(active(&pop->btOK->object()));
        };
        // Backed out with the back key, then with No: the garage stays.
        for (bool useKey : {true, false}) {
            ask();
            if (useKey) pressKey(eng::Key::Escape);
            else click("UIPopWindow", "btNo");
            EXPECT_EQ(UIPopWindow::instance, nullptr);
            EXPECT_FALSE(UIControlInMainMenu::instance->isShowPopWindow);
            EXPECT_FALSE(UIControlInMainMenu::instance->*c.question);
            EXPECT_NE(UISelectMoto::instance, nullptr);
            EXPECT_EQ(state(), GameState::SelectMoto);
        }
        ask();
        click("UIPopWindow", "btYes");
        EXPECT_EQ(UIPopWindow::instance, nullptr);
        // The two panels are of unrelated types, so both pointers are cast to void* to give the
        // conditional one common type.
        EXPECT_NE(c.gold ? static_cast<void*>(UIGold::instance) : static_cast<void*>(UIMoney::instance), nullptr);
        EXPECT_TRUE(UIControlInMainMenu::instance->*c.overlay);
        EXPECT_FALSE(UIControlInMainMenu::instance->*c.question);
        // After Yes the top bar must work again, or the wallet panel just opened could not be left
        // with its back button.
        EXPECT_TRUE(UIPublic::instance->btBack->isEnabled());
        // Back from the wallet panel lands in the garage again.
        pressKey(eng::Key::Escape);
        EXPECT_NE(UISelectMoto::instance, nullptr);
        EXPECT_FALSE(UIControlInMainMenu::instance->*c.overlay);
    }
}

TEST_F(MenuCore, ARewardedVideoIsConfirmedByThePopUpAndTheBackKeyActsAsItsOK) {
    startNamedPlayer();
    struct Case {
        const char* over;  // the panel that asked for the video
        int videosToday;
        const char* text;
        bool moneyIcon;
    };
    const Case cases[] = {{"UIMoney", 0, "You get money 100!", true},
                          {"UIGold", 0, "You get gold 1!", false},
                          {"UISelectMoto", 6, "You get gold 1!", false},  // the garage pays gold for the first videos
                          {"UISelectMoto", 7, "You get money 100!", true}};
    // The test plays the platform's part by calling this hook itself, so the menu must have
    // installed it.
    ASSERT_TRUE(PlatformHooks::get().showVideoRewardPopWindow);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.over) + " " + std::to_string(c.videosToday));
        MainMenuGameControl::setState(GameState::CareerUI);
        MainMenuGameControl::setState(GameState::SelectMoto);
        engine->runFrames(1);
        // For the garage rows neither call runs, so the garage itself is the panel under the
        // pop-up.
        if (std::string(c.over) == "UIMoney") MainMenuGameControl::showMoney();
        if (std::string(c.over) == "UIGold") MainMenuGameControl::showGold();
        engine->runFrames(1);
        // The count decides the reward only over the garage in these rows: 6 still gives gold and
        // 7 gives money, so the two rows stand on either side of the change. It is set before the
        // hook runs, as the text is chosen when the pop-up opens.
        GameData::rewardVideoCount = c.videosToday;
        PlatformHooks::get().showVideoRewardPopWindow();
        engine->runFrames(1);
        ASSERT_NE(UIPopWindow::instance, nullptr);
        UIPopWindow* pop = UIPopWindow::instance;
        EXPECT_EQ(pop->description->text(), c.text);
        EXPECT_EQ(active(pop->iconMoney), c.moneyIcon);
        EXPECT_EQ(active(pop->iconCoin), !c.moneyIcon);
        EXPECT_TRUE(active(pop->title));
        EXPECT_TRUE(active(&pop->btOK->object()));
        EXPECT_FALSE(active(&pop->btYes->object()));
        // The top bar is locked under the pop-up; otherwise a wallet could be opened behind the
        // question. The same button is checked again once the pop-up has closed.
        EXPECT_FALSE(UIPublic::instance->btMoney->isEnabled());

        pressKey(eng::Key::Escape);
        EXPECT_EQ(UIPopWindow::instance, nullptr);
        EXPECT_FALSE(UIControlInMainMenu::instance->isShowVideoReward);
        EXPECT_TRUE(UIPublic::instance->btMoney->isEnabled());
        // Still over the same panel: the OK only closes the confirmation.
        EXPECT_NE(panel(c.over), nullptr);
    }
}

TEST_F(MenuCore, BackKeyWaitsDuringTheTutorialAndWhileALoadingScreenIsUp) {
    startNamedPlayer();
    MainMenuGameControl::setState(GameState::CareerUI);
    engine->runFrames(1);

    TurtorialManager::ensure()->isInTurtorial = true;
    pressKey(eng::Key::Escape);
    EXPECT_EQ(state(), GameState::CareerUI);
    // Cleared before the loading part, or the tutorial would go on blocking the key and the next
    // check would pass for the wrong reason.
    TurtorialManager::instance->isInTurtorial = false;

    // The continuation screen of a return from a race, still counting.
    Loading::progress = 0;
    Loading::hasGet100 = false;
    engine->createObject("FakeLoading")->addComponent<FakeLoading>();
    engine->runFrames(2);
    ASSERT_NE(FakeLoading::instance, nullptr);
    pressKey(eng::Key::Escape);
    EXPECT_EQ(state(), GameState::CareerUI);

    // Long enough for the count from 0 to finish and the loading screen to remove itself. The same
    // key that was ignored twice then works, so nothing else was holding it back.
    engine->runFrames(120);
    ASSERT_EQ(FakeLoading::instance, nullptr);
    pressKey(eng::Key::Escape);
    EXPECT_EQ(state(), GameState::HomePage);
}

TEST_F(MenuCore, ComingBackFromARaceOpensTheScreenItCameFrom) {
    startNamedPlayer();
    for (GameState from : {GameState::CareerUI, GameState::QuickStart}) {
        SCOPED_TRACE(static_cast<int>(from));
        // The race controller sets the state it returns to; the loading scene stops at 90.
        GlobalData::gameState = static_cast<int>(from);
        GlobalData::previousState = static_cast<int>(GameState::HomePage);
        Loading::progress = Loading::HandoffProgress;
        Loading::hasGet100 = false;
        engine->loadScene("MainMenu");
        engine->runFrames(5);
        // The count goes on from the hand-off value, not from 0: after 5 frames the loading screen
        // is still up, and after 15 it is gone. Until then no home page may show, not even for a
        // moment.
        EXPECT_NE(FakeLoading::instance, nullptr);
        EXPECT_EQ(UIHomePage::instance, nullptr);
        engine->runFrames(10);
        EXPECT_EQ(FakeLoading::instance, nullptr);
        EXPECT_EQ(state(), from);
        EXPECT_EQ(previous(), GameState::HomePage);
        EXPECT_EQ(from == GameState::CareerUI ? UICareerMode::instance != nullptr : UIQuickStart::instance != nullptr, true);
        EXPECT_NE(UIPublic::instance, nullptr);
        EXPECT_EQ(UICreatePlayer::instance, nullptr);
    }
}

// The rule starts at a ratio of exactly 2: 1600x800 is corrected to 640000 / 768000, about 0.833,
// while 1599x800 stays at 1. 1680x720 gives 576000 / 806400, about 0.714. A height of 0 must give
// 1 and not divide by zero.
TEST(MenuLayoutRule, ListsAreCorrectedOnlyOnScreensTwiceAsWideAsHigh) {
    struct Case {
        float w, h, scale;
    };
    for (const Case& c : {Case{800, 480, 1.f}, Case{1024, 768, 1.f}, Case{1920, 1080, 1.f}, Case{1599, 800, 1.f},
                          Case{1680, 720, 800.f * 720.f / (480.f * 1680.f)}, Case{1600, 800, 800.f * 800.f / (480.f * 1600.f)},
                          Case{800, 0, 1.f}})
        EXPECT_FLOAT_EQ(MenuLayout::wideScreenScale(c.w, c.h, 800.f, 480.f), c.scale) << c.w << "x" << c.h;
}

// 1680x720 is 1.4 times as wide in ratio as the 800x480 design, so a parent stretched by 1.4 is
// undone by 1 / 1.4. Without a stretch there is nothing to take back, and 1280x720 is below the
// ratio of 2, so both keep a scale of 1.
TEST(MenuLayoutRule, AWideScreenTakesBackOnlyTheStretchAListsParentsApply) {
    eng::Engine engine(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    eng::UIRoot* root = eng::UIBuild::root(engine);
    eng::Object* stretched = eng::UIBuild::node(&root->object(), "stretched");
    eng::Object* list = eng::UIBuild::node(stretched, "scroll");
    struct Case {
        eng::Vec2 screen;
        float stretch, expected;
    };
    // The same list is used for all rows, and the order matters: the second leaves it at about
    // 0.714 and the third expects 1, so the rule has to set the scale afresh and not multiply what
    // is there.
    for (const Case& c : {Case{{1680, 720}, 1.f, 1.f}, Case{{1680, 720}, 1.4f, 1.f / 1.4f}, Case{{1280, 720}, 1.4f, 1.f}}) {
        eng::UIScreen::setSize(c.screen);
        stretched->transform().setLocalScale({c.stretch, 1.f, 1.f});
        MenuLayout::applyWideScreenRule(list->transform(), root);
        EXPECT_NEAR(list->transform().localScale().x, c.expected, 1e-4f) << c.screen.x << " stretch " << c.stretch;
    }
    // The screen size is shared beyond this test's own engine, so it is put back to the design
    // size for the tests that follow.
    eng::UIScreen::setSize({800, 480});
}

TEST_F(MenuCore, LeavingTheHeadMountedModeReopensTheHomePageAtOnce) {
    startNamedPlayer();
    // The head-mounted mode leaves with the state at the home page and its flag set.
    GlobalData::gameState = static_cast<int>(GameState::HomePage);
    // The flag is what tells this return from one after a race: the home page opens within two
    // frames and no loading screen appears. The menu has to clear the flag itself, or the next
    // load of the scene would be taken for the same return.
    MainMenuGameControl::isVrBack = true;
    engine->loadScene("MainMenu");
    engine->runFrames(2);
    EXPECT_FALSE(MainMenuGameControl::isVrBack);
    EXPECT_EQ(FakeLoading::instance, nullptr);
    EXPECT_NE(UIHomePage::instance, nullptr);
    EXPECT_EQ(UIPublic::instance, nullptr);
    EXPECT_EQ(state(), GameState::HomePage);
}
