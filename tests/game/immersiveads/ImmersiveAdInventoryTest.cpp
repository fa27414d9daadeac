/*
 * Drives the ad inventory against the scripted network and checks which requests it makes, when,
 * and who hears about the results. A slot goes from loading to ready, is taken, refreshed or
 * expired, and then loads again; failures lead to the next aspect or to a growing wait. Scripted
 * outcomes are used up in order, so they have to be pushed before the load that should meet them.
 * Several tests keep an ad pointer after the inventory has let go, to show that its later events
 * reach nobody.
 */
#include "AdsTestFixture.h"

#include "engine/core/Time.h"
#include "sdk/mobileads/AdComponents.h"

using P = ImmersiveAdAspectRatioPreset;
using M = ImmersiveAspectLoadMode;
using Outcome = mobileads::ScriptedAdNetwork::Outcome;

namespace {
// Stands in for the party that takes an ad. It counts the calls made to it directly, apart from
// the inventory's own subscribers.
struct Receiver : IImmersiveAdEventReceiver {
    int impressions = 0, clicks = 0, paid = 0;
    void OnAdImpression() override { ++impressions; }
    void OnAdClicked() override { ++clicks; }
    void OnAdPaidEvent(const mobileads::AdValue*) override { ++paid; }
};
} // namespace

class InventoryTest : public AdsTest {
protected:
    // Frame-by-frame until `count` requests of the unit were made; the real time of each.
    std::vector<double> requestTimes(const std::string& unit, size_t count, int maxFrames) {
        std::vector<double> times;
        // Requests made before the call are stamped with the current time, so the first gap is
        // counted from here.
        size_t seen = network->requestedAspects(unit).size();
        for (size_t i = 0; i < seen; ++i) times.push_back(eng::Time::realtimeSinceStartup());
        // Running out of frames ends the loop quietly with fewer times, so callers check the size
        // before using the gaps.
        for (int f = 0; f < maxFrames && times.size() < count; ++f) {
            e().frame();
            size_t now = network->requestedAspects(unit).size();
            // Several requests in one frame are each recorded, all with that frame's time.
            for (; seen < now; ++seen) times.push_back(eng::Time::realtimeSinceStartup());
        }
        return times;
    }
};

TEST_F(InventoryTest, ListOrderWalksAspectsThenBacksOffExponentially) {
    network->setDefault("u", Outcome::NoFill(3, "no fill"));
    makeInitializedManager();
    makeInventory({slot("s", "u", {P::Ratio16x5, P::Ratio32x5, P::Ratio1x1}, M::ListOrder)});
    // Seven requests cover two full walks and the start of a third. The six gaps add up to 2 + 2 +
    // 5 + 2 + 2 + 10 = 23 s, well inside the 40 s of frames.
    auto t = requestTimes("u", 7, 60 * 40);
    ASSERT_EQ(t.size(), 7u);
    const auto aspects = network->requestedAspects("u");
    EXPECT_EQ(std::vector<std::string>(aspects.begin(), aspects.begin() + 7),
              (std::vector<std::string>{"16:5", "32:5", "1:1", "16:5", "32:5", "1:1", "16:5"}));
    // Each gap is the wait plus the frame in which the failure arrives.
    const double expected[] = {2, 2, 5, 2, 2, 10};
    // The tolerance of 0.05 s is three frames, enough for the failure to arrive and the timer to
    // be noticed.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(t[i + 1] - t[i], expected[i], 0.05) << "gap " << i;
    // Counted per walk, not per request: six failed requests raise the fail count only twice.
    EXPECT_EQ(log->count("[ImmersiveAdInventory] All aspects failed, exponential retry adName=s"), 2);
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Next aspect in 2s adName=s next=32:5 (2/3) mode=ListOrder"));
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Aspect load failed adName=s aspect=1:1 (3/3) mode=ListOrder"));
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Retry scheduled adName=s in=10s failCount=2"));
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Load failed adName=s aspect=16:5 (1/3) mode=ListOrder code=3 msg=no fill"));
}

