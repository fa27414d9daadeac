#pragma once
// The menu scene started as the program starts it, on a manual clock, over a fresh store in a
// temporary data directory, with no host bound.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/HostMessages.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UIButton.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MainMenuScene.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/HostWallet.h"
#include "game/gamedata/LocalClock.h"
#include "game/host/Platform.h"
#include "game/host/PlatformHooks.h"
#include "game/race/GameController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>
#include <unistd.h>

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("veldrane-menucore-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        LocalClock::setNowOverride(noon(2025, 3, 10));
        freshProcess();
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
    }
    void TearDown() override {
        input.reset();
        engine.reset();
        eng::KeyValueStore::shared().close();
        Platform::currentActivity = nullptr;
        HostWallet::uninstall();
        LocalClock::setNowOverride(std::nullopt);
        std::filesystem::remove_all(dir);
    }

    static std::chrono::system_clock::time_point noon(int y, int m, int d) {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = m - 1;
        tm.tm_mday = d;
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&tm));
    }

    static void freshProcess() {
        MainMenuGameControl::hasGlobalInit = false;
        MainMenuGameControl::hasGetDeviceData = false;
        MainMenuGameControl::isVrBack = false;
        Platform::jc = nullptr;
        Platform::currentActivity = nullptr;
        Platform::isInit = false;
        Platform::instance = nullptr;
        Platform::lanuchWaitTime = 0.f;
        Platform::hasWaitFakeLoadingOver = false;
        PlatformHooks::get() = {};
        HostWallet::uninstall();
        eng::HostMessages::clear();
        GlobalData::gameState = static_cast<int>(GameState::Null);
        GlobalData::previousState = static_cast<int>(GameState::Null);
        GameController::debugMode = true;
    }

    // Starts the menu and runs until its first screen is open (launch wait, then half a second).
    void startMenu() {
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        input = std::make_unique<eng::InputSystem>(*engine);
        registerMainMenuScene(*engine);
        engine->loadScene("MainMenu");
        engine->runFrames(60);
    }

    // A player who has named the rider already, so no dialog covers the home page.
    void startNamedPlayer() {
        startMenu();
        GameData::setPlayerName("Rider");
        GameData::setHasCreateName(true);
        // Past the tutorial, so no step holds the back key or lifts a button.
        for (int i = 0; i < GameData::TUTORIAL_COUNT; ++i) GameData::setHasPassTutorial(i, true);
        GameData::saveData();
        input.reset();
        engine.reset();
        freshProcess();
        startMenu();
    }

    void pressKey(eng::Key key) {
        eng::Input::injectKey(key, true);
        engine->runFrames(1);
        eng::Input::injectKey(key, false);
        engine->runFrames(1);
    }

    // The open panel's object of that class name, searched below the scene's objects.
    eng::Object* panel(const std::string& name) const {
        for (eng::Object* o : engine->rootObjects()) {
            if (eng::Object* hit = findIn(o, name)) return hit;
        }
        return nullptr;
    }
    static eng::Object* findIn(eng::Object* o, const std::string& name) {
        if (o->isDestroyed()) return nullptr;
        if (o->name() == name) return o;
        for (eng::Transform* c : o->transform().children())
            if (eng::Object* hit = findIn(&c->object(), name)) return hit;
        return nullptr;
    }
    eng::UIButton* button(const std::string& panelName, const std::string& field) const {
        eng::Object* p = panel(panelName);
        eng::Object* b = p ? findIn(p, field) : nullptr;
        return b ? b->getComponent<eng::UIButton>() : nullptr;
    }
    // Presses the field's button as a tap would, then lets a frame pass.
    void click(const std::string& panelName, const std::string& field) {
        eng::UIButton* b = button(panelName, field);
        ASSERT_NE(b, nullptr) << panelName << "." << field;
        b->onClick();
        engine->runFrames(1);
    }

    static GameState state() { return static_cast<GameState>(GlobalData::gameState); }
    static GameState previous() { return static_cast<GameState>(GlobalData::previousState); }

    std::filesystem::path dir;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::InputSystem> input;
};
