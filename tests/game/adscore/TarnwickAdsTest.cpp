/*
 * Checks how the static ads facade starts: backend registration, the ready list, the enabled flag,
 * and the scene component that starts the facade once the API level allows it. The facade and
 * MobileAds keep process-wide state, so FacadeTest resets both around each test and puts a
 * scripted network behind MobileAds. Tests of the facade alone use a hand-fired backend. Those
 * that go through MobileAds must wait for its startup thread and then run an engine frame, since
 * the result is handed over on the main thread. The fixture leaves registered prefabs in place,
 * which is why the missing-template test comes before the tests that register one.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/platform/BuildInfo.h"
#include "game/adscore/AdsBootstrap.h"
#include "game/adscore/GoogleMobileAdsBackend.h"
#include "game/adscore/TarnwickAds.h"
#include "game/host/DeviceUtil.h"
#include "engine/ui/UIScreen.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/mobileads/ScriptedAdNetwork.h"

#include <gtest/gtest.h>

#include <optional>

TEST(BootstrapTemplate, MissingTemplateWarns) {
    eng::Log::setStderrEnabled(false);
    eng::LogCapture log;
    eng::Engine e({std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    // This test comes first in the file: nothing is registered under the path yet.
    ASSERT_FALSE(eng::Resources::hasPrefab(AdsBootstrap::ResourcePath));
    AdsBootstrap::Ensure();
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "[AdsBootstrap] Resources 未找到 DEZAd/AdsBootstrap"));
    EXPECT_EQ(AdsBootstrap::instance, nullptr);
}

namespace {
// Keeps the ready callback instead of calling it, so a test can look at the started-but-not-ready
// state and then fire onReady itself. The starts counter shows how often the facade really
// initialised its backend.
class ManualBackend : public IAdsBackend {
public:
    int starts = 0;
    std::function<void()> onReady;
    void Initialize(std::function<void()> ready) override {
        ++starts;
        onReady = std::move(ready);
    }
};

class FacadeTest : public ::testing::Test {
protected:
    // The log capture is opened last, so the counts in a test do not include lines logged by the
    // resets.
    void SetUp() override {
        eng::Log::setStderrEnabled(false);
        TarnwickAds::ResetForTests();
        mobileads::MobileAds::ResetForTests();
        network = std::make_shared<mobileads::ScriptedAdNetwork>();
        mobileads::MobileAds::SetNetwork(network);
        log.emplace();
    }
    // The engine goes before the statics are reset, so its objects are destroyed while the facade
    // still has its state. Clearing the API level query keeps one test's fake level out of the
    // next. BootstrapGatesOnTheApiLevel also calls this by hand, so it has to work more than once
    // per test; resetting an empty optional does nothing.
    void TearDown() override {
        log.reset();
        engine.reset();
        eng::BuildInfo::setApiLevelQuery(nullptr);
        TarnwickAds::ResetForTests();
        mobileads::MobileAds::ResetForTests();
    }
    // Builds the engine on first use, so tests that never need a frame run without one, and a call
    // after TearDown gets a fresh engine.
    eng::Engine& e() {
        if (!engine) engine.emplace(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        return *engine;
    }
    std::optional<eng::LogCapture> log;
    std::optional<eng::Engine> engine;
    std::shared_ptr<mobileads::ScriptedAdNetwork> network;
};
} // namespace

TEST_F(FacadeTest, ReadyListRunsEachCallbackOnceAndLateOnesAtOnce) {
    auto backend = std::make_shared<ManualBackend>();
    ASSERT_TRUE(TarnwickAds::Use(backend));
    std::vector<std::string> calls;
    TarnwickAds::AddOnReady([&] { calls.push_back("first"); });
    auto removed = TarnwickAds::AddOnReady([&] { calls.push_back("removed"); });
    TarnwickAds::RemoveOnReady(removed);
    // A callback that subscribes another while the list fires: that one runs at once, once.
    TarnwickAds::RegisterAfterReady([&] {
        calls.push_back("second");
        TarnwickAds::AddOnReady([&] { calls.push_back("nested"); });
    });
    // A null callback must not reach the firing loop as something to call: invoking an empty
    // std::function throws. The exact list compared below shows that it leaves no trace.
    TarnwickAds::RegisterAfterReady(nullptr);
    TarnwickAds::OnCreate();
    // The second OnCreate must not initialise again, hence one start for two calls.
    TarnwickAds::OnCreate();
    EXPECT_EQ(backend->starts, 1);
    EXPECT_FALSE(TarnwickAds::IsReady());
    EXPECT_TRUE(calls.empty());
    backend->onReady();
    EXPECT_TRUE(TarnwickAds::IsReady());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "nested"}));
    // Once the facade is ready, the callback runs inside AddOnReady itself, so "late" is already
    // in the list on the next line. A size of 4 (first, second, nested, late) also shows that the
    // earlier callbacks were not run again.
    TarnwickAds::AddOnReady([&] { calls.push_back("late"); });
    EXPECT_EQ(calls.back(), "late");
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(FacadeTest, UseRulesAndOnCreateWithoutBackend) {
    EXPECT_FALSE(TarnwickAds::Use(nullptr));
    EXPECT_TRUE(log->contains(eng::LogLevel::Error, "backend"));
    // Without a backend OnCreate logs an error and does not count as started, so the Use calls
    // further down are still accepted.
    TarnwickAds::OnCreate();
    EXPECT_TRUE(log->contains(eng::LogLevel::Error,
                              "[TarnwickAds] 未注册 IAdsBackend。请确保已依赖 com.veldrane.ads.mobileads（会自动 Use）。"));
    EXPECT_FALSE(TarnwickAds::IsStarted());
    auto first = std::make_shared<ManualBackend>();
    auto second = std::make_shared<ManualBackend>();
    TarnwickAds::Use(first);
    TarnwickAds::Use(second);  // the last Use before OnCreate wins
    TarnwickAds::OnCreate();
    EXPECT_EQ(first->starts, 0);
    EXPECT_EQ(second->starts, 1);
    auto third = std::make_shared<ManualBackend>();
    EXPECT_FALSE(TarnwickAds::Use(third));
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[TarnwickAds] OnCreate 已开始，忽略再次 Use。"));
    // A repeated OnCreate neither switches to the refused backend nor restarts the one in use.
    TarnwickAds::OnCreate();
    EXPECT_EQ(third->starts, 0);
    EXPECT_EQ(second->starts, 1);
}

TEST_F(FacadeTest, AdsEnabledAnnouncesOnlyRealChanges) {
    std::vector<bool> seen;
    auto h = TarnwickAds::AddOnAdsEnabledChanged([&](bool v) { seen.push_back(v); });
    // Ads are enabled after a reset, so setting true is no change and produces neither a callback
    // nor a log line.
    TarnwickAds::SetAdsEnabled(true);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(log->contains("SetAdsEnabled"));
    TarnwickAds::SetAdsEnabled(false);
    TarnwickAds::SetAdsEnabled(false);
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    EXPECT_EQ(log->count("[TarnwickAds] SetAdsEnabled=False"), 1);
    TarnwickAds::RemoveOnAdsEnabledChanged(h);
    // This is a real change, so it is logged, but the removed handler is not told and seen keeps
    // its single entry.
    TarnwickAds::SetAdsEnabled(true);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(log->contains("[TarnwickAds] SetAdsEnabled=True"));
}

TEST_F(FacadeTest, GoogleBackendReportsAdaptersOnTheMainThreadNextFrame) {
    e();
    network->adapters = {{"com.veldrane.mobileads.HouseAdapter", {mobileads::AdapterState::Ready, 14, ""}},
                         {"com.example.Mediation", {mobileads::AdapterState::NotReady, 250, ""}}};
    GoogleMobileAdsBackend::EnsureRegistered();
    // Both entry points register the same backend; the second call finds it registered and does
    // not log again.
    GoogleMobileAdsBackend::RegisterBeforeSceneLoad();
    EXPECT_EQ(log->count("[TarnwickAds.Google] Backend registered."), 1);
    TarnwickAds::OnCreate();
    // Waiting here makes the next check deterministic: the startup thread is finished, yet the
    // facade is not ready until a frame runs.
    mobileads::MobileAds::WaitForStartupThread();
    EXPECT_FALSE(TarnwickAds::IsReady());  // the status waits for the main thread
    e().frame();
    EXPECT_TRUE(TarnwickAds::IsReady());
    auto lines = log->lines();
    std::vector<std::string> google;
    // Keeps the lines that start with the backend's prefix. Comparing the whole list then checks
    // their order, and that nothing else was logged under that prefix.
    for (auto& l : lines)
        if (l.text.rfind("[TarnwickAds.Google] ", 0) == 0) google.push_back(l.text);
    EXPECT_EQ(google, (std::vector<std::string>{"[TarnwickAds.Google] Backend registered.",
                                                 "[TarnwickAds.Google] Adapter=com.veldrane.mobileads.HouseAdapter State=Ready Latency=14ms",
                                                 "[TarnwickAds.Google] Adapter=com.example.Mediation State=NotReady Latency=250ms",
                                                 "[TarnwickAds.Google] MobileAds 初始化完成。"}));
}

TEST_F(FacadeTest, MissingInitStatusLeavesTheFacadeStarted) {
    e();
    network->nullStatus = true;
    GoogleMobileAdsBackend::EnsureRegistered();
    int ready = 0;
    TarnwickAds::AddOnReady([&] { ++ready; });
    TarnwickAds::OnCreate();
    mobileads::MobileAds::WaitForStartupThread();
    // Several frames give a late ready signal the chance to arrive, so the zero count below does
    // not come from looking too early.
    e().runFrames(5);
    EXPECT_TRUE(log->contains(eng::LogLevel::Error, "[TarnwickAds.Google] MobileAds initStatus is null"));
    EXPECT_TRUE(TarnwickAds::IsStarted());
    EXPECT_FALSE(TarnwickAds::IsReady());
    EXPECT_EQ(ready, 0);
}

namespace {
// The object is named "Template" on purpose: the gate test expects "AdsBootstrap", so Ensure has
// to rename what the factory returns.
eng::Object* buildBootstrap(eng::Object* parent) {
    eng::Object* o = eng::createObject("Template", parent);
    o->addComponent<AdsBootstrap>();
    return o;
}
} // namespace

TEST_F(FacadeTest, BootstrapGatesOnTheApiLevel) {
    // Pairs the level the query reports with the number expected in the log and whether the facade
    // starts. An unknown level is logged as 0 and so falls under the minimum of 23.
    struct Case {
        std::optional<int> level;
        int logged;
        bool starts;
    };
    eng::Resources::registerPrefab(AdsBootstrap::ResourcePath, buildBootstrap);
    for (const Case& c : {Case{34, 34, true}, Case{23, 23, true}, Case{22, 22, false}, Case{std::nullopt, 0, false}}) {
        SCOPED_TRACE(c.logged);
        // Runs the fixture cycle by hand so that each case begins with reset statics and an empty
        // log. It has to come before setApiLevelQuery, because TearDown clears the query.
        TearDown();
        SetUp();
        eng::BuildInfo::setApiLevelQuery([c] { return c.level; });
        e();
        AdsBootstrap::Ensure();
        ASSERT_NE(AdsBootstrap::instance, nullptr);
        EXPECT_EQ(AdsBootstrap::instance->object().name(), "AdsBootstrap");
        EXPECT_TRUE(AdsBootstrap::instance->object().survivesSceneLoad());
        e().frame();
        EXPECT_TRUE(log->contains(fmt::format("AdsBootstrap AndroidSdkVersion={}", c.logged)));
        EXPECT_EQ(log->contains("AdsBootstrap skip init, AndroidSdkVersion < 23"), !c.starts);
        EXPECT_EQ(TarnwickAds::IsStarted(), c.starts);
        EXPECT_EQ(e().find("DEZMeshColliderKeep"), nullptr);
        // The keep-alive collider is a build-time device: it has no mesh and must not say so.
        EXPECT_FALSE(log->contains("DEZMeshColliderKeep"));
        if (c.starts) {
            mobileads::MobileAds::WaitForStartupThread();
            e().frame();
            EXPECT_TRUE(TarnwickAds::IsReady());
        }
    }
}

TEST_F(FacadeTest, BootstrapEnsureFindsOneOrWarnsAndASecondDestroysItself) {
    e();
    // This factory yields nothing, so Ensure can end up with an instance only by finding the
    // placed one.
    eng::Resources::registerPrefab(AdsBootstrap::ResourcePath, [](eng::Object*) -> eng::Object* { return nullptr; });
    // A bootstrap placed in the scene is found rather than a second one built.
    auto* placed = e().createObject("Placed")->addComponent<AdsBootstrap>();
    // Clearing the pointer forces Ensure to search the scene instead of returning a known
    // instance.
    AdsBootstrap::instance = nullptr;
    AdsBootstrap::Ensure();
    EXPECT_EQ(AdsBootstrap::instance, placed);

    auto* second = e().createObject("Again");
    second->addComponent<AdsBootstrap>();
    e().runFrames(2);
    EXPECT_FALSE(e().isAlive(second));
    EXPECT_EQ(AdsBootstrap::instance, placed);
    // One level line for two components: the duplicate removed itself without going through the
    // level check.
    EXPECT_EQ(log->count("AdsBootstrap AndroidSdkVersion="), 1);
}


TEST_F(FacadeTest, BootstrapMeasuresTheScreenAndFollowsResizesWhileItLives) {
    // The size is set before the component is added, so its first measurement reads these values.
    e().systemInfo().screenWidth = 1600;
    e().systemInfo().screenHeight = 720;
    auto* boot = e().createObject("Boot")->addComponent<AdsBootstrap>();
    EXPECT_TRUE(DeviceUtil::inited);
    e().systemInfo().screenWidth = 2400;
    e().systemInfo().screenHeight = 1080;
    eng::UIScreen::setSize({2400, 1080});
    EXPECT_FLOAT_EQ(DeviceUtil::width, 2400.f);
    e().destroy(&boot->object());
    e().systemInfo().screenWidth = 1280;
    eng::UIScreen::setSize({1280, 1080});
    EXPECT_FLOAT_EQ(DeviceUtil::width, 2400.f);  // no longer listening
}
