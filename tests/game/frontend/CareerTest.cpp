// The career screen: locks, best ranks and cups as the store holds them, where the list opens,
// the unlock animation after a race, and choosing a level.
#include "GarageFixture.h"

#include "engine/platform/ScriptedHost.h"
#include "engine/ui/UINavigation.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "game/frontend/UICareerMode.h"
#include "game/frontend/UILevelItem.h"
#include "game/gamedata/LevelData.h"

namespace {
const UILevelItem& card(int index) { return *UICareerMode::instance->levelItem[static_cast<size_t>(index)]; }
} // namespace

class CareerFixture : public GarageFixture {
protected:
    // Opens the career screen and lets it centre and show its list (three frames).
    void openCareer() {
        if (!engine) startNamedPlayer();
        MainMenuGameControl::setState(GameState::CareerUI);
        engine->runFrames(4);
        ASSERT_NE(UICareerMode::instance, nullptr);
    }
    static void unlockOnly(std::initializer_list<int> levelIDs) {
        for (int id = 1; id <= GameData::LEVEL_COUNT; ++id) GameData::setIsLevelUnlock(id, false);
        for (int id : levelIDs) GameData::setIsLevelUnlock(id, true);
        GameData::saveData();
    }
};

TEST_F(CareerFixture, NewPlayerHasLevelOneOpenAndTheListCentredOnTheSecondCard) {
    openCareer();
    UICareerMode& c = *UICareerMode::instance;
    ASSERT_EQ(c.levelItem.size(), 40u);
    EXPECT_EQ(c.levelItem[0]->object().name(), "item01");
    EXPECT_EQ(c.levelItem[39]->object().name(), "item40");
    EXPECT_EQ(c.btSelectTrack[7]->object().name(), "btTrack[7]");
    EXPECT_TRUE(card(0).btTrack->isEnabled());
    EXPECT_FALSE(shown(card(0).lockIcon));
    for (int i = 1; i < 40; ++i) {
        EXPECT_FALSE(card(i).btTrack->isEnabled()) << i;
        EXPECT_TRUE(shown(card(i).lockIcon)) << i;
    }
    EXPECT_EQ(c.lastUnlockIndex, 0);
    EXPECT_EQ(c.centredIndex, 1);
    EXPECT_TRUE(shown(c.scrollView));
    // Each card shows its level's number, track picture and rule.
    const LevelStruct& l5 = LevelData::levels[4];
    EXPECT_EQ(text(card(4).levelID), "5");
    EXPECT_EQ(text(card(4).raceLabel), UICareerMode::raceIconName[static_cast<size_t>(l5.raceType - 1)]);
    EXPECT_EQ(card(4).trackBackground->mainTexture(), c.trackTexture[static_cast<size_t>(l5.trackID)]);
    EXPECT_NE(card(4).trackBackground->mainTexture(), nullptr);
}

TEST_F(CareerFixture, BestRanksAndCupsComeFromTheStoreAlsoAfterTheListReappears) {
    startNamedPlayer();
    // Level -> stored best rank, what the card shows, which cup (-1 none).
    struct Case {
        int levelID, rank;
        const char* text;
        int cup;
    };
    const Case cases[] = {{1, 1, "1st", 0}, {2, 2, "2nd", 1}, {3, 3, "3rd", 2}, {4, 5, "5th", -1},
                          {5, 7, nullptr, -1}, {6, 0, nullptr, -1}, {7, 6, "6th", -1}};
    for (const Case& k : cases) {
        GameData::setIsLevelUnlock(k.levelID, true);
        // Set as a damaged store could hold it: 0 must not index before the rank texts.
        GameData::levelRank[static_cast<size_t>(k.levelID - 1)] = k.rank;
    }
    GameData::saveData();
    // Checked once the list has been hidden and shown again, as the screen does when it opens:
    // showing it brings every part of the cards back, and the ranks must be put right again.
    openCareer();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.levelID);
        const UILevelItem& it = card(k.levelID - 1);
        EXPECT_EQ(shown(it.rankObj), k.text != nullptr);
        if (k.text) {
            EXPECT_EQ(text(it.rankNum), k.text);
        }
        EXPECT_EQ(shown(&it.cup->object()), k.cup >= 0);
        if (k.cup >= 0) {
            EXPECT_EQ(it.cup->mainTexture(), UICareerMode::instance->cupTexture[static_cast<size_t>(k.cup)]);
        }
    }
}

TEST_F(CareerFixture, TheListCentresOnTheEndOfTheUnbrokenRunOfUnlockedLevels) {
    struct Case {
        std::vector<int> unlocked;
        int last, centred;
    };
    startNamedPlayer();
    std::vector<int> all;
    for (int id = 1; id <= 40; ++id) all.push_back(id);
    for (const Case& k : {Case{{1, 3}, 0, 1}, Case{{1, 2, 3, 4, 5, 6}, 5, 5}, Case{all, 39, 38}, Case{{2, 3}, -1, 1}}) {
        for (int id = 1; id <= GameData::LEVEL_COUNT; ++id) GameData::setIsLevelUnlock(id, false);
        for (int id : k.unlocked) GameData::setIsLevelUnlock(id, true);
        openCareer();
        EXPECT_EQ(UICareerMode::instance->lastUnlockIndex, k.last) << k.unlocked.size();
        EXPECT_EQ(UICareerMode::instance->centredIndex, k.centred) << k.unlocked.size();
        // An unlocked level after a gap is still playable.
        for (int id : k.unlocked) EXPECT_TRUE(card(id - 1).btTrack->isEnabled());
        MainMenuGameControl::setState(GameState::HomePage);
        engine->runFrames(2);
    }
}