TEST_F(InventoryTest, BatchModeBackOffDoublesUpToTheCeiling) {
    network->setDefault("u", Outcome::NoFill(2, "offline"));
    makeInitializedManager();
    makeInventory({slot("s", "u", {P::Ratio16x5, P::Ratio1x1, P::Ratio16x5})});
    // The sixth failure comes after 5 + 10 + 20 + 40 + 60 = 135 s, so its wait is logged in time.
    // Doubling alone would give 80 s for the fifth, which the ceiling cuts to 60.
    runSeconds(200);
    for (auto [delay, count] : std::vector<std::pair<int, int>>{{5, 1}, {10, 2}, {20, 3}, {40, 4}, {60, 5}, {60, 6}})
        EXPECT_TRUE(log->contains(fmt::format("[ImmersiveAdInventory] Retry scheduled adName=s in={}s failCount={}", delay, count)))
            << delay << " " << count;
    // One request offers the de-duplicated list.
    EXPECT_EQ(network->requestedAspects("u").front(), "16:5,1:1");
    // With the whole list in one request there is no next aspect to step to.
    EXPECT_FALSE(log->contains("Next aspect"));
}

TEST_F(InventoryTest, ScreenPriorityStartsFromTheNearestAspectAfterSuccessAndTake) {
    makeInitializedManager();
    // The nearest aspect is listed last, so a walk in list order would ask for 32:5 first.
    auto* inv = makeInventory({slot("s", "u", {P::Ratio32x5, P::Ratio1x1, P::Ratio16x5}, M::ScreenPriority)});
    e().runUntil([&] { return inv->IsReady("s"); }, 10);
    ASSERT_TRUE(inv->Take("s", nullptr));
    e().runUntil([&] { return inv->IsReady("s"); }, 10);
    // Both the first load and the one started by the take begin at the nearest aspect; a success
    // does not move the start on.
    EXPECT_EQ(network->requestedAspects("u"), (std::vector<std::string>{"16:5", "16:5"}));
    // The position 1/3 counts in the sorted order, not in the configured list.
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Loading adName=s unit=u loader=Display3D aspect=16:5 (1/3) mode=ScreenPriority screen≈2.222"));
}

TEST_F(InventoryTest, DebugCycleAdvancesOnSuccessAndTakeKeepsThePosition) {
    makeInitializedManager();
    auto* inv = makeInventory({slot("s", "u", {P::Ratio16x5, P::Ratio32x5, P::Ratio1x1}, M::DebugCycle)});
    // One round more than there are aspects, to see the cycle wrap around to 16:5.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(e().runUntil([&] { return inv->IsReady("s"); }, 10));
        inv->Take("s", nullptr);
    }
    const auto asked = network->requestedAspects("u");
    // The last take has already started another load, so there may be more than four requests.
    ASSERT_GE(asked.size(), 4u);
    // Only the success moves the position. If the take moved it too, each round would skip one and
    // the second request would be 1:1.
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 4), (std::vector<std::string>{"16:5", "32:5", "1:1", "16:5"}));
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] DebugCycle next aspect adName=s -> 1:1 (3/3)"));
}

TEST_F(InventoryTest, RefreshMakesTheInFlightResultStale) {
    // Outcomes are handed out in order: the preload gets the slow answer of 10 frames, the refresh
    // the quick one of 2. The older request thus finishes last.
    network->push("u", Outcome::Fill(10));
    network->push("u", Outcome::Fill(2));
    makeInitializedManager();
    auto* inv = makeInventory({slot("s", "u")});
    e().runFrames(2);
    ASSERT_TRUE(inv->IsLoading("s"));
    inv->Refresh("s");
    e().runFrames(4);
    ASSERT_TRUE(inv->IsReady("s"));
    const mobileads::ImmersiveDisplayAd* fresh = inv->RuntimeFor("s")->ReadyAd.get();
    e().runFrames(10);  // the first request's ad arrives now and must not replace the fresh one
    EXPECT_EQ(inv->RuntimeFor("s")->ReadyAd.get(), fresh);
    // The outdated session has been dropped, leaving the one of the ready ad.
    EXPECT_EQ(inv->SessionCount(), 1);
    // Exactly one ad object sits in the park.
    EXPECT_EQ(inv->ParkRootFor(inv->RuntimeFor("s")->Config)->transform().childCount(), 1);
    // The late ad must not announce itself either, so the line appears once.
    EXPECT_EQ(log->count("[ImmersiveAdInventory] Ready adName=s"), 1);
}

