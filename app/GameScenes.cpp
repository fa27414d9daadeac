#include "app/GameScenes.h"

#include "app/DevOverlay.h"
#include "app/SponsorClip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/platform/DesktopHost.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/HostMessages.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UINavigation.h"
#include "game/adplacement/AdTestScene.h"
#include "game/frontend/MainMenuScene.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/race/GameController.h"
#include "game/raceui/RaceScenes.h"
#include "game/raceui/UIComplete.h"
#include "game/raceui/UIPause.h"
#include "game/vr/VrPanels.h"

namespace {

// Shows the desktop host's notifications when their time comes (checked about once a second).
class HostPump : public eng::EngineSystem {
public:
    HostPump(eng::Engine& engine, std::shared_ptr<eng::DesktopHost> host) : _engine(engine), _host(std::move(host)) {}
    void beginFrame() override {
        double now = _engine.time().realtimeSinceStartup();
        if (now - _last < 1.0) return;
        _last = now;
        _host->pollNotifications();
        // As a phone's host does when a video has loaded: the game learns that one is ready
        // (the bridge keeps it off during the tutorial).
        if (_host->videoReady() && !GlobalData::canPressVedioReward) eng::HostMessages::post("Platform", "setVideoButton", "1");
    }

private:
    eng::Engine& _engine;
    std::shared_ptr<eng::DesktopHost> _host;
    double _last = -1.0;
};

} // namespace

void registerGameScenes(eng::Engine& engine, AppContext&) {
    registerMainMenuScene(engine);
    // "Loading" and "Racing": the menu's way into a race and back.
    registerRaceScenes(engine);
    // "VRLoading" and "VRMode", and the home page's two dialogs that lead there.
    registerVrScenes(engine);
    // The tester's ad scene (--ads-test, or the ad debug panel's button).
    AdTestScene::Register(engine);
}

void addMenuNavigation(eng::Engine& engine) {
    eng::Object* o = engine.createObject("UINavigation");
    o->dontDestroyOnLoad();
    auto* nav = o->addComponent<eng::UINavigation>();
    // On the track the arrow keys ride the bike: the focus wakes only over the race's menus.
    nav->activeWhen = [] { return !GameController::instance || UIPause::isShowing || UIComplete::instance != nullptr; };
}

std::shared_ptr<eng::DesktopHost> bindDesktopHost(eng::Engine& engine) {
    eng::DesktopHost::Settings settings;
    settings.walletMoneyKey = GameData::MONEY;
    settings.walletGoldKey = GameData::GOLD;
    auto host = std::make_shared<eng::DesktopHost>(eng::KeyValueStore::shared(), settings);
    host->setVideoPlayer([&engine](std::function<void(bool)> finished) { SponsorClip::play(engine, std::move(finished)); },
                         &SponsorClip::available);
    eng::HostPlayerClass::get().setCurrentActivity(host);
    // The pump lives as long as the process: the host outlives every scene.
    static std::unique_ptr<HostPump> pump;
    if (pump) engine.removeSystem(pump.get());
    pump = std::make_unique<HostPump>(engine, host);
    engine.addSystem(pump.get());
    return host;
}

int runWindowedGame(AppContext& ctx, const std::function<void(eng::GameLoop&)>& beforeRun, int width, int height) {
    eng::WindowOptions options;
    if (ctx.frames >= 0) options.maxFrames = ctx.frames;
    options.width = ctx.windowWidth;
    options.height = ctx.windowHeight;
    // A size asked for by the caller (a script's --window-size) wins over the options file's.
    if (width > 0 && height > 0) {
        options.width = width;
        options.height = height;
    }
    options.eventHandlers.push_back(eng::Input::handleEvent);
    if (ctx.windowSetup) ctx.windowSetup(options);
    eng::Input::openDevices();
    // Built once the window exists, so the screen-sized UI lays out for the real screen.
    options.firstScene = ctx.firstScene;
    eng::GameLoop loop(*ctx.engine, options);
    if (!loop.ok()) return 1;
    auto host = bindDesktopHost(*ctx.engine);
    addMenuNavigation(*ctx.engine);
    DevOverlay overlay(*ctx.engine);
    if (beforeRun) beforeRun(loop);
    int rc = loop.run();
    eng::HostPlayerClass::get().setCurrentActivity(nullptr);
    return rc;
}
