/*
 * Runs Platform as a component in a real engine, driven the way the device drives it. Host
 * messages are posted to the object named "Platform" and delivered during the next engine frame;
 * focus changes arrive through the engine. The handlers then change GameData and GlobalData, call
 * the bound host, or call PlatformHooks, which Screens records. The bridge initialises as soon as
 * it is added, so a host must be the current activity before createBridge is called.
 */
#include "PlatformTestBase.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/gamedata/GlobalData.h"

using eng::HostArgs;
using eng::HostValue;

namespace {

// A manual clock keeps the frames independent of real time.
eng::EngineConfig testConfig() { return {std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP}; }

// Stands in for a reward panel and counts how often it is told to disable its control, which shows
// which panel was served.
struct Panel : VideoRewardPanel {
    int disabled = 0;
    void disableControl() override { ++disabled; }
};

// What the menu, the sound player and the tutorial would do, recorded.
struct Screens {
    std::vector<AudioType> sounds;
    std::optional<bool> tutorial;  // none: no tutorial manager in the scene
    int popUps = 0, walletRefreshes = 0, nextMotoEnabled = 0, exitRelayouts = 0;
    // The lambdas keep a pointer to this object, so it must stay at its address while the hooks
    // are in use. Assigning a fresh value to it is fine: the same object then records from zero.
    void install() {
        auto& h = PlatformHooks::get();
        h.playSound = [this](AudioType t) { sounds.push_back(t); };
        h.tutorialState = [this] { return tutorial; };
        h.showVideoRewardPopWindow = [this] { ++popUps; };
        h.refreshMoneyAndGold = [this] { ++walletRefreshes; };
        h.enableNextMotoButton = [this] { ++nextMotoEnabled; };
        h.onExitFullScreenSmallClosed = [this] { ++exitRelayouts; };
    }
};

} // namespace

class PlatformComponentTest : public PlatformTestBase {
protected:
    void SetUp() override {
        // The base goes first because it empties the hooks; installing the recorders before it
        // would lose them.
        PlatformTestBase::SetUp();
        engine = std::make_unique<eng::Engine>(testConfig());
        screens.install();
    }
    void TearDown() override {
        // The engine and its components go while the store is still open and the hooks are still
        // set.
        engine.reset();
        PlatformTestBase::TearDown();
    }
    // The object starts under another name on purpose, since taking the name "Platform" is the
    // bridge's own job and host messages depend on it.
    Platform* createBridge(const char* name = "bridge") { return engine->createObject(name)->addComponent<Platform>(); }

    std::unique_ptr<eng::Engine> engine;
    Screens screens;
};

TEST_F(PlatformComponentTest, CreationBindsRenamesAndSurvivesScenes) {
    eng::LogCapture log;
    Platform* p = createBridge();
    // No frame has run yet, so the instance, the flag and the new name were all set while the
    // component was being added.
    EXPECT_EQ(Platform::instance, p);
    EXPECT_TRUE(Platform::isInit);
    EXPECT_EQ(p->object().name(), "Platform");
    EXPECT_TRUE(p->object().survivesSceneLoad());
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "prase float test = 6"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "prase float test  = 0.001"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "prase float test  = 1.001"));

    engine->registerScene("Other", [](eng::Engine& e) { e.createObject("scenery"); });
    engine->loadScene("Other");
    engine->frame();
    // The same object is found again under its new name, so it was carried over the scene change
    // and not created anew.
    EXPECT_EQ(engine->find("Platform"), &p->object());
    EXPECT_EQ(Platform::instance, p);
}

// A duplicate must not run initialisation again or touch the static state. The test changes
// everything that a second run would pick up and then checks that the old values stand.
TEST_F(PlatformComponentTest, ASecondBridgeRemovesItselfAndLeavesTheFirstAlone) {
    auto host = std::make_shared<eng::ScriptedHost>();
    host->answer("internalGetLeftTime", HostValue{1200.f});
    eng::HostPlayerClass::get().setCurrentActivity(host);
    Platform* first = createBridge();
    engine->frame();
    const float wait = Platform::lanuchWaitTime;

    Platform::hasWaitFakeLoadingOver = true;
    // A second initialisation would now be visible: an answer of 0 would turn the wait of 5 - 1.2
    // = 3.8 into 5.
    host->answer("internalGetLeftTime", HostValue{0.f});
    eng::Object* second = engine->createObject("Platform again");
    second->addComponent<Platform>();
    EXPECT_FALSE(engine->isAlive(second));  // gone at its creation, not a frame later
    engine->frame();
    EXPECT_EQ(Platform::instance, first);
    EXPECT_FLOAT_EQ(Platform::lanuchWaitTime, wait);
    EXPECT_TRUE(Platform::hasWaitFakeLoadingOver);
    EXPECT_EQ(host->count("internalGetLeftTime"), 1);
}