TEST_F(InventoryTest, ReadyAdsExpireInTheFramePassAndOnAccess) {
    makeInitializedManager();
    auto* inv = makeInventory({slot("a", "ua"), slot("b", "ub")});
    e().runUntil([&] { return inv->IsReady("a") && inv->IsReady("b"); }, 10);
    // Holding the pointer keeps the ad object alive for the check after the inventory has
    // discarded it.
    auto oldA = inv->RuntimeFor("a")->ReadyAd;
    // Found by a caller before the frame pass sees it.
    clock->advance(3600);
    // The query itself throws out the expired ad and starts the reload, so no caller is offered an
    // ad that is too old, even between frames.
    EXPECT_FALSE(inv->IsReady("a"));
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Ready 未用过期(访问时) adName=a"));
    EXPECT_TRUE(inv->IsLoading("a"));
    EXPECT_TRUE(oldA->IsDestroyed());
    // The other slot is found by the frame pass.
    e().frame();
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Ready 未用过期 adName=b after=3600s"));
    EXPECT_TRUE(e().runUntil([&] { return inv->IsReady("a") && inv->IsReady("b"); }, 10));
    // Two first loads and one reload for each slot; finding the expiry on access must not lead to
    // a second reload in the frame pass.
    EXPECT_EQ(network->requests.size(), 4u);
}

TEST_F(InventoryTest, TakeHandsOverAndStartsTheNextLoad) {
    // Covers only the first request; the next one gets the default outcome and is filled.
    network->push("u", Outcome::NoFill());
    makeInitializedManager();
    auto* inv = makeInventory({slot("s", "u")});
    e().runFrames(3);  // failed; waiting 5 s
    ASSERT_FALSE(inv->IsLoading("s"));
    // Taking from an empty slot gives null and leaves the wait alone. Were it to start a load,
    // callers that ask over and over would defeat the back-off.
    EXPECT_EQ(inv->Take("s", nullptr), nullptr);
    EXPECT_FALSE(inv->IsLoading("s"));
    EXPECT_EQ(network->requests.size(), 1u);
    // Six seconds of frames, to outlast the 5 s retry.
    ASSERT_TRUE(e().runUntil([&] { return inv->IsReady("s"); }, 60 * 6));
    auto ad = inv->Take("s", nullptr);
    ASSERT_TRUE(ad);
    // The next load starts inside the take, so the slot is loading before another frame has run.
    EXPECT_TRUE(inv->IsLoading("s"));
    EXPECT_FALSE(inv->IsReady("s"));
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Take adName=s"));
    // The taken ad is still parked; it is the taker's to move.
    ASSERT_TRUE(ad->GameObject());
    EXPECT_EQ(ad->GameObject()->parent()->name(), ImmersiveAdInventory::WORLD_PARK_NAME);
}

