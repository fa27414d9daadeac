/*
 * Gives each test a private progress store by pointing the process-wide KeyValueStore at a new
 * directory and closing it again afterwards. SetUp also detaches the wallet hook and marks the
 * device as good, because both are global and would carry over from the test before.
 */
#pragma once
// Each test gets the shared progress store on a fresh file of its own, and a clean wallet hook.
#include "engine/storage/KeyValueStore.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/HostWallet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("veldrane-gamedata-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // The process id can recur between runs, so leftovers under the same name are cleared
        // before the store opens.
        std::filesystem::remove_all(dir);
        eng::KeyValueStore::shared().close();
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
        HostWallet::uninstall();
        GlobalData::isGoodDevice = true;
    }
    void TearDown() override {
        eng::KeyValueStore::shared().close();
        HostWallet::uninstall();
        std::filesystem::remove_all(dir);
    }
    eng::KeyValueStore& store() { return eng::KeyValueStore::shared(); }
    std::filesystem::path file() const { return dir / "progress.db"; }

    std::filesystem::path dir;
};
