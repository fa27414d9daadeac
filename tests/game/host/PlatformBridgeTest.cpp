/*
 * Exercises the static operations of Platform against a scripted host. A test makes the host the
 * current activity and Platform::init binds it; from then on an operation becomes a recorded host
 * call, and the host's answer travels back as the result. Where there is no host, no answer or an
 * answer of the wrong type, the operation falls back to its default. Binding happens once until
 * the static state is reset, so tests that need a second binding run SetUp again.
 */
#include "PlatformTestBase.h"

#include "engine/core/Log.h"

#include <cmath>
#include <functional>

using eng::HostArg;
using eng::HostArgs;
using eng::HostValue;

class PlatformBridgeTest : public PlatformTestBase {};

// The defaults differ by operation: amounts and counts answer -1, so a caller can tell "no host"
// from a real zero, while the daily bonus day answers 0.
TEST_F(PlatformBridgeTest, WithoutAHostEveryOperationAnswersItsDefault) {
    eng::LogCapture log;
    Platform::init();
    EXPECT_EQ(Platform::currentActivity, nullptr);
    EXPECT_EQ(Platform::readMoney(), -1);
    EXPECT_EQ(Platform::readCoins(), -1);
    EXPECT_FALSE(Platform::saveMoney(10));
    EXPECT_FALSE(Platform::saveCoins(1));
    EXPECT_EQ(Platform::getDailyBonusDay(), 0);
    EXPECT_EQ(Platform::getBonusAlreadyGetCount(), -1);
    EXPECT_FALSE(Platform::canShowVideoBt());
    EXPECT_FALSE(Platform::canShowDailyBonus());
    EXPECT_FALSE(Platform::isFullScreenSmallShowing());
    EXPECT_FALSE(Platform::willShowFullScreenSamll());
    // The default size is already converted: 6 x 2.54 = 15.24 wide and 3 x 2.54 = 7.62 high. The
    // plain inch reading has no such fallback and answers -1.
    EXPECT_FLOAT_EQ(Platform::getScreenWidth(), 15.24f);
    EXPECT_FLOAT_EQ(Platform::getScreenHeight(), 7.62f);
    EXPECT_DOUBLE_EQ(Platform::getScreenInch(), -1.0);
    EXPECT_FALSE(Platform::ConsumeOrientationFixResume());
    // With no host the wait ends at its lower bound of 0.1, not at the 5 seconds that a host
    // answer of 0 gives.
    EXPECT_FLOAT_EQ(Platform::lanuchWaitTime, 0.1f);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "lanuchWaitTime:0"));
    // The void operations are simply skipped.
    Platform::showFullScreenSmall();
    Platform::playRewardVideo();
    Platform::cancleAllNotification();
}

// The host reports milliseconds and the wait is 5 - leftMs / 1000, held between 0.1 and 5. So 1200
// gives 3.8, 7000 gives -2 and is raised to 0.1, 4950 gives 0.05 and is raised to 0.1, and -500
// gives 5.5 and is cut to 5. NaN fails ordinary comparisons, so it needs to end at 5 explicitly.
TEST_F(PlatformBridgeTest, LaunchWaitIsFiveSecondsMinusTheHostsTimeClamped) {
    struct Case {
        float leftMs, wait;
    };
    // A host answer that is not a number must not keep the start-up screen up for ever.
    for (const Case c : {Case{7000, 0.1f}, Case{1200, 3.8f}, Case{-500, 5.f}, Case{0, 5.f}, Case{4950, 0.1f},
                         Case{std::nanf(""), 5.f}}) {
        // Clears isInit. Without this the second case would find the bridge already initialised
        // and keep the wait of the first.
        SetUp();
        auto host = std::make_shared<eng::ScriptedHost>();
        host->answer("internalGetLeftTime", HostValue{c.leftMs});
        eng::HostPlayerClass::get().setCurrentActivity(host);
        Platform::init();
        EXPECT_NEAR(Platform::lanuchWaitTime, c.wait, 1e-5f) << c.leftMs;
        EXPECT_EQ(host->count("internalGetLeftTime"), 1);
        Platform::init();  // once per process
        EXPECT_EQ(host->count("internalGetLeftTime"), 1);
        TearDown();
    }
}

