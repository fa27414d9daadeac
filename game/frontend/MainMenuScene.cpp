#include "game/frontend/MainMenuScene.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/UIBuild.h"
#include "game/adplacement/AdPlacementScene.h"
#include "game/adplacement/DEZOverlayAds.h"
#include "game/frontend/FakeLoading.h"
#include "game/frontend/LoadingView.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuGarageSet.h"
#include "game/frontend/MenuPanels.h"
#include "game/frontend/MotoShowManager.h"
#include "game/frontend/PlayerControlInMenu.h"
#include "game/frontend/ShowroomModels.h"
#include "game/frontend/TurtorialManager.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/gamedata/Garage.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/Platform.h"
#include "game/race/AudioController.h"

namespace {
// The camera's two views of the turntable: the home page's, with the bike to the right of the
// buttons, and a closer one centred on the bike.
const eng::Vec3 CAMERA_NORMAL{-2.9f, 0.55f, -4.9f};
const eng::Vec3 CAMERA_REFIT{-1.4f, 0.35f, -4.1f};
const eng::Vec3 CAMERA_LOOK{-1.25f, -0.15f, 0.6f};
} // namespace

void buildMainMenuScene(eng::Engine& engine) {
    registerMenuPanels();
    MenuGarageSet::registerResources();
    ShowroomModels::registerAll();

    // The bridge comes first: the menu reads its launch wait when it starts.
    engine.createObject("Platform")->addComponent<Platform>();
    // The menu's own sound player: its music and the button sounds.
    engine.createObject("AudioController")->addComponent<AudioController>()->createSources();

    eng::RenderSettings& rs = eng::RenderSettings::current();
    rs.fog = false;
    rs.skybox = nullptr;
    rs.ambientLight = eng::Color(0.3f, 0.3f, 0.34f, 1.f);
    rs.ambientSkyColor = eng::Color(0.3f, 0.32f, 0.38f, 1.f);
    rs.ambientGroundColor = eng::Color(0.12f, 0.11f, 0.1f, 1.f);

    eng::Object* sun = engine.createObject("Directional Light");
    auto* light = sun->addComponent<eng::Light>();
    light->color = eng::Color(1.f, 0.95f, 0.88f, 1.f);
    light->intensity = 1.1f;
    sun->transform().setEulerAngles({58.f, 25.f, 0.f});

    eng::Object* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<eng::Camera>();
    camera->clearFlags = eng::CameraClearFlags::SolidColor;
    camera->backgroundColor = eng::Color(0.04f, 0.05f, 0.07f, 1.f);
    camera->fieldOfView = 50.f;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 60.f;
    cam->transform().setPosition(CAMERA_NORMAL);
    cam->transform().lookAt(CAMERA_LOOK);
    cam->addComponent<eng::AudioListener>();

    // The controller measures the device when it is created; the floor below depends on it.
    auto* control = engine.createObject("MainMenuGameControl")->addComponent<MainMenuGameControl>();
    control->garage = MenuGarageSet::build(GlobalData::isGoodDevice);
    control->cameraNormalPos = CAMERA_NORMAL;
    control->cameraRefitPos = CAMERA_REFIT;

    // The showroom's bike and rider on the turntable.
    if (control->garage) ShowroomModels::build(*control->garage);
    // The garage's billboard ad, shown on the bike selection screen.
    DEZOverlayAds::BindSceneAd(AdPlacementScene::BuildGarageSceneAds(engine));

    eng::UIRoot* root = eng::UIBuild::root(engine, "UIRoot");
    root->object().addComponent<UIControlInMainMenu>();
    control->thisRoot = root;
    // The tutorial's steps can start on any screen the menu opens first (career, garage).
    TurtorialManager::ensure();

    // Back from a race the loading screen counts on to 100 here, then opens the menu's screen.
    LoadingView::createContinuation(true);
}

void registerMainMenuScene(eng::Engine& engine) { engine.registerScene("MainMenu", buildMainMenuScene); }