TEST_F(InventoryTest, EventsReachSubscribersAndReceiverUntilTheSessionIsVoided) {
    makeInitializedManager();
    // 32:10 has the same ratio as 16:5, so the label reported later shows which name was kept.
    auto* inv = makeInventory({slot("s", "u", {P::Ratio32x10})});
    std::vector<ImmersiveAdEventInfoPtr> impressions;
    int clicks = 0, paid = 0;
    inv->AdImpression.Add([&](ImmersiveAdEventInfoPtr i) { impressions.push_back(i); });
    inv->AdClicked.Add([&](ImmersiveAdEventInfoPtr) { ++clicks; });
    // Counts only calls that carry a value, so a lost value would show up as a missing count.
    inv->AdPaid.Add([&](ImmersiveAdEventInfoPtr, const mobileads::AdValue* v) { paid += v ? 1 : 0; });
    e().runUntil([&] { return inv->IsReady("s"); }, 10);
    Receiver receiver;
    auto ad = inv->Take("s", &receiver);
    ad->FireImpressionEvent();
    ad->FireClickEvent();
    ad->FirePaidEvent({1200, "USD", mobileads::AdValuePrecision::Estimated});
    ASSERT_EQ(impressions.size(), 1u);
    // Reported under the label that was asked for, since it fits the delivered ratio.
    EXPECT_EQ(impressions[0]->aspect, "32:10");
    EXPECT_FLOAT_EQ(impressions[0]->aspectRatio, 3.2f);
    EXPECT_EQ(impressions[0]->adUnitId, "u");
    // Each event reaches both sides: the receiver given at the take and the inventory's
    // subscribers.
    EXPECT_EQ(receiver.impressions + receiver.clicks + receiver.paid, 3);
    EXPECT_EQ(clicks + paid, 2);

    // Ends the session from the taker's side. The ad object still exists and can fire, but from
    // here on its events are ignored.
    inv->NotifyAdDestroyed(ad);
    ad->FireImpressionEvent();
    ad->FireClickEvent();
    EXPECT_EQ(impressions.size(), 1u);
    // One impression and one click from before; the paid count is left out because no second paid
    // event is fired.
    EXPECT_EQ(receiver.impressions + receiver.clicks, 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InventoryTest, StaleAndFailedSessionsReachNobody) {
    network->push("u", Outcome::Fill(8));
    makeInitializedManager();
    auto* inv = makeInventory({slot("s", "u")});
    int events = 0;
    inv->AdImpression.Add([&](ImmersiveAdEventInfoPtr) { ++events; });
    // One frame puts the preload in flight, so the refresh has a running request to make outdated.
    e().frame();
    inv->Refresh("s");
    // Twelve frames outlast the 8 of the outdated request, so both answers are in by now.
    e().runFrames(12);
    eng::Object* park = inv->ParkRootFor(inv->RuntimeFor("s")->Config);
    // The outdated ad is thrown away on arrival and never stays in the park.
    ASSERT_EQ(park->transform().childCount(), 1);
    // A copy of the pointer, so that the ad can still fire after the refresh has destroyed it.
    auto ready = inv->RuntimeFor("s")->ReadyAd;
    ready->FireImpressionEvent();
    EXPECT_EQ(events, 1);
    inv->Refresh("s");  // destroys the ready ad: its session is void
    ready->FireImpressionEvent();
    EXPECT_EQ(events, 1);
}

TEST_F(InventoryTest, ReplacementPolicy) {
    makeInitializedManager();
    // No slots are needed, as the policy looks only at its arguments and the inventory's settings.
    auto* inv = makeInventory({});
    // Lets the clock pass 31 s, so that "now - 31" stays positive; a negative time would mean
    // never shown.
    runSeconds(40);
    const double now = eng::Time::realtimeSinceStartup();
    struct Case {
        ImmersiveReplaceAfterClickMode mode;
        bool clicked;
        double shownAgo;  // < 0: never shown
        bool nextShow;
        float showSeconds;
        bool expected;
    };
    using R = ImmersiveReplaceAfterClickMode;
    // Two rules are tested. A click replaces the ad at the moment its mode names. Apart from
    // clicks, an ad shown at least 30 s ago is replaced once it has been visible for 2 s, so 31 s
    // with 5 s visible passes and 31 s with 1 s does not.
    const Case cases[] = {
        {R::OnNextShow, true, 1, true, 0.5f, true},            // clicked: replaced at the next show
        {R::OnNextShow, true, 1, false, 0.5f, false},          // ... not while it stays on screen
        {R::ImmediateWhileShowing, true, 1, false, 0.5f, true},
        {R::Disabled, true, 1, true, 0.5f, false},
        {R::OnNextShow, false, 31, false, 5.f, true},           // old enough and seen long enough
        {R::OnNextShow, false, 31, false, 1.f, false},          // not visible for 2 s yet
        {R::OnNextShow, false, 29, true, 29.f, false},          // not 30 s old yet
        {R::OnNextShow, false, -1, true, 100.f, false},         // never shown
        {R::Disabled, true, 31, false, 5.f, true},              // the time rule applies to clicked ads too
    };
    for (const Case& c : cases) {
        inv->replaceAfterClick = c.mode;
        // Any negative age in the table is turned into the -1 that marks an ad never shown.
        const double shownAt = c.shownAgo < 0 ? -1.0 : now - c.shownAgo;
        EXPECT_EQ(inv->ShouldReplaceShowingAd(c.clicked, shownAt, c.nextShow, c.showSeconds), c.expected)
            << ImmersiveReplaceAfterClickModeName(c.mode) << " clicked=" << c.clicked << " ago=" << c.shownAgo;
    }
    inv->replaceMinShowSeconds = 0.f;
    // With no minimum, an old ad may go even after 0 s of visibility.
    EXPECT_TRUE(inv->ShouldReplaceShowingAd(false, now - 31, false, 0.f));
    inv->replaceAfterShowWithoutClickSeconds = 0.f;
    // Zero switches the time rule off; it does not mean "replace at once".
    EXPECT_FALSE(inv->ShouldReplaceShowingAd(false, now - 31, false, 100.f));
}

TEST_F(InventoryTest, BadSlotsAreLoggedAndTheRestKeepServing) {
    makeInitializedManager();
    auto dup = slot("s", "second-unit");
    // One good slot, a repeated name, an empty ad unit and an empty name. Each bad one must leave
    // the first slot working.
    auto* inv = makeInventory({slot("s", "u"), dup, slot("empty", ""), slot("", "nameless")});
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[ImmersiveAdInventory] 重复 adName: s"));
    ImmersiveAdConfig cfg;
    ASSERT_TRUE(inv->TryGetConfig("s", cfg));
    // The first slot of a name wins; the later one doesn't overwrite its ad unit.
    EXPECT_EQ(cfg.adUnitId, "u");
    // The repeated and the nameless slot are left out, but the one without an ad unit stays
    // registered.
    EXPECT_EQ(inv->SlotOrder(), (std::vector<std::string>{"s", "empty"}));
    EXPECT_TRUE(log->contains(eng::LogLevel::Error, "[ImmersiveAdInventory] adUnitId 为空 adName=empty"));
    // Never retried by itself.
    runSeconds(70);
    // 70 s is longer than the longest retry wait of 60 s, so a scheduled retry would have logged
    // the line again.
    EXPECT_EQ(log->count("adUnitId 为空 adName=empty"), 1);
    EXPECT_TRUE(inv->IsReady("s"));
    EXPECT_TRUE(network->requestedAspects("second-unit").empty());

    // Unknown names.
    inv->Refresh("nope");
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[ImmersiveAdInventory] 未知 adName: nope"));
    EXPECT_FALSE(inv->IsReady("nope"));
    EXPECT_FALSE(inv->IsLoading("nope"));
    EXPECT_EQ(inv->Take("nope", nullptr), nullptr);
    EXPECT_FALSE(inv->TryGetConfig("nope", cfg));
    // Starts at 1 to show that a failed query resets the output to 0.
    float ratio = 1.f;
    EXPECT_FALSE(inv->TryGetReadyAdAspectRatio("nope", ratio));
    EXPECT_EQ(ratio, 0.f);
}

TEST_F(InventoryTest, ThrowingSdkCallsAreContained) {
    network->throwOn("bad", mobileads::AdOperation::Load);
    network->throwOn("odd", mobileads::AdOperation::GetAspectRatio);
    network->throwOn("odd", mobileads::AdOperation::Destroy);
    makeInitializedManager();
    // The healthy slot comes last, so an exception escaping from either slot before it would keep
    // it from loading.
    auto* inv = makeInventory({slot("bad", "bad"), slot("odd", "odd"), slot("good", "good")});
    e().runFrames(3);
    // A refused request is a failed load: reported with the internal code and retried.
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[ImmersiveAdInventory] Load failed adName=bad code=0 msg=scripted Load failure on bad"));
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Retry scheduled adName=bad in=5s failCount=1"));
    EXPECT_TRUE(inv->IsReady("good"));
    ASSERT_TRUE(inv->IsReady("odd"));
    float ratio = 0.f;
    // The exception becomes a plain false for the caller, and the ad itself stays ready.
    EXPECT_FALSE(inv->TryGetReadyAdAspectRatio("odd", ratio));
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[ImmersiveAdInventory] GetAdObjectAspectRatio failed adName=odd"));
    // Refreshing has to destroy the ready ad. The failure there is logged, and the new load goes
    // ahead regardless.
    inv->Refresh("odd");
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[ImmersiveAdInventory] Destroy ReadyAd: scripted Destroy failure on odd"));
    EXPECT_TRUE(e().runUntil([&] { return inv->IsReady("odd"); }, 10));
}

TEST_F(InventoryTest, NothingLoadsBeforeImmersiveAdsAreReady) {
    // Only the facade is up; with no manager yet, immersive ads do not count as ready.
    makeFacadeReady();
    auto* inv = makeInventory({slot("s", "u")});
    inv->PreloadAll();
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[ImmersiveAdInventory] Immersive 未就绪，跳过 PreloadAll。"));
    // The direct call was refused outright, so not one request has reached the network.
    EXPECT_TRUE(network->requests.empty());
    // The preload queued at creation runs once the manager is initialised.
    auto* mgr = e().createObject("AdMgr")->addComponent<ImmersiveInGameAdMgr>();
    EXPECT_TRUE(e().runUntil([&] { return mgr->IsInitialized() && inv->IsReady("s"); }, 10));
}

TEST_F(InventoryTest, SecondInventoryDestroysItselfAndTheFirstKeepsServing) {
    makeInitializedManager();
    auto* first = makeInventory({slot("s", "u")});
    makeInventory({slot("t", "v")});  // gone once its creation returns
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[ImmersiveAdInventory] 已存在实例，销毁重复物体。"));
    e().runFrames(3);
    // The duplicate must not take over the instance pointer, nor clear it when it is destroyed.
    EXPECT_EQ(ImmersiveAdInventory::Instance(), first);
    EXPECT_TRUE(first->IsReady("s"));
    // The duplicate's slot was never loaded; it gave up before its preload.
    EXPECT_TRUE(network->requestedAspects("v").empty());
}

TEST_F(InventoryTest, CanvasSlotsParkInTheCanvasParkWithARectangle) {
    makeInitializedManager();
    auto* inv = makeInventory({slot("o", "u", {P::Ratio6x5}, M::None, ImmersiveAdType::UI_CANVAS)});
    e().runUntil([&] { return inv->IsReady("o"); }, 10);
    mobileads::AdRect* rect = nullptr;
    ASSERT_TRUE(inv->TryGetReadyAdRectTransform("o", rect));
    // The rectangle has the shape of the delivered creative: 6 / 5 = 1.2.
    EXPECT_FLOAT_EQ(rect->width() / rect->height(), 1.2f);
    EXPECT_EQ(rect->object().parent()->name(), ImmersiveAdInventory::CANVAS_PARK_NAME);
    // Parked ads sit under an inactive parent, so they are not drawn before someone takes them.
    EXPECT_FALSE(rect->object().activeInHierarchy());
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Ready adName=o type=UI_CANVAS loader=DisplayCanvas"));
    float ratio = 0;
    EXPECT_TRUE(inv->TryGetReadyAdAspectRatio("o", ratio));
    EXPECT_FLOAT_EQ(ratio, 1.2f);
}

TEST_F(InventoryTest, RetriesAndExpiryKeepRunningWhileTheGameIsPaused) {
    network->push("u", Outcome::NoFill());
    makeInitializedManager();
    auto* inv = makeInventory({slot("s", "u")});
    // Shortened from the 3600 s seen in the expiry test, so that one short run covers both the
    // retry and the expiry.
    inv->readyUnusedExpireSeconds = 10.f;
    e().runFrames(3);  // failed; the retry is 5 s away
    ASSERT_TRUE(log->contains("[ImmersiveAdInventory] Retry scheduled adName=s in=5s failCount=1"));
    // Stops scaled game time. Retry and expiry run on real time and must carry on, otherwise a
    // paused game would come back to outdated ads.
    e().time().setTimeScale(0);
    // The 5 s wait plus 0.2 s, or 12 frames, for the request to be sent and answered.
    runSeconds(5.2);
    ASSERT_TRUE(inv->IsReady("s"));
    EXPECT_EQ(network->requests.size(), 2u);
    runSeconds(10.1);
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Ready 未用过期 adName=s after=10s"));
    // The failed load, its retry and the reload after the expiry.
    EXPECT_EQ(network->requests.size(), 3u);
}

TEST_F(InventoryTest, DestroyedInventoryDropsItsAdsAndSilencesTakenOnes) {
    // Twenty frames, so this load is still running when the other two slots are ready.
    network->push("late", Outcome::Fill(20));
    makeInitializedManager();
    auto* inv = makeInventory({slot("a", "ua"), slot("b", "ub"), slot("c", "late")});
    e().runUntil([&] { return inv->IsReady("a") && inv->IsReady("b"); }, 10);
    ASSERT_TRUE(inv->IsLoading("c"));
    int events = 0;
    inv->AdImpression.Add([&](ImmersiveAdEventInfoPtr) { ++events; });
    Receiver receiver;
    // Three states at once: slot a is taken, b is ready and c is loading when the inventory goes.
    auto taken = inv->Take("a", &receiver);
    auto ready = inv->RuntimeFor("b")->ReadyAd;
    ASSERT_TRUE(taken && ready);

    e().destroy(&inv->object());
    e().frame();
    EXPECT_EQ(ImmersiveAdInventory::Instance(), nullptr);
    EXPECT_TRUE(ready->IsDestroyed());
    // The taker still holds this ad, but its events went through the inventory, so neither the
    // receiver nor the subscriber hears it.
    taken->FireImpressionEvent();
    ready->FireImpressionEvent();
    EXPECT_EQ(receiver.impressions, 0);
    EXPECT_EQ(events, 0);
    // The load still in flight arrives to nobody and its ad is thrown away, not parked anywhere.
    e().runFrames(25);
    int adObjects = 0;
    for (eng::Object* o : e().allObjects())
        if (o->name().rfind(mobileads::ImmersiveDisplayAd::OBJECT_PREFIX, 0) == 0) ++adObjects;
    // Zero covers the taken ad as well: it was never moved out of the park, so its object is gone
    // too.
    EXPECT_EQ(adObjects, 0);
    // The late answer must not set off a retry or a new load for an inventory that no longer
    // exists.
    EXPECT_EQ(network->requestedAspects("late").size(), 1u);
}

TEST_F(InventoryTest, ScreenPriorityWalksOutwardFromTheNearestAspectAndFollowsRotation) {
    network->setDefault("u", Outcome::NoFill());
    makeInitializedManager();
    // 2400 x 1080 (about 2.22): 16:5 (3.2) is nearest, then 1:1, then 32:5.
    auto* inv = makeInventory({slot("s", "u", {P::Ratio32x5, P::Ratio1x1, P::Ratio16x5}, M::ScreenPriority)});
    // Six seconds cover the two waits of 2 s between three failed aspects.
    requestTimes("u", 3, 60 * 6);
    const auto asked = network->requestedAspects("u");
    ASSERT_GE(asked.size(), 3u);
    // The distances from 2.22 are 0.98 for 16:5, 1.22 for 1:1 and 4.18 for 32:5.
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 3), (std::vector<std::string>{"16:5", "1:1", "32:5"}));
    // Turned to portrait (0.45), the order is worked out afresh: 1:1 first.
    e().systemInfo().screenWidth = 1080;
    e().systemInfo().screenHeight = 2400;
    // Replaced before the refresh, so that the first aspect asked for in portrait is also the one
    // delivered.
    network->setDefault("u", Outcome::Fill());
    inv->Refresh("s");
    e().runUntil([&] { return inv->IsReady("s"); }, 10);
    // At 0.45 the distance to 1:1 is 0.55 and to 16:5 is 2.75, so the starting aspect changes. An
    // order kept from the landscape walk would ask for 16:5 again.
    EXPECT_EQ(network->requestedAspects("u").back(), "1:1");
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Ready adName=s type=SCENE_3D loader=Display3D aspect=1:1 (1/3) mode=ScreenPriority screen≈0.45"));
}
