#include "game/raceui/RaceScenes.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/bike/BikeModels.h"
#include "game/bike/BikeRaceHost.h"
#include "game/bike/GravityControl.h"
#include "game/bike/TestLoop.h"
#include "game/frontend/FakeLoading.h"
#include "game/frontend/Loading.h"
#include "game/frontend/LoadingView.h"
#include "game/frontend/MenuPanels.h"
#include "game/frontend/UIBikerShow.h"
#include "game/gamedata/GlobalData.h"
#include "game/race/AudioController.h"
#include "game/race/CameraProps.h"
#include "game/race/GameController.h"
#include "game/race/MiniMap.h"
#include "game/race/MiniMapViewport.h"
#include "game/host/UICameraAdjust.h"
#include "game/race/RaceBikeHost.h"
#include "game/race/SceneLoader.h"
#include "game/race/SmoothFollow.h"
#include "game/race/SmoothLookat.h"
#include "game/raceui/HeadlessRider.h"
#include "game/raceui/HudView.h"
#include "game/raceui/RaceEffects.h"
#include "game/raceui/UIControlInPlay.h"
#include "game/raceui/UIComplete.h"
#include "game/raceui/UIPause.h"
#include "game/raceui/UIPlay.h"
#include "engine/core/Resources.h"
#include "engine/ui/UINames.h"
#include "game/sounds/GameSounds.h"
#include "game/tracks/TrackMaterials.h"
#include "game/tracks/TrackPrefabs.h"