TEST_F(CareerFixture, ALevelUnlockedByTheLastRacePlaysItsUnlockOnce) {
    startNamedPlayer();
    unlockOnly({1, 2, 3, 4, 5, 6});
    GlobalData::unlockNextLevelSuccess = true;
    openCareer();
    UICareerMode& c = *UICareerMode::instance;
    EXPECT_FALSE(GlobalData::unlockNextLevelSuccess);
    EXPECT_TRUE(c.isUnlockLevel);
    EXPECT_TRUE(shown(card(5).lockIcon));
    for (eng::UIButton* b : c.btSelectTrack) EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(c.thisScrollView->scrollEnabled);
    // The glare fills in a fifth of a second, the lock opens, and half a second later it is gone.
    engine->runFrames(15);
    EXPECT_FALSE(c.isUnlockLevel);
    EXPECT_TRUE(shown(card(5).lockIcon));
    engine->runFrames(35);
    EXPECT_FALSE(shown(card(5).lockIcon));
    EXPECT_TRUE(card(5).btTrack->isEnabled());
    EXPECT_FALSE(card(6).btTrack->isEnabled());
    EXPECT_TRUE(c.thisScrollView->scrollEnabled);

    MainMenuGameControl::setState(GameState::HomePage);
    engine->runFrames(2);
    openCareer();
    EXPECT_FALSE(UICareerMode::instance->isUnlockLevel);
    EXPECT_FALSE(shown(card(5).lockIcon));
}

TEST_F(CareerFixture, ChoosingALevelSetsTheRaceAndOpensTheGarage) {
    startNamedPlayer();
    unlockOnly({1, 2, 3});
    openCareer();
    // A locked card does nothing.
    UICareerMode::instance->selectTrack("btTrack[5]");
    engine->runFrames(1);
    EXPECT_EQ(state(), GameState::CareerUI);

    // The host's banner (offered once the rating dialog has been seen) shows with the list and
    // goes when the list goes.
    GameData::hasRate = true;
    auto host = std::make_shared<eng::ScriptedHost>();
    Platform::currentActivity = host;
    UICareerMode::instance->show();
    EXPECT_EQ(host->count("internalShowFeatureView"), 1);
    click("UICareerMode", "btTrack[2]");
    engine->runFrames(1);
    EXPECT_GE(host->count("internalHideFeatureView"), 1);
    const LevelStruct& level = LevelData::levels[2];
    EXPECT_EQ(GlobalData::currentLevel, level);
    EXPECT_EQ(GlobalData::currentTrackID, level.trackID);
    EXPECT_EQ(GlobalData::currentPlayMethod, level.raceType);
    EXPECT_EQ(storedInt(GameData::CURRENT_TRACK), level.trackID);
    EXPECT_EQ(state(), GameState::SelectMoto);
    EXPECT_EQ(previous(), GameState::CareerUI);
    EXPECT_NE(UISelectMoto::instance, nullptr);
    EXPECT_EQ(UICareerMode::instance, nullptr);
}

TEST_F(CareerFixture, KeyboardFocusBringsItsCardToTheMiddleOfTheList) {
    startNamedPlayer();
    for (int id = 1; id <= GameData::LEVEL_COUNT; ++id) GameData::setIsLevelUnlock(id, true);
    auto* nav = engine->createObject("navigation")->addComponent<eng::UINavigation>();
    openCareer();
    UICareerMode& c = *UICareerMode::instance;
    ASSERT_EQ(c.centredIndex, 38);
    const eng::Rect view = c.scrollView->getComponent<eng::UIWidget>()->screenRect();
    const float middle = view.x + view.width / 2;
    auto widget = [&](int i) { return c.btSelectTrack[static_cast<size_t>(i)]->object().getComponent<eng::UIWidget>(); };
    // Walk left card by card as the arrow keys would: each focused card comes to the middle, so
    // the one before it is always in view to take the focus next, down to level 1.
    for (int i = 37; i >= 0; --i) {
        ASSERT_GT(widget(i)->screenCenter().x, view.x) << "card " << i << " is out of reach";
        nav->setFocus(widget(i));
        engine->runFrames(40);
        EXPECT_NEAR(widget(i)->screenCenter().x, middle, 2.f) << i;
    }
}

TEST(CareerList, WideScreensKeepTheDesignWidth) {
    // Screen -> visible design width -> list width (the design is 800 x 480).
    struct Case {
        eng::Vec2 screen;
        float active, width;
    };
    for (const Case c : {Case{{640, 480}, 640, 592}, Case{{1920, 1080}, 853.3f, 805.3f}, Case{{2520, 1080}, 1120, 752},
                         Case{{2340, 1080}, 1040, 752}}) {
        EXPECT_NEAR(UICareerMode::listWidth(c.active, c.screen, {800, 480}), c.width, 0.5f) << c.screen.x;
    }
}