TEST_F(PlatformComponentTest, FocusLossSchedulesTheNotificationsAndReturnCancelsThem) {
    auto host = std::make_shared<eng::ScriptedHost>();
    eng::HostPlayerClass::get().setCurrentActivity(host);
    createBridge();
    // Creating the bridge already calls the host; those calls are dropped so that the checks see
    // just the focus change.
    host->clearCalls();
    GameData::isNotificationOn = true;
    GameData::hasGetDailyBonus = true;

    eng::LogCapture log;
    engine->sendApplicationFocus(false);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, " on applicaiton pause "));
    const auto scheduled = host->callsTo("internalSetNotification");
    // Two notifications are expected, with ids 1 and 2 in that order. The size is asserted because
    // both entries are indexed below.
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].args, (HostArgs{std::int32_t{1}, std::int32_t{1}, std::int64_t{0}, std::string("Veldrane"),
                                           std::string("Racing time!")}));
    EXPECT_EQ(scheduled[1].args, (HostArgs{std::int32_t{2}, std::int32_t{0}, std::int64_t{259200000},
                                           std::string("Veldrane"), std::string("The engine is calling you!")}));

    host->clearCalls();
    engine->sendApplicationFocus(true);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, " on applicaiton resume "));
    // The whole call list is compared, so returning does nothing but cancel the two ids used when
    // focus was lost.
    EXPECT_EQ(host->methods(), (std::vector<std::string>{"internalCancelNotification", "internalCancelNotification"}));
    EXPECT_EQ(host->calls()[0].args, (HostArgs{std::int32_t{1}}));
    EXPECT_EQ(host->calls()[1].args, (HostArgs{std::int32_t{2}}));
}

// The switch is read when scheduling but not when cancelling. Notifications scheduled before the
// player turned them off are therefore still withdrawn on return.
TEST_F(PlatformComponentTest, NotificationsOffScheduleNothingButReturnStillCancels) {
    auto host = std::make_shared<eng::ScriptedHost>();
    eng::HostPlayerClass::get().setCurrentActivity(host);
    createBridge();
    host->clearCalls();
    GameData::isNotificationOn = false;
    engine->sendApplicationFocus(false);
    EXPECT_TRUE(host->calls().empty());
    engine->sendApplicationFocus(true);
    EXPECT_EQ(host->count("internalCancelNotification"), 2);
}

TEST_F(PlatformComponentTest, FocusIsIgnoredBeforeInit) {
    auto host = std::make_shared<eng::ScriptedHost>();
    // The activity is set directly, without init. A host is present, so what stops the calls must
    // be the isInit flag and not a missing activity.
    Platform::currentActivity = host;
    Platform::OnPause();
    Platform::OnResume();
    EXPECT_TRUE(host->calls().empty());
}

// The state text counts as on just for "1"; "0" and even "true" switch the button off. A running
// tutorial forces the button off whatever the host says, and with no tutorial manager the message
// leaves the previous value alone.
TEST_F(PlatformComponentTest, VideoButtonFollowsTheHostOutsideTheTutorial) {
    createBridge();
    struct Case {
        std::optional<bool> tutorial;
        const char* state;
        bool before, after;
    };
    // The value before the message is the opposite of the expected one where a change must happen,
    // and equal to it where nothing may change.
    const Case cases[] = {
        {false, "1", false, true}, {false, "0", true, false}, {false, "true", true, false},
        {true, "1", true, false},  {std::nullopt, "1", false, false}, {std::nullopt, "0", true, true},
    };
    for (const Case& c : cases) {
        screens.tutorial = c.tutorial;
        GlobalData::canPressVedioReward = c.before;
        eng::HostMessages::post("Platform", "setVideoButton", c.state);
        engine->frame();
        EXPECT_EQ(GlobalData::canPressVedioReward, c.after) << c.state;
    }
}