namespace {
// Installs the race as the bikes' host for as long as the race scene lives.
class RaceHostInstaller : public eng::Component {
public:
    void awake() override { BikeRaceHost::instance = &host; }
    void onDestroy() override {
        if (BikeRaceHost::instance == &host) BikeRaceHost::instance = nullptr;
        SceneLoader::clear();
    }

private:
    RaceBikeHost host;
};

void buildRacing(eng::Engine& engine, const RaceSceneOptions& options) {
    registerRaceResources();
    TestLoop::defineLayers();
    const int miniMapLayer = eng::LayerMask::defineLayer("MiniMap");
    eng::PhysicsWorld::ensure(engine);

    eng::createObject("RaceHost")->addComponent<RaceHostInstaller>();

    eng::Object* sky = eng::createObject("sky");
    sky->addComponent<eng::MeshFilter>()->mesh = eng::Primitives::skyDome(1400.f);
    sky->addComponent<eng::MeshRenderer>()->setSharedMaterial(TrackMaterials::get("sky"));
    eng::RenderSettings::current().skybox = TrackMaterials::get("sky");
    eng::RenderSettings::current().fog = true;
    eng::RenderSettings::current().fogStartDistance = 250.f;
    eng::RenderSettings::current().fogEndDistance = 1300.f;

    eng::Object* sun = eng::createObject("Directional Light");
    sun->addComponent<eng::Light>();
    sun->transform().setEulerAngles(eng::Vec3(50.f, 35.f, 0.f));

    // The chase camera sees everything but the minimap, which the UI camera draws in a corner.
    eng::Object* cam = eng::createObject("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<eng::Camera>();
    camera->farClipPlane = 1500.f;
    camera->cullingMask = ~(1u << miniMapLayer);
    cam->addComponent<SmoothFollow>();
    cam->addComponent<SmoothLookat>();
    auto* cull = cam->addComponent<CameraLayerCullDistance>();
    cull->layerCullDis.fill(0.f);
    cam->addComponent<eng::AudioListener>();

    eng::Object* uiCam = eng::createObject("UICamera");
    auto* ui = uiCam->addComponent<eng::Camera>();
    ui->depth = 1.f;
    ui->clearFlags = eng::CameraClearFlags::Depth;
    ui->cullingMask = 1u << miniMapLayer;
    // The minimap sits in the top-right corner, below the pause button, at one size in UI units
    // on every screen shape; the camera renders at that rectangle's own proportions.
    uiCam->addComponent<MiniMapViewport>();
    uiCam->addComponent<UICameraAdjust>();
    ui->nearClipPlane = 0.01f;
    ui->farClipPlane = 20.f;

    // Tilt steering: read every frame, used when the player chose tilt.
    eng::createObject("GravityControl")->addComponent<GravityControl>();

    eng::Object* sound = eng::createObject("AudioController");
    sound->addComponent<AudioController>()->createSources();

    eng::Object* controller = eng::createObject("GameController");
    auto* gc = controller->addComponent<GameController>();
    gc->uiCamera = &uiCam->transform();
    gc->mainCamera = camera;
    gc->trackIDForDebug = GlobalData::currentTrackID;
    gc->playerMotoIDForDebug = GlobalData::currentPlayerMotoID;
    controller->addComponent<MiniMap>();
    // Markers: a small disc per bike on the minimap layer; the first, in yellow, is the
    // player's (the minimap swaps it into the player's grid slot).
    float markerY = TrackPrefabs::minimapFit(GlobalData::currentTrackID).centre.y + 0.004f;
    for (int i = 0; i < 6; ++i) {
        eng::Object* m = eng::createObject("miniPoint");
        m->setLayer(miniMapLayer);
        m->addComponent<eng::MeshFilter>()->mesh = eng::Primitives::sphere(0.018f, 8, 4);
        auto mat = std::make_shared<eng::Material>(eng::ShaderKind::Unlit,
                                                   eng::Color(0.9f, 0.2f, 0.15f, 1));
        m->addComponent<eng::MeshRenderer>()->setSharedMaterial(i == 0 ? TrackMaterials::get("minimapMarker") : mat);
        m->transform().setPosition(eng::Vec3(0, markerY, 0));
        gc->miniPoint.push_back(&m->transform());
    }

    eng::Object* uiRoot = eng::createObject("UIRoot");
    eng::createObject("UIPlay", uiRoot)->addComponent<UIPlay>();
    uiRoot->addComponent<UIControlInPlay>();
    gc->thisRoot = uiRoot;
    // Nobody looks at a headless race: its screens keep their state without widgets.
    if (options.drawn()) uiRoot->addComponent<HudView>();

    LoadingView::createContinuation(options.drawn());
    eng::createObject("UIBikerShow")->addComponent<UIBikerShow>();
    if (options.autopilot) eng::createObject("HeadlessRider")->addComponent<HeadlessRider>();
}
} // namespace

void registerRaceResources() {
    static bool panels = [] {
        // The pause menu and the results screen, created on demand by the race UI root; the
        // HUD view draws them.
        eng::Resources::registerPrefab("UI/UIPause", [](eng::Object* parent) {
            eng::Object* o = eng::createObject("UIPause", parent);
            o->addComponent<UIPause>();
            return o;
        });
        eng::Resources::registerPrefab("UI/UIComplete", [](eng::Object* parent) {
            eng::Object* o = eng::createObject("UIComplete", parent);
            o->addComponent<UIComplete>();
            return o;
        });
        // Their buttons live in the HUD view's dialogs; scripts address them by these names.
        eng::UINames::declare("UIPause", {"btResume", "btReset", "btMenu", "btGravityNormal", "btJoyStickNormal"});
        eng::UINames::declareView("UIPause", "pauseMenu");
        eng::UINames::declare("UIComplete", {"btRetry", "btNextRace", "currentPlayerRank", "rewardMoney", "timeValue",
                                             "distanceValue", "moneyValue", "trackName"});
        eng::UINames::declareView("UIComplete", "results");
        eng::UINames::declare("UIPlay", {"btAddSpeed", "btReduceSpeed", "btSwitchVision", "btPause", "rank", "laps", "clock", "speed"});
        eng::UINames::declareView("UIPlay", "hud");
        return true;
    }();
    (void)panels;
    registerRaceEffects();
    TrackPrefabs::registerAll();
    BikeModels::registerAll();
    GameSounds::registerResources();
    // The rating dialog over the results comes from the menu's group of dialogs.
    registerExtraPanels();
}

void registerRaceScenes(eng::Engine& engine, RaceSceneOptions options) {
    engine.registerScene("Loading", [options](eng::Engine&) {
        eng::Object* o = eng::createObject("Loading");
        Loading* l = o->addComponent<Loading>();
        if (options.drawn()) o->addComponent<LoadingView>()->state = &l->screen;
    });
    engine.registerScene("Racing", [options](eng::Engine& e) { buildRacing(e, options); });
}
