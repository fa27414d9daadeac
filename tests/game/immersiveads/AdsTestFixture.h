/*
 * Gives the ad tests one shared setup: an engine on a hand-driven clock, a scripted ad network and
 * a fresh data directory. Process-wide state is cleared both before and after each test, so tests
 * in one process can't see each other's ads or queued events. Tests normally script the network
 * first, then make the facade and manager ready, then create the inventory, whose loads consume
 * the script. Frames move time on, so waits are counted exactly and no test sleeps.
 */
#pragma once
// A manual-clock engine with the ad library's process-wide state reset, the scripted network in
// place of the house ads, and a temporary data directory for the analytics queue.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "game/adscore/IAdsBackend.h"
#include "game/adscore/TarnwickAds.h"
#include "game/analytics/AppAnalyticsCollector.h"
#include "game/immersiveads/ImmersiveAdInventory.h"
#include "game/immersiveads/ImmersiveInGameAdMgr.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/mobileads/ScriptedAdNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

// Reports ready on the next frame, like a real backend that answers through the dispatcher.
class NextFrameBackend : public IAdsBackend {
public:
    int starts = 0;
    void Initialize(std::function<void()> onReady) override {
        ++starts;
        // Only the latest callback is kept; a second call before fire() replaces the first.
        pending = std::move(onReady);
    }
    void fire() {
        // Emptied before the call, so a second fire() does nothing and the callback may register a
        // new one.
        if (auto f = std::exchange(pending, nullptr)) f();
    }
    std::function<void()> pending;
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setStderrEnabled(false);
        // Cleared first, so the reset can't undo the network and data directory set below.
        resetStatics();
        dataDir = std::filesystem::temp_directory_path() /
                  ("veldrane_ads_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run may have left a directory of the same name, with old events in it.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        eng::Paths::setDataDir(dataDir);
        network = std::make_shared<mobileads::ScriptedAdNetwork>();
        mobileads::MobileAds::SetNetwork(network);
        engine.emplace(eng::EngineConfig{clock, eng::PHYSICS_STEP});
        engine->systemInfo().graphicsDeviceAvailable = true;
        // A ratio of about 2.222, on which the ScreenPriority expectations rest.
        engine->systemInfo().screenWidth = 2400;
        engine->systemInfo().screenHeight = 1080;
        log.emplace();
    }
    void TearDown() override {
        // The engine goes before the statics, since components may still use them while being
        // destroyed.
        log.reset();
        engine.reset();
        resetStatics();
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing.
        std::filesystem::remove_all(dataDir, ec);
    }
    static void resetStatics() {
        mobileads::MobileAds::ResetForTests();
        TarnwickAds::ResetForTests();
        ImmersiveInGameAdMgr::ResetForTests();
        AppAnalyticsCollector::ResetForNewRun();
    }

    eng::Engine& e() { return *engine; }

    // The facade ready, through a backend that answers on demand.
    void makeFacadeReady() {
        backend = std::make_shared<NextFrameBackend>();
        TarnwickAds::Use(backend);
        TarnwickAds::OnCreate();
        backend->fire();
    }

    // Facade ready and an initialised manager.
    ImmersiveInGameAdMgr* makeInitializedManager() {
        makeFacadeReady();
        auto* mgr = e().createObject("AdMgr")->addComponent<ImmersiveInGameAdMgr>();
        e().runUntil([mgr] { return mgr->IsInitialized(); }, 10);
        return mgr;
    }

    ImmersiveAdInventory* makeInventory(std::vector<ImmersiveAdConfig> slots) {
        return e().createObject("Inventory")->addComponent<ImmersiveAdInventory>(std::move(slots));
    }

    static ImmersiveAdConfig slot(std::string name, std::string unit, std::vector<ImmersiveAdAspectRatioPreset> aspects = {},
                                  ImmersiveAspectLoadMode mode = ImmersiveAspectLoadMode::None,
                                  ImmersiveAdType type = ImmersiveAdType::SCENE_3D) {
        ImmersiveAdConfig c;
        c.adName = std::move(name);
        c.adUnitId = std::move(unit);
        // An empty list leaves the config's default, a single 1:1.
        if (!aspects.empty()) c.aspectRatios = std::move(aspects);
        c.aspectLoadMode = mode;
        c.adType = type;
        return c;
    }

    // Runs frames for this many seconds of the manual clock.
    void runSeconds(double seconds) { e().runFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Steps 1/60 s, matching the 60 in runSeconds: 5.2 s becomes 312 frames.
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(1.0 / 60.0);
    // Optional, so it is built only after the directory and network are in place.
    std::optional<eng::Engine> engine;
    std::optional<eng::LogCapture> log;
    std::shared_ptr<mobileads::ScriptedAdNetwork> network;
    std::shared_ptr<NextFrameBackend> backend;
    std::filesystem::path dataDir;
};