// The panels are asked in the order money, gold, garage, and the first open one is paid. Money
// pays 100 and gold pays 1 regardless of the video count, as the row with count 9 shows. For the
// garage the count decides: 6 still pays 1 gold, 7 pays 100 money.
TEST_F(PlatformComponentTest, VideoRewardPaysTheScreenThatAskedForIt) {
    Platform* p = createBridge();
    struct Case {
        bool money, gold, garage;
        int videoCount;
        int moneyGain, goldGain;
        std::vector<AudioType> sounds;
    };
    const Case cases[] = {
        {true, true, true, 0, 100, 0, {AudioType::Money}},  // the money panel wins
        {false, true, true, 9, 0, 1, {AudioType::Coin}},
        {false, false, true, 6, 0, 1, {AudioType::Coin}},
        {false, false, true, 7, 100, 0, {AudioType::Money}},
        {false, false, false, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        Panel money, gold, garage;
        // The panels live for one pass of the loop and the registry holds pointers to them, so the
        // entries of the pass before are removed before new ones are opened.
        VideoRewardPanels::clear();
        if (c.money) VideoRewardPanels::open(VideoRewardPanels::MONEY, &money);
        if (c.gold) VideoRewardPanels::open(VideoRewardPanels::GOLD, &gold);
        if (c.garage) VideoRewardPanels::open(VideoRewardPanels::GARAGE, &garage);
        GameData::setRewardVideoCount(c.videoCount);
        GameData::setMoney(1000);
        GameData::setGold(10);
        // Resets the recorded sounds and counters. The hooks still point at the same object.
        screens = {};
        screens.tutorial = false;
        screens.install();

        p->videoReward();
        EXPECT_EQ(GameData::currentMoney, 1000 + c.moneyGain);
        EXPECT_EQ(GameData::currentGold, 10 + c.goldGain);
        EXPECT_EQ(screens.sounds, c.sounds);
        // With three panels open the sum is still 1: the one that was paid is disabled and the
        // others are left as they were.
        EXPECT_EQ(money.disabled + gold.disabled + garage.disabled, c.money || c.gold || c.garage ? 1 : 0);
        // Flushed at once, and confirmed with the pop-up even when nothing was paid.
        EXPECT_FALSE(eng::KeyValueStore::shared().hasPendingWrites());
        EXPECT_EQ(screens.popUps, 1);
    }
}

// The reward itself is paid as usual, 0 + 1 = 1 gold for the garage at a low count. What changes
// is the ending: no pop-up, but a wallet refresh and the next-moto button enabled so that the
// tutorial can go on.
TEST_F(PlatformComponentTest, VideoRewardDuringTheTutorialRefreshesInsteadOfConfirming) {
    Platform* p = createBridge();
    Panel garage;
    VideoRewardPanels::open(VideoRewardPanels::GARAGE, &garage);
    screens.tutorial = true;
    GameData::setGold(0);
    GameData::setRewardVideoCount(1);
    eng::HostMessages::post("Platform", "videoReward");
    engine->frame();
    EXPECT_EQ(GameData::currentGold, 1);
    EXPECT_EQ(screens.popUps, 0);
    EXPECT_EQ(screens.walletRefreshes, 1);
    EXPECT_EQ(screens.nextMotoEnabled, 1);
    (void)p;
}

// Closing takes effect when the given panel is the one registered under that key. A panel that
// closes late therefore cannot remove the entry of another one.
TEST_F(PlatformComponentTest, AClosedPanelIsNoLongerPaid) {
    Platform* p = createBridge();
    Panel money, other;
    VideoRewardPanels::open(VideoRewardPanels::MONEY, &money);
    VideoRewardPanels::close(VideoRewardPanels::MONEY, &other);  // not its entry: kept
    EXPECT_EQ(VideoRewardPanels::find(VideoRewardPanels::MONEY), &money);
    VideoRewardPanels::close(VideoRewardPanels::MONEY, &money);
    GameData::setMoney(0);
    // With no panel registered there is nobody to pay, so the balance stays at 0.
    p->videoReward();
    EXPECT_EQ(GameData::currentMoney, 0);
}

// The host announces a recreated activity by message. Until the launch wait is over the message
// has no effect on either host; afterwards the bridge takes the current activity from the player
// class. The message text plays no part.
TEST_F(PlatformComponentTest, ActivityRecreatedRebindsOnlyAfterTheLaunchWait) {
    auto oldHost = std::make_shared<eng::ScriptedHost>();
    eng::HostPlayerClass::get().setCurrentActivity(oldHost);
    createBridge();
    oldHost->clearCalls();
    auto newHost = std::make_shared<eng::ScriptedHost>();
    eng::HostPlayerClass::get().setCurrentActivity(newHost);

    eng::HostMessages::post("Platform", "onAndroidCreate", "ignored text");
    engine->frame();
    EXPECT_TRUE(oldHost->calls().empty());
    EXPECT_TRUE(newHost->calls().empty());

    Platform::hasWaitFakeLoadingOver = true;
    eng::HostMessages::post("Platform", "onAndroidCreate", "");
    engine->frame();
    EXPECT_TRUE(oldHost->calls().empty());
    // The new host gets both calls and the old one none, so the rebinding comes before the hiding.
    EXPECT_EQ(newHost->methods(), (std::vector<std::string>{"internalHideFakeLoading", "internalHideFeatureView"}));
    EXPECT_EQ(Platform::currentActivity, newHost);
}

TEST_F(PlatformComponentTest, FullScreenAdClosedReachesTheExitDialog) {
    createBridge();
    eng::HostMessages::post("Platform", "onFullScreenSmallClosed");
    engine->frame();
    EXPECT_EQ(screens.exitRelayouts, 1);
    // Calling an empty std::function throws, so the bridge has to test the hook before using it.
    PlatformHooks::get().onExitFullScreenSmallClosed = nullptr;  // no exit dialog: nothing
    eng::HostMessages::post("Platform", "onFullScreenSmallClosed");
    engine->frame();
    EXPECT_EQ(screens.exitRelayouts, 1);
}
