// The whole ad start-up on the house network, headless, as the main menu starts it.
#include "AdsTestFixture.h"

#include "engine/platform/BuildInfo.h"
#include "game/adscore/AdsBootstrap.h"
#include "game/immersiveads/AdsBootstrapTemplate.h"
#include "tools/ingest/IngestServer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

// Starts from the common ad fixture and then replaces its network and device settings, so the
// statements after AdsTest::SetUp have the last word. The display stays absent unless a test
// switches the headless one on before starting up.
class AdsHeadlessCheck : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The house network, and no GPU: a headless run.
        mobileads::MobileAds::SetNetwork(nullptr);
        e().systemInfo().graphicsDeviceAvailable = false;
        // With no query set the API level reads 34, which the start-up log and the events below
        // both show.
        eng::BuildInfo::setApiLevelQuery(nullptr);
        AdsBootstrapTemplate::RegisterAdsStartup();
    }
    void TearDown() override {
        // The registered parts outlive a test, and their callbacks refer to its local variables.
        // They must be gone before another test builds the template.
        AdsBootstrapTemplate::ClearPartsForTests();
        AdsTest::TearDown();
    }
    // Waiting for the thread covers just the SDK's own start-up. What follows from it is handled
    // in later frames, so the tests keep running frames after this call.
    void startLikeTheMenu() {
        AdsBootstrap::Ensure();
        e().frame();  // the bootstrap's start hands start-up to the SDK
        mobileads::MobileAds::WaitForStartupThread();
    }
    // Answers false while the inventory does not exist yet, so it can be polled right from the
    // start.
    bool allSlotsReady() {
        auto* inv = ImmersiveAdInventory::Instance();
        if (!inv) return false;
        for (const auto& s : AdsBootstrapTemplate::GameSlots())
            if (!inv->IsReady(s.adName)) return false;
        return true;
    }
};

TEST_F(AdsHeadlessCheck, EverySlotPreloadsFromTheMainMenuOn) {
    mobileads::MobileAds::SetHeadlessDisplay(true);
    // Other persistent ad objects join the template before it is built.
    bool wasInactive = false;
    // The callback runs when the template is built, not here, so it has to be registered before
    // start-up. It records that the root is still inactive at that moment, which lets parts be
    // attached before anything on the root becomes active.
    AdsBootstrapTemplate::AddPart([&](eng::Object* root) {
        wasInactive = !root->activeSelf();
        e().createObject("AdPlacement", root);
    });
    startLikeTheMenu();
    EXPECT_TRUE(wasInactive);
    ASSERT_NE(AdsBootstrap::instance->object().find("AdPlacement"), nullptr);
    ASSERT_TRUE(e().runUntil([&] { return allSlotsReady(); }, 120));
    for (const char* line : {"[TarnwickAds.Google] Backend registered.", "AdsBootstrap AndroidSdkVersion=34",
                             "[TarnwickAds.Google] Adapter=com.veldrane.mobileads.HouseAdapter State=Ready Latency=14ms",
                             "[TarnwickAds.Google] MobileAds 初始化完成。",
                             "[ImmersiveAdMgr] Supported=True, computeShaders=False, graphicsDevice=Null, platform=Linux",
                             "[ImmersiveAdMgr] ImmersiveInGameDisplayAd 初始化完成。", "[ImmersiveAdAnalytics] subscribed"})
        EXPECT_TRUE(log->contains(line)) << line;
    const auto slots = AdsBootstrapTemplate::GameSlots();
    // An empty slot list would make allSlotsReady true at once; the fixed count rules that out.
    ASSERT_EQ(slots.size(), 6u);
    for (const auto& s : slots) {
        EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Ready adName=" + s.adName + " type=" + ImmersiveAdTypeName(s.adType)))
            << s.adName;
        EXPECT_FALSE(s.adUnitId.empty());
    }
    EXPECT_TRUE(log->contains("[ImmersiveAdInventory] Loading adName=overlay_interstitial unit=house-overlay-interstitial "
                              "loader=DisplayCanvas aspect=19:10 (1/4) mode=ScreenPriority screen≈2.222"));

    // The analytics queue received a request and a success per slot.
    int requests = 0, successes = 0;
    // The pending events are JSON texts, one per entry. Each comparison adds 0 or 1, so six slots
    // give six requests and six successes.
    for (const std::string& line : AppAnalyticsCollector::PendingEvents()) {
        auto ev = nlohmann::json::parse(line);
        requests += ev["event_name"] == "immersive_ad_load_request";
        successes += ev["event_name"] == "immersive_ad_load_success";
    }
    EXPECT_EQ(requests, 6);
    EXPECT_EQ(successes, 6);

    // Every object of the ad library survives the menu's scene change.
    eng::Object* root = &AdsBootstrap::instance->object();
    e().registerScene("Racing", [](eng::Engine& en) { en.createObject("Track"); });
    e().loadScene("Racing");
    // The root is the same object as before the scene change, and the loaded ads are still ready,
    // so nothing has to be requested again.
    EXPECT_TRUE(e().isAlive(root));
    EXPECT_TRUE(allSlotsReady());
}

