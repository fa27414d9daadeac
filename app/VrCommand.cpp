// The head-mounted ride from the command line. `--vr` opens it in the window instead of the main
// menu; `--headless --vr --seconds S` lets a simple scripted rider ride until its first crash or
// S seconds of game time, settles the best score as the result panel does and prints a line (or
// one JSON object with --result-json). `--vr-screenshot FILE` draws the same headless ride
// offscreen and writes its last frame; with a crash the result panel is given time to settle.
#include "app/AppCommand.h"
#include "app/GameScenes.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/gl/OffscreenRenderer.h"
#include "engine/input/Input.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/HostActivity.h"
#include "game/gamedata/AchievementData.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/LevelData.h"
#include "game/gamedata/MotoData.h"
#include "game/vr/VRAutoRider.h"
#include "game/vr/VRCameraController.h"
#include "game/vr/VRGameController.h"
#include "game/vr/VRUIComplete.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

namespace {

class VrCommand : public AppCommand {
public:
    void addOptions(CLI::App& app) override {
        _app = &app;
        app.add_flag("--vr", _vr, "Ride the head-mounted endless road instead of opening the main menu");
        app.add_option("--seconds", _seconds, "With --headless --vr: ride at most this many seconds of game time (default 60)")
            ->check(CLI::PositiveNumber);
        app.add_option("--vr-rider", _rider, "Who rides a headless --vr run: auto (steers round cars, default) or none");
        app.add_option("--vr-screenshot", _shot, "With --vr: draw the headless ride offscreen and write its last frame here");
        app.add_option("--vr-screenshot-size", _shotSize, "Picture size for --vr-screenshot, WIDTHxHEIGHT (default 1280x720)");
    }

    int configure(AppContext& ctx) override {
        if (!_vr) return 0;
        if (_rider != "auto" && _rider != "none") {
            std::fprintf(stderr, "--vr-rider must be auto or none, not '%s'\n", _rider.c_str());
            return 2;
        }
        if (!_shot.empty()) {
            if (std::sscanf(_shotSize.c_str(), "%dx%d", &_width, &_height) != 2 || _width < 16 || _height < 16 || _width > 8192 ||
                _height > 8192) {
                std::fprintf(stderr, "--vr-screenshot-size must be WIDTHxHEIGHT between 16 and 8192, not '%s'\n", _shotSize.c_str());
                return 2;
            }
            // The same frames every time: the manual clock of a headless run, drawn offscreen.
            ctx.headless = true;
        }
        return 0;
    }

    bool takesOverRun() const override { return _vr; }

    int run(AppContext& ctx) override {
        eng::Engine& engine = *ctx.engine;
        if (!prepareGameData()) return 1;
        GlobalData::isGoodDevice =
            GlobalData::isGoodDeviceFor(engine.systemInfo().systemMemoryMB, engine.systemInfo().graphicsMemoryMB);
        if (!GlobalData::isGoodDevice) {
            eng::Log::error("VR: this device is below the head-mounted ride's needs; the ride is not offered");
            return 1;
        }
        if (!ctx.headless) return runWindowed(ctx);
        return runHeadless(ctx);
    }

private:
    // The ride pays gold and keeps the best score in the progress store, as from the menu.
    static bool prepareGameData() {
        // The menu, if the player goes there later, loads everything again in its own order.
        AchievementData::init();
        if (!LevelData::init() || !MotoData::init()) {
            eng::Log::error("VR: the game data tables could not be read");
            return false;
        }
        GameData::init();
        GlobalData::init();
        return true;
    }

    int runWindowed(AppContext& ctx) {
        eng::WindowOptions options;
        if (ctx.frames >= 0) options.maxFrames = ctx.frames;
        options.eventHandlers.push_back(eng::Input::handleEvent);
        eng::Input::openDevices();
        eng::GameLoop loop(*ctx.engine, options);
        if (!loop.ok()) return 1;
        // The host first: the ride's bridge binds it as it is built and asks it for the screen's size.
        auto host = bindDesktopHost(*ctx.engine);
        addMenuNavigation(*ctx.engine);
        ctx.engine->loadScene("VRMode");
        int rc = loop.run();
        eng::HostPlayerClass::get().setCurrentActivity(nullptr);
        GameData::saveData();
        return rc;
    }

    int runHeadless(AppContext& ctx) {
        eng::Engine& engine = *ctx.engine;
        std::unique_ptr<eng::OffscreenRenderer> offscreen;
        if (!_shot.empty()) {
            offscreen = std::make_unique<eng::OffscreenRenderer>(engine, _width, _height);
            if (!offscreen->ok()) return 1;
        }
        engine.loadScene("VRMode");
        engine.frame();
        if (!VRCameraController::instance || !VRGameController::instance) {
            eng::Log::error("VR: the ride's scene did not build");
            return 1;
        }
        if (_rider == "auto") engine.createObject("VRAutoRider")->addComponent<VRAutoRider>();

        const double start = engine.time().time();
        bool crashed = false;
        double rode = 0;
        int coins = 0, boosts = 0, stage = 0;
        float score = 0.f, top = 0.f;
        // One frame at a time until the first crash or the time is up.
        while (rode < _seconds) {
            engine.frame();
            VRCameraController* r = VRCameraController::instance;
            VRGameController* g = VRGameController::instance;
            if (!r || !g) break;
            rode = engine.time().time() - start;
            coins = r->currentCoin;
            boosts = r->boostsTaken;
            stage = g->currentRoadIndex;
            score = g->currentScore;
            top = std::max(top, r->topSpeed);
            if (r->isPlayCrashAnim || r->hasStop) {
                crashed = true;
                break;
            }
        }
        int best = 0;
        if (crashed) {
            // The result panel settles the best score two seconds after the crash.
            engine.runUntil([] { return VRGameController::instance && VRGameController::instance->uicomplete &&
                                        VRGameController::instance->uicomplete->object().activeSelf(); },
                            4 * 60);
            if (offscreen) engine.runFrames(90);
            best = GameData::bestScore;
        } else {
            best = VRUIComplete::settleBest(score);
        }
        GameData::saveData();

        if (offscreen) {
            if (!offscreen->savePNG(_shot)) return 1;
            eng::Log::infof("VR picture '{}' written: {}x{}, {} draw calls", _shot, _width, _height, offscreen->stats().drawCalls);
        }
        if (_app->count("--result-json") > 0) {
            nlohmann::ordered_json j;
            j["mode"] = "vr";
            j["seconds"] = std::round(rode * 10.0) / 10.0;
            j["score"] = static_cast<long long>(score);
            j["bestScore"] = best;
            j["coins"] = coins;
            j["boosts"] = boosts;
            j["stage"] = stage;
            j["crashed"] = crashed;
            j["maxSpeed"] = std::round(static_cast<double>(top) * 10.0) / 10.0;
            std::cout << j.dump() << std::endl;
        } else {
            std::printf("VR ride: %.1f s, score %lld, best %d, coins %d, boosts %d, stage %d, %s, top speed %.1f\n", rode,
                        static_cast<long long>(score), best, coins, boosts, stage, crashed ? "crashed" : "no crash", top);
        }
        return 0;
    }

    CLI::App* _app = nullptr;
    bool _vr = false;
    double _seconds = 60.0;
    std::string _rider = "auto";
    std::string _shot;
    std::string _shotSize = "1280x720";
    int _width = 1280, _height = 720;
};

} // namespace

VELDRANE_APP_COMMAND(VrCommand);
