// The gold and money panels: the video button against what the host offers, which videos count
// towards the day's counter, and the reward arriving from the host and confirmed by the pop-up.
#include "GarageFixture.h"

#include "engine/platform/ScriptedHost.h"
#include "engine/ui/UISprite.h"
#include "game/frontend/UIGold.h"
#include "game/frontend/UIGoldGlitterShare.h"
#include "game/frontend/UIMoney.h"
#include "game/frontend/UIPublic.h"

namespace {

// Sets the video buttons of the gold panel, the money panel and the garage against a scripted
// host. Whether a button shows at all depends on the host's answer, and whether it can be pressed
// on GlobalData::canPressVedioReward, so tests bind the host and set the flag before opening or
// refreshing. The reward test follows the way back as well: a press calls the host, a message from
// the host pays the money, and a pop-up confirms it. The last test runs the glitter on a bare
// engine.
class WalletFixture : public GarageFixture {
protected:
    // Call this before opening a panel: without a bound host the video button is hidden. The host
    // is returned so that a test can count the calls made to it.
    std::shared_ptr<eng::ScriptedHost> bindVideos() {
        auto host = std::make_shared<eng::ScriptedHost>();
        host->answer("internalCanVedioBtShow", eng::HostValue{true});
        Platform::currentActivity = host;
        return host;
    }
    UIWallet* open(bool gold) {
        if (gold) MainMenuGameControl::showGold();
        else MainMenuGameControl::showMoney();
        engine->runFrames(2);
        // Both pointers are cast to the shared base so that the two branches have one type. A
        // panel that did not open stays null through the cast.
        return gold ? static_cast<UIWallet*>(UIGold::instance) : static_cast<UIWallet*>(UIMoney::instance);
    }
};

TEST_F(WalletFixture, WithoutAHostThereIsNoVideoButton) {
    startNamedPlayer();
    for (bool gold : {true, false}) {
        UIWallet* w = open(gold);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(shown(w->btRewardVideo)) << gold;
        EXPECT_TRUE(shown(w->noVideo)) << gold;
    }
    openGarage();
    EXPECT_FALSE(shown(garage().btRewardVideo));
}

TEST_F(WalletFixture, TheButtonFollowsWhetherAVideoIsReady) {
    startNamedPlayer();
    bindVideos();
    for (bool gold : {true, false}) {
        for (bool ready : {false, true}) {
            GlobalData::canPressVedioReward = ready;
            UIWallet* w = open(gold);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(shown(w->btRewardVideo));
            EXPECT_FALSE(shown(w->noVideo));
            EXPECT_EQ(enabled(w->btRewardVideo), ready);
            EXPECT_EQ(shown(w->videoBack0), ready);
            EXPECT_EQ(shown(w->videoBack1), !ready);
            // Goes back to the home page so that the next round opens its panel with the new flag
            // already set.
            MainMenuGameControl::setState(GameState::HomePage);
            engine->runFrames(2);
        }
    }
}

TEST_F(WalletFixture, GarageVideosShowGoldForTheFirstSixOfADayThenMoney) {
    startNamedPlayer();
    bindVideos();
    // Videos watched today, ready -> the background shown.
    struct Case {
        int count;
        bool ready;
        int back;
    };
    openGarage();
    // The background is 0 below six videos and 2 from six on, plus 1 when no video is ready. So 5
    // and ready gives 0, 6 and ready gives 2, and 6 and not ready gives 3.
    for (const Case c : {Case{0, true, 0}, Case{5, true, 0}, Case{6, true, 2}, Case{5, false, 1}, Case{6, false, 3}, Case{9, false, 3}}) {
        // Written to the field directly, so the garage button has to be refreshed by hand before
        // it is checked.
        GameData::rewardVideoCount = c.count;
        GlobalData::canPressVedioReward = c.ready;
        garage().refreshrewardVideoBt();
        // Goes through all four backgrounds, so a second one left showing would fail as well.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(shown(garage().videoBack[static_cast<size_t>(k)]), k == c.back) << c.count << " " << k;
        EXPECT_EQ(enabled(garage().btRewardVideo), c.ready);
    }
}

TEST_F(WalletFixture, MoneyVideosCountTowardsTheDayAndTheRewardIsConfirmed) {
    startNamedPlayer();
    auto host = bindVideos();
    GlobalData::canPressVedioReward = true;
    // Starting from two, the gold video must leave the stored count alone and the money video must
    // raise it to three.
    GameData::setRewardVideoCount(2);

    open(true);
    click("UIGold", "btRewardVideo");
    EXPECT_EQ(host->count("internalPlayReward"), 1);
    EXPECT_EQ(storedInt(GameData::REWARDVIDEO_COUNT), 2);

    open(false);
    click("UIMoney", "btRewardVideo");
    EXPECT_EQ(host->count("internalPlayReward"), 2);
    EXPECT_EQ(storedInt(GameData::REWARDVIDEO_COUNT), 3);

    // The clip was watched to the end: the host says so to the "Platform" object.
    const int money = GameData::currentMoney;
    host->sendMessage("Platform", "videoReward");
    engine->runFrames(2);
    // With a host the wallet is the host's: the amount goes there, not to the local key.
    EXPECT_EQ(GameData::currentMoney, money + 100);
    ASSERT_FALSE(host->callsTo("internalSaveMoneyAmounts").empty());
    ASSERT_NE(UIPopWindow::instance, nullptr);
    EXPECT_EQ(text(UIPopWindow::instance->description), "You get money 100!");
    // The button stays blocked while the pop-up is open and comes back once it is confirmed.
    EXPECT_FALSE(enabled(UIMoney::instance->btRewardVideo));
    click("UIPopWindow", "btOK");
    engine->runFrames(1);
    EXPECT_EQ(UIPopWindow::instance, nullptr);
    EXPECT_TRUE(enabled(UIMoney::instance->btRewardVideo));
    EXPECT_EQ(text(UIPublic::instance->moneyValue), std::to_string(money + 100));
}

TEST(WalletGlitter, FadesInAndOutEndlesslyAfterItsDelay) {
    eng::Engine engine({std::make_shared<eng::ManualClock>(0.1), eng::PHYSICS_STEP});
    eng::Object* o = engine.createObject("glitter");
    auto* sprite = o->addComponent<eng::UISprite>();
    auto* glitter = o->addComponent<UIGoldGlitterShare>();
    glitter->startDelay = 0.5f;
    // At 0.1 s a frame this is 0.4 s, still inside the delay of 0.5 s; two more frames reach 0.6 s
    // and pass it.
    engine.runFrames(4);
    EXPECT_FALSE(glitter->startShare);
    EXPECT_FLOAT_EQ(sprite->alpha(), 0.f);
    engine.runFrames(2);
    ASSERT_TRUE(glitter->startShare);
    // Alpha after each further second: opaque, clear, opaque.
    for (float expected : {1.f, 0.f, 1.f}) {
        // Ten frames make one second, a full fade one way. The tolerance is slightly more than one
        // frame's change of 0.1, so the fade may have begun a frame earlier or later.
        engine.runFrames(10);
        EXPECT_NEAR(sprite->alpha(), expected, 0.11f);
    }
}

} // namespace