// The two layers are independent: the ad SDK itself becomes ready, while the immersive part gives
// up when the graphics device stays null. No slot starts loading, and so no analytics event is
// queued.
TEST_F(AdsHeadlessCheck, WithoutADisplayImmersiveAdsStayOff) {
    startLikeTheMenu();
    // Enough frames for the manager to stop waiting for a device and log that it gives up.
    e().runFrames(130);
    EXPECT_TRUE(TarnwickAds::IsReady());
    EXPECT_TRUE(log->contains(eng::LogLevel::Error, "[ImmersiveAdMgr] Graphics device 仍为 null，放弃 Immersive 初始化。"));
    EXPECT_FALSE(ImmersiveAdInventory::Instance()->IsLoading("overlay_main"));
    EXPECT_TRUE(AppAnalyticsCollector::PendingEvents().empty());
}

TEST_F(AdsHeadlessCheck, LoadEventsReachTheIngestionServerWithEveryField) {
    ingest::IngestServer server;
    ASSERT_TRUE(server.start());
    // Set before start-up, so that the first events already go to the local server.
    AppAnalyticsCollector::SetEndpoint(server.url());
    mobileads::MobileAds::SetHeadlessDisplay(true);
    startLikeTheMenu();
    // A request and a success per slot: ten go at once, the last two as soon as those are in.
    for (int i = 0; i < 3000 && server.events().size() < 12; ++i) {
        // Frames move the game's side forward, while the transfer to the server takes real time,
        // hence the short sleep. The loop is bounded at 3000 passes so that a lost event fails the
        // test and does not hang it.
        e().frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto events = server.events();
    ASSERT_EQ(events.size(), 12u);
    // Twelve events leave in two batches, 10 + 2, and none is sent twice.
    EXPECT_EQ(server.batchSizes(), (std::vector<int>{10, 2}));
    const std::vector<std::string> keys{"event_name", "ad_unit_id", "ad_name",   "aspect",  "aspect_mode", "attempt",
                                        "error_code", "error_type", "loaded_aspect", "event_id", "user_id", "timestamp",
                                        "app_id",     "app_version", "api_level", "country", "is_test"};
    std::map<std::string, int> perName;
    for (const auto& ev : events) {
        std::vector<std::string> got;
        for (auto& [k, v] : ev.items()) got.push_back(k);
        // Compares names and order together, so an added, missing or moved field fails.
        EXPECT_EQ(got, keys) << ev.dump();
        ++perName[ev["event_name"].get<std::string>()];
        // Requests and successes carry the error fields too, filled with -1 and "unknown", so the
        // set of fields is the same for both kinds.
        EXPECT_EQ(ev["error_code"], -1);
        EXPECT_EQ(ev["error_type"], "unknown");
        EXPECT_EQ(ev["event_id"].get<std::string>().size(), 32u);
        // The user id is shared by all events of the run.
        EXPECT_EQ(ev["user_id"], events[0]["user_id"]);
        // The level is sent as text, not as a number.
        EXPECT_EQ(ev["api_level"], "34");
        EXPECT_EQ(ev["is_test"], false);
        // A success names the aspect it delivered; a request has none yet.
        if (ev["event_name"] == "immersive_ad_load_success") EXPECT_EQ(ev["loaded_aspect"], ev["aspect"]) << ev.dump();
        else EXPECT_EQ(ev["loaded_aspect"], "");
    }
    EXPECT_EQ(perName, (std::map<std::string, int>{{"immersive_ad_load_request", 6}, {"immersive_ad_load_success", 6}}));
    // The server has them all; the game forgets them once it reads the answer.
    for (int i = 0; i < 3000 && !AppAnalyticsCollector::PendingEvents().empty(); ++i) {
        e().frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Delivery alone is not enough: the queue empties after the game has handled the server's
    // answer, which takes further frames.
    EXPECT_TRUE(AppAnalyticsCollector::PendingEvents().empty());
    server.stop();
}