// The development flag has to be set before init, since init is where the choice to bind is made.
// The host is available here but stays unbound, the launch wait stays at 0, and a later operation
// does not reach it either.
TEST_F(PlatformBridgeTest, DevelopmentBuildsNeverBind) {
    auto host = std::make_shared<eng::ScriptedHost>();
    eng::HostPlayerClass::get().setCurrentActivity(host);
    Platform::developmentBuild = true;
    Platform::init();
    EXPECT_EQ(Platform::currentActivity, nullptr);
    EXPECT_FLOAT_EQ(Platform::lanuchWaitTime, 0.f);
    Platform::showMoreGames();
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(PlatformBridgeTest, MethodNamesAndArgumentBoxing) {
    auto host = bindHost();
    // showFeatureView sends nothing while hasRate is false, so its two rows need the flag set.
    GameData::hasRate = true;
    struct Case {
        std::function<void()> op;
        std::string method;
        HostArgs args;
    };
    // Host methods are found by name, so the strings must match character for character, unusual
    // spellings included. The boxed types matter as well: the third notification argument is a
    // 64-bit integer even though 259200000 would fit in 32 bits. showFeatureView without an
    // argument sends position 0, and MIDDLE_LONG sends 3.
    const Case cases[] = {
        {Platform::showFullScreenSmall, "internalShowFullScreenSmall", {}},
        {Platform::showFullScreenSmallExit, "internalShowFullScreenExitSmall", {}},
        {Platform::hideFullScreenSmall, "internalHideFullScreenSmall", {}},
        {Platform::isFullScreenSmallShowing, "internalIsFullScreenSmallShowing", {}},
        {Platform::willShowFullScreenSamll, "internalIsFulScreenSmallReady", {}},
        {Platform::disableFakeLoading, "internalHideFakeLoading", {}},
        {[] { Platform::showFeatureView(); }, "internalShowFeatureView", {std::int32_t{0}}},
        {[] { Platform::showFeatureView(static_cast<int>(FeatureViewPosType::MIDDLE_LONG)); },
         "internalShowFeatureView", {std::int32_t{3}}},
        {Platform::hideFeatureView, "internalHideFeatureView", {}},
        {Platform::playRewardVideo, "internalPlayReward", {}},
        {Platform::canShowVideoBt, "internalCanVedioBtShow", {}},
        {Platform::canShowDailyBonus, "internalCanShowBonus", {}},
        {Platform::getDailyBonusDay, "internalGetDailyBonusDay", {}},
        {Platform::setDailyBonusDay, "internalSetDailyBonusDay", {}},
        {Platform::getBonusAlreadyGetCount, "internalGetBonusAlreadyGetCount", {}},
        {[] { Platform::setNotification(2, 1, 259200000, "Veldrane", "msg"); }, "internalSetNotification",
         {std::int32_t{2}, std::int32_t{1}, std::int64_t{259200000}, std::string("Veldrane"), std::string("msg")}},
        {[] { Platform::cancleNotification(2); }, "internalCancelNotification", {std::int32_t{2}}},
        {Platform::showMoreGames, "internalMoreGames", {}},
        {Platform::rating, "internalDirectToMarket", {}},
        {Platform::quitGame, "internalQuitGame", {}},
        {Platform::readMoney, "internalGetMoneyAmounts", {}},
        {[] { Platform::saveMoney(1500); }, "internalSaveMoneyAmounts", {std::int32_t{1500}}},
        {Platform::readCoins, "internalGetGoldAmounts", {}},
        {[] { Platform::saveCoins(7); }, "internalSaveGoldAmounts", {std::int32_t{7}}},
        {Platform::getScreenInch, "GetScreenInches", {}},
        {Platform::getScreenWidth, "GetScreenInchesWidth", {}},
        {Platform::getScreenHeight, "GetScreenInchesHeight", {}},
        {Platform::ConsumeOrientationFixResume, "consumeOrientationFixResume", {}},
        {[] { Platform::flurryEvent_onRetryTime(12); }, "flurryEvent_onRetryTime", {std::int32_t{12}}},
        {[] { Platform::flurryEvent_onLogLevelSecondDay(4); }, "flurryEvent_onLogLevelSecondDay", {std::int32_t{4}}},
        {[] { Platform::flurryEvent_onLogMotoLevel(3, 5); }, "flurryEvent_onLogMotoLevel",
         {std::int32_t{3}, std::int32_t{5}}},
    };
    for (const Case& c : cases) {
        // Drops the call of the previous row, so that exactly one call must remain and index 0
        // belongs to this operation.
        host->clearCalls();
        c.op();
        // Stops the test here on a mismatch, because the next checks index into the list.
        ASSERT_EQ(host->calls().size(), 1u) << c.method;
        EXPECT_EQ(host->calls()[0].method, c.method);
        EXPECT_EQ(host->calls()[0].args, c.args) << c.method;
    }
}

// Covers the way back from the host: typed answers pass through, a bool where an integer is
// expected counts as no answer, and an operation without a scripted answer gives its default.
TEST_F(PlatformBridgeTest, ResultsComeFromTheHost) {
    auto host = bindHost();
    host->answer("internalGetMoneyAmounts", HostValue{std::int32_t{900}});
    host->answer("internalGetBonusAlreadyGetCount", HostValue{std::int32_t{4}});
    host->answer("internalCanShowBonus", HostValue{true});
    host->answer("GetScreenInchesWidth", HostValue{5.f});
    host->answer("GetScreenInches", HostValue{6.1});
    host->answer("internalGetGoldAmounts", HostValue{true});  // a confused host: the default
    EXPECT_EQ(Platform::readMoney(), 900);
    EXPECT_EQ(Platform::getBonusAlreadyGetCount(), 4);
    EXPECT_TRUE(Platform::canShowDailyBonus());
    // The width is converted from inches, 5 x 2.54 = 12.7, whereas getScreenInch below hands the
    // host's 6.1 through unchanged.
    EXPECT_FLOAT_EQ(Platform::getScreenWidth(), 12.7f);
    EXPECT_DOUBLE_EQ(Platform::getScreenInch(), 6.1);
    EXPECT_EQ(Platform::readCoins(), -1);
    // No answer is scripted for the save: with a host bound it reports true, where the same call
    // without a host reports false.
    EXPECT_TRUE(Platform::saveMoney(3));
    EXPECT_EQ(Platform::getDailyBonusDay(), 0);  // unanswered
}

// Both the default and an explicit position are held back while hasRate is false; the request is
// dropped before it gets to the host.
TEST_F(PlatformBridgeTest, FeatureViewWaitsForTheRatingDialog) {
    auto host = bindHost();
    GameData::hasRate = false;
    Platform::showFeatureView();
    Platform::showFeatureView(1);
    EXPECT_TRUE(host->calls().empty());
}

// The hook has to run before the host call, because the video itself takes the game away and
// brings it back. Both sides write into one list, which makes their relative order visible.
TEST_F(PlatformBridgeTest, RewardVideoTellsTheAdLayerFirst) {
    std::vector<std::string> order;
    PlatformHooks::get().suppressNextResumeInterstitial = [&] { order.push_back("suppress"); };
    Platform::init();
    Platform::playRewardVideo();  // no host: nothing at all
    EXPECT_TRUE(order.empty());

    // The init above ran without a host and used up the single initialisation. A second SetUp
    // resets it, and also clears the hooks, so the hook is installed again before the host is
    // bound.
    SetUp();
    PlatformHooks::get().suppressNextResumeInterstitial = [&] { order.push_back("suppress"); };
    auto host = bindHost();
    host->answer("internalPlayReward", [&](const HostArgs&) {
        order.push_back("play");
        return HostValue{};
    });
    Platform::playRewardVideo();
    EXPECT_EQ(order, (std::vector<std::string>{"suppress", "play"}));
}

// Binding through init also routes the wallet to the host: reads are answered by it, and a save
// goes to it and leaves no "money" key in the local store.
TEST_F(PlatformBridgeTest, TheHostHoldsTheWalletOnceBound) {
    auto host = bindHost();
    host->answer("internalGetMoneyAmounts", HostValue{std::int32_t{2500}});
    EXPECT_EQ(GameData::readMoney(), 2500);
    GameData::setMoney(2600);
    GameData::saveData();
    // One save for both lines above: setMoney and saveData together send the amount a single time.
    ASSERT_EQ(host->count("internalSaveMoneyAmounts"), 1);
    EXPECT_EQ(host->callsTo("internalSaveMoneyAmounts")[0].args, (HostArgs{std::int32_t{2600}}));
    EXPECT_FALSE(eng::KeyValueStore::shared().hasKey("money"));
}
