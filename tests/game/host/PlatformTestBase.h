/*
 * Base fixture for the host tests. Platform, its hooks, the panel registry, the wallet hook and
 * the store are all process-wide, so SetUp puts each back to a known state and TearDown releases
 * them. SetUp may be called again inside a test to allow another Platform::init.
 */
#pragma once
// A clean bridge for every test: no host bound, class state reset, hooks and panels cleared, and
// the progress store on a fresh file.
#include "engine/core/Engine.h"
#include "engine/platform/HostMessages.h"
#include "engine/platform/ScriptedHost.h"
#include "engine/storage/KeyValueStore.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/HostWallet.h"
#include "game/host/Platform.h"
#include "game/host/PlatformHooks.h"
#include "game/host/VideoRewardPanels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <unistd.h>

class PlatformTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::jc = nullptr;
        Platform::currentActivity = nullptr;
        Platform::isInit = false;
        Platform::instance = nullptr;
        Platform::lanuchWaitTime = 0.f;
        Platform::hasWaitFakeLoadingOver = false;
        Platform::developmentBuild = false;
        eng::HostPlayerClass::get().setCurrentActivity(nullptr);
        eng::HostMessages::clear();
        PlatformHooks::get() = {};
        VideoRewardPanels::clear();
        HostWallet::uninstall();

        // Counts SetUp calls, not tests, so a repeated SetUp also gets a directory of its own.
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("veldrane-host-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        eng::KeyValueStore::shared().close();
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
        // Runs last, when the wallet hook is off and the fresh store is open.
        GameData::init();
    }
    void TearDown() override {
        // The store is closed before its directory is deleted.
        eng::KeyValueStore::shared().close();
        eng::HostPlayerClass::get().setCurrentActivity(nullptr);
        Platform::currentActivity = nullptr;
        HostWallet::uninstall();
        PlatformHooks::get() = {};
        std::filesystem::remove_all(dir);
    }

    // Binds a scripted host the way the device does: through the player class, then init.
    std::shared_ptr<eng::ScriptedHost> bindHost() {
        auto host = std::make_shared<eng::ScriptedHost>();
        // Has to come before init, which takes the current activity from here and does so once.
        eng::HostPlayerClass::get().setCurrentActivity(host);
        Platform::init();
        // Forgets the calls init made, such as internalGetLeftTime, so that tests count from zero.
        host->clearCalls();
        return host;
    }

    std::filesystem::path dir;
};
