#pragma once
// The ride's scene built as the program builds it, on a manual clock of 1/60 s frames, over a
// fresh store in a temporary data directory, with no host bound.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/gamedata/AchievementData.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/LevelData.h"
#include "game/gamedata/MotoData.h"
#include "game/vr/VRAiControl.h"
#include "game/vr/VRAiPool.h"
#include "game/vr/VRCameraController.h"
#include "game/vr/VRCoinPool.h"
#include "game/vr/VRGameController.h"
#include "game/vr/VRInputController.h"
#include "game/vr/VROilPool.h"
#include "game/vr/VRRoadManager.h"
#include "game/vr/VRUIComplete.h"
#include "game/vr/VrPanels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <unistd.h>

class VrFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.f / 60.f;

    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("veldrane-vr-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
        eng::Random::seed(11);
        eng::Input::reset();
        MainMenuGameControl::isVrBack = false;
        AchievementData::init();
        ASSERT_TRUE(LevelData::init());
        ASSERT_TRUE(MotoData::init());
        GameData::init();
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(DT), eng::PHYSICS_STEP});
        input = std::make_unique<eng::InputSystem>(*engine);
        registerVrScenes(*engine);
        engine->registerScene("MainMenu", [](eng::Engine&) {});
    }
    void TearDown() override {
        input.reset();
        engine.reset();
        eng::Input::reset();
        VRInputController::ratioX = 0.f;
        eng::KeyValueStore::shared().close();
        std::filesystem::remove_all(dir);
    }

    // The ride, started: every component has run its start.
    void startRide() {
        engine->loadScene("VRMode");
        engine->frame();
        ASSERT_NE(rider(), nullptr);
        ASSERT_NE(game(), nullptr);
    }
    // Nothing in the way: the traffic and boost pools are emptied, so a test rides undisturbed.
    void clearRoad() {
        VRAiPool::instance->recycleAllCar();
        VRAiPool::instance->carList.clear();
        VRAiPool::instance->recycleAllCar();
        VROilPool::instance->recycleAllOil();
    }
    void seconds(float s) { engine->runFrames(static_cast<int>(s / DT + 0.5f)); }
    static VRCameraController* rider() { return VRCameraController::instance; }
    static VRGameController* game() { return VRGameController::instance; }
    eng::Vec3 riderPos() const { return rider()->transform().position(); }
    // Holds a steady lean through the accelerometer, as a phone in a viewer gives it.
    static void lean(float x) { eng::Input::injectAcceleration({x, 0.f, -1.f}); }

    std::filesystem::path dir;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::InputSystem> input;
};
