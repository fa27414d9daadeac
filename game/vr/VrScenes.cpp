/*
 * Builds the ride's scene and its loading scene, and registers both with the engine by name.
 * buildVRMode() creates settings, controllers, road, rider, walls, pools, stereo output and HUD in
 * turn, and joins them by storing raw pointers in the rider, the game controller, the managers and
 * the panel. Later steps use earlier objects: the walls need the rider, and the HUD needs the
 * PostRender, which in turn takes the two cameras. Changing text goes through stereoLabel(), so
 * code that updates a label writes one field and the other eye follows.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PostRender.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/host/Platform.h"
#include "game/sounds/EffectSounds.h"
#include "game/sounds/EngineSound.h"
#include "game/sounds/MusicComposer.h"
#include "game/vr/VRAiControl.h"
#include "game/vr/VRAiPool.h"
#include "game/vr/VRCameraController.h"
#include "game/vr/VRCoinPool.h"
#include "game/vr/VRGameController.h"
#include "game/vr/VRInputController.h"
#include "game/vr/VRLoading.h"
#include "game/vr/VROilPool.h"
#include "game/vr/VRRoadManager.h"
#include "game/vr/VRRoadsideCollider.h"
#include "game/vr/VRStereoHud.h"
#include "game/vr/VRTriggerBox.h"
#include "game/vr/VRUIComplete.h"
#include "game/vr/VrArt.h"
#include "game/vr/VrPanels.h"
#include "game/vr/VrScene.h"

#include <string>

namespace {
namespace UB = eng::UIBuild;
using eng::Color;
using eng::Vec3;

constexpr int ROAD_SEGMENTS = 4;
constexpr int COINS = 6;
constexpr int BOOSTS = 4;
constexpr int CARS = 14;
const Color FOG{0.86f, 0.74f, 0.62f, 1.f};

// Puts the clip on a child object of its own and does not start it; callers that want it running
// from the start set playOnAwake.
eng::AudioSource* source(eng::Object* parent, const std::string& name, eng::AudioClipPtr clip, bool loop, float volume) {
    eng::Object* o = eng::createObject(name, parent);
    auto* s = o->addComponent<eng::AudioSource>();
    s->setClip(std::move(clip));
    s->setLoop(loop);
    s->setVolume(volume);
    return s;
}

eng::Camera* camera(eng::Object* o, float depth, eng::CameraClearFlags clear, std::uint32_t mask) {
    auto* c = o->addComponent<eng::Camera>();
    c->fieldOfView = 75.f;
    c->nearClipPlane = 0.05f;
    c->farClipPlane = 420.f;
    c->depth = depth;
    c->clearFlags = clear;
    // The clear colour equals the fog colour, so cleared pixels match distant geometry.
    c->backgroundColor = FOG;
    c->cullingMask = mask;
    return c;
}

// One eye's copy of a label: the left eye's is the field the ride writes, the right repeats it.
eng::UILabel* stereoLabel(eng::Object* left, eng::Object* right, const std::string& name, const std::string& text, int size,
                          Color color, eng::Vec2 pos, int depth) {
    // The two labels differ in their parent alone; VRStereoLabel on the right one holds the left
    // as its source, so later text goes to the returned label.
    eng::UILabel* l = UB::label(left, name, text, size, color, pos, depth, true);
    eng::UILabel* r = UB::label(right, name, text, size, color, pos, depth, true);
    r->object().addComponent<VRStereoLabel>()->source = l;
    return l;
}

std::pair<eng::Object*, eng::Object*> eyeGroups(eng::Object* parent, const std::string& name, eng::PostRender* post,
                                                eng::UIRoot* root, float y) {
    eng::Object* pair[2];
    for (int i = 0; i < 2; ++i) {
        pair[i] = UB::node(parent, name + (i == 0 ? "Left" : "Right"));
        auto* a = pair[i]->addComponent<VREyeAnchor>();
        a->post = post;
        a->root = root;
        // -1 is the left eye and 1 the right, in the same order as the returned pair.
        a->side = i == 0 ? -1 : 1;
        a->y = y;
        // Called by hand once the fields are set, so the anchor has run before anything is built
        // under the group.
        a->lateUpdate();
    }
    return {pair[0], pair[1]};
}

void buildHud(eng::Object* uiRoot, eng::UIRoot* root, eng::PostRender* post, VRCameraController* rider) {
    eng::Object* uiPlay = UB::node(uiRoot, "uiPlay");
    rider->uiPlay = uiPlay;
    auto [l, r] = eyeGroups(uiPlay, "hud", post, root, 0.f);
    // These plates and captions keep their text and colours, so plain copies per eye are enough.
    for (eng::Object* g : {l, r}) {
        UB::roundedPanel(g, "speedPlate", {150, 54}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {0, -128}, 1, 14);
        UB::roundedPanel(g, "scorePlate", {150, 40}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {0, 128}, 1, 12);
        UB::label(g, "scoreCaption", "DISTANCE", 11, UB::TEXT_DIM, {0, 152}, 3, true);
    }
    rider->speedLabel = stereoLabel(l, r, "speedLabel", "030km/h", 28, UB::ACCENT, {0, -128}, 3);
    rider->disLabel = stereoLabel(l, r, "disLabel", "0", 22, UB::TEXT, {0, 128}, 3);
    // The coin counter, with the icon that lights up for a moment after each coin.
    auto [cl, cr] = eyeGroups(uiPlay, "coins", post, root, 88.f);
    eng::Object* icons[2];
    int i = 0;
    for (eng::Object* g : {cl, cr}) {
        UB::sprite(g, "coinBack", {34, 34}, Color(1.f, 0.85f, 0.3f, 0.9f), {-40, 0}, 2, eng::UIArt::coin(64));
        icons[i++] = &UB::sprite(g, "coinObj", {46, 46}, Color(1.f, 1.f, 1.f, 1.f), {-40, 0}, 4, eng::UIArt::radialGlow(64))->object();
    }
    rider->coinLabel = stereoLabel(cl, cr, "coinLabel", "0", 22, Color(1.f, 0.86f, 0.3f, 1.f), {6, 0}, 3);
    // The two eyes' icons show and hide together.
    rider->coinObj = UB::node(uiPlay, "coinObj");
    // The icons were built inside the eye groups and move out here; from now on a group's
    // transform no longer carries its icon.
    for (eng::Object* ic : icons) ic->transform().setParent(&rider->coinObj->transform(), true);
}

VRUIComplete* buildResultPanel(eng::Object* uiRoot, eng::UIRoot* root, eng::PostRender* post) {
    eng::Object* o = UB::node(uiRoot, "VRUIComplete");
    // The component sits above both cards, so its slide moves the two eyes' copies together.
    auto* c = o->addComponent<VRUIComplete>();
    auto [l, r] = eyeGroups(o, "card", post, root, 0.f);
    for (eng::Object* g : {l, r}) {
        UB::roundedPanel(g, "plate", {230, 230}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {0, 0}, 10, 18);
        UB::label(g, "title", "CRASHED!", 24, Color(0.98f, 0.4f, 0.3f, 1.f), {0, 86}, 12, true);
        UB::label(g, "scoreCaption", "SCORE", 12, UB::TEXT_DIM, {0, 52}, 12, true);
        UB::label(g, "bestCaption", "BEST", 12, UB::TEXT_DIM, {0, -6}, 12, true);
        UB::label(g, "restartCaption", "NEXT RIDE IN", 11, UB::TEXT_DIM, {0, -62}, 12, true);
    }
    c->scoreLabel = stereoLabel(l, r, "scoreLabel", "0", 28, UB::TEXT, {0, 28}, 12);
    c->bestLabel = stereoLabel(l, r, "bestLabel", "0", 28, UB::ACCENT, {0, -30}, 12);
    c->restartTime = stereoLabel(l, r, "restartTime", "4", 26, UB::TEXT, {0, -88}, 12);
    // Starts hidden. show() does not activate the object, so that is left to its caller.
    o->setActive(false);
    return c;
}

} // namespace

namespace VrScene {

void buildVRMode(eng::Engine& engine) {
    // Has to come before roadMaterial(), car() and sky(), which load by the names registered here.
    VrArt::registerAssets();
    // The host bridge, for a ride started straight from the command line; coming from the menu
    // the menu's bridge is still there and this copy removes itself.
    engine.createObject("Platform")->addComponent<Platform>();
    eng::RenderSettings& rs = eng::RenderSettings::current();
    rs.fog = true;
    rs.fogColor = FOG;
    // Fog is full at 240, well inside the 420 far plane, so the road fades out before the camera
    // cuts it off.
    rs.fogStartDistance = 70.f;
    rs.fogEndDistance = 240.f;
    rs.skybox = nullptr;
    rs.ambientLight = Color(0.42f, 0.4f, 0.4f, 1.f);
    rs.ambientSkyColor = Color(0.3f, 0.32f, 0.38f, 1.f);
    rs.ambientGroundColor = Color(0.16f, 0.14f, 0.1f, 1.f);
    eng::Object* sun = engine.createObject("Directional Light");
    sun->addComponent<eng::Light>()->intensity = 1.05f;
    sun->transform().setEulerAngles({42.f, -30.f, 0.f});

    engine.createObject("VRInputController")->addComponent<VRInputController>();
    auto* game = engine.createObject("VRGameController")->addComponent<VRGameController>();

    // The road: segments laid end to end ahead of the start.
    auto* roads = engine.createObject("VRRoadManager")->addComponent<VRRoadManager>();
    eng::MaterialPtr asphalt = VrArt::roadMaterial();
    for (int i = 0; i < ROAD_SEGMENTS; ++i) {
        eng::Object* seg = VrArt::roadSegment(&roads->object(), "road" + std::to_string(i), roads->roadLength, asphalt);
        // A segment's geometry runs from 0 to roadLength, so segment 2 at twice roadLength starts
        // where segment 1 ends. The road list is filled from near to far.
        seg->transform().setPosition({0.f, 0.f, roads->roadLength * static_cast<float>(i)});
        roads->road.push_back(&seg->transform());
    }
    roads->visionRoadNum = ROAD_SEGMENTS;

    // The rider, its eyes and its bike.
    eng::Object* riderObj = engine.createObject("VRCameraController");
    // 33.5 is the middle of the road: (22.5 + 44.5) / 2.
    riderObj->transform().setPosition({33.5f, 0.f, 0.f});
    auto* rider = riderObj->addComponent<VRCameraController>();
    riderObj->addComponent<eng::AudioListener>();
    rider->moveDirTrans = &engine.createObject("moveDirTrans", riderObj)->transform();
    rider->fakeTransForTurn = &engine.createObject("fakeTransForTurn", riderObj)->transform();
    eng::Object* eyes = engine.createObject("PlayerCamera", riderObj);
    eng::Object* skyEyes = engine.createObject("SkyCamera", riderObj);
    // The eyes' camera draws all layers but the sky's and the stereo output's; the sky camera
    // draws layer 9 alone.
    const std::uint32_t world = ~((1u << VrArt::SKY_LAYER) | (1u << eng::PostRender::STEREO_LAYER));
    // The sky camera has the lower depth and clears to a colour; the eyes' camera then clears
    // depth alone and so keeps the sky behind the world.
    eng::Camera* eyeCam = camera(eyes, 1.f, eng::CameraClearFlags::Depth, world);
    eng::Camera* skyCam = camera(skyEyes, 0.f, eng::CameraClearFlags::SolidColor, 1u << VrArt::SKY_LAYER);
    // The dome is 400 away and fog is full at 240, so fog would cover the sky completely.
    skyCam->allowFog = false;
    rider->playerCamera = &eyes->transform();
    rider->skyCamera = &skyEyes->transform();
    // The bike's front, in a frame of a thousand units to the metre below the eyes.
    eng::Object* frame = engine.createObject("MotoBackFrame", eyes);
    // The 0.001 here cancels the 1000 on the handlebar, which keeps its size in metres. Offsets in
    // between shrink: 190 down and 560 forward become 0.19 and 0.56.
    frame->transform().setLocalScale(Vec3(0.001f));
    eng::Object* back = engine.createObject("motoBackUI", frame);
    back->transform().setLocalPosition({0.f, VRCameraController::MOTO_BACK_REST_Y, 0.f});
    rider->motoBackUI = &back->transform();
    eng::Object* bar = VrArt::bikeFront(back);
    bar->transform().setLocalPosition({0.f, -190.f, 560.f});
    bar->transform().setLocalScale(Vec3(1000.f));
    // Parented to the eyes, so the streaks keep their place in the view as the rider moves.
    rider->speedEffect = VrArt::speedLines(eyes);
    rider->engineAudio = source(riderObj, "engineAudio", EngineSound::makeLoop(), true, 0.55f);
    rider->background = source(riderObj, "background", MusicComposer::raceLoop(), true, 0.45f);
    rider->crashAudio = source(riderObj, "crashAudio", EffectSounds::collision(), false, 1.f);
    rider->coinSound = source(riderObj, "coinSound", EffectSounds::coin(), false, 0.9f);
    // The engine and music loops start by themselves; the crash and coin clips are single shots
    // handed to the rider.
    rider->engineAudio->playOnAwake = true;
    rider->background->playOnAwake = true;
    VrArt::sky(engine.createObject("SkyRoot"));

    // Walls that slide along with the rider, one per roadside.
    for (int side = 0; side < 2; ++side) {
        eng::Object* w = engine.createObject(side == 0 ? "LeftSide" : "RightSide");
        w->setTag(side == 0 ? "LeftSide" : "RightSide");
        // The centre is 0.5 outside the edge and half the width is 0.5, so the inner face lies on
        // the edge: 22 + 0.5 = 22.5 on the left.
        w->transform().setPosition({side == 0 ? VrArt::ROAD_LEFT - 0.5f : VrArt::ROAD_RIGHT + 0.5f, 1.f, 0.f});
        auto* box = w->addComponent<VRTriggerBox>();
        // The box is 8 long, so it covers the edge just as long as VRRoadsideCollider keeps it
        // beside playerMoto.
        box->halfExtents = Vec3(0.5f, 3.f, 4.f);
        auto* col = w->addComponent<VRRoadsideCollider>();
        col->playerMoto = &riderObj->transform();
        game->roadSide[static_cast<size_t>(side)] = col;
    }

    // Coins, boosts and cars get no position here; the pools just receive their transforms, in
    // creation order.
    auto* coins = engine.createObject("VRCoinPool")->addComponent<VRCoinPool>();
    for (int i = 0; i < COINS; ++i) coins->coinList.push_back(&VrArt::coin(&coins->object(), "coin" + std::to_string(i))->transform());
    auto* oils = engine.createObject("VROilPool")->addComponent<VROilPool>();
    for (int i = 0; i < BOOSTS; ++i) oils->oilList.push_back(&VrArt::boost(&oils->object(), "oil" + std::to_string(i))->transform());
    auto* cars = engine.createObject("VRAiPool")->addComponent<VRAiPool>();
    // i % 4 spreads 14 cars over the models: 0 and 1 are used four times, 2 and 3 three times.
    for (int i = 0; i < CARS; ++i)
        cars->carList.push_back(
            &VrArt::car(&cars->object(), "car" + std::to_string(i), "vrCar/car" + std::to_string(i % VrArt::CAR_MODELS))->transform());
    engine.createObject("VRAiControl")->addComponent<VRAiControl>();

    // The stereo pair: both scene cameras split into eyes, shown through the lens-cancelling grid.
    eng::Object* stereo = engine.createObject("StereoCamera");
    // 1000 units down is out of reach of the ride cameras' 420 far plane.
    stereo->transform().setPosition({0.f, -1000.f, 0.f});
    auto* post = stereo->addComponent<eng::PostRender>();
    post->arrCamera = {skyCam, eyeCam};
    post->postRenderCamDepth = 24;
    post->screenWidthCm = Platform::getScreenWidth();
    post->screenHeightCm = Platform::getScreenHeight();

    // Built after post is set up, since eyeGroups() hands post to the anchors and runs them at
    // once.
    eng::UIRoot* root = UB::root(engine, "UIRoot");
    buildHud(&root->object(), root, post, rider);
    game->uicomplete = buildResultPanel(&root->object(), root, post);
}

void buildVRLoading(eng::Engine& engine) {
    eng::Object* cam = engine.createObject("Main Camera");
    auto* c = cam->addComponent<eng::Camera>();
    c->clearFlags = eng::CameraClearFlags::SolidColor;
    c->backgroundColor = Color(0.03f, 0.035f, 0.05f, 1.f);
    eng::UIRoot* root = UB::root(engine, "UIRoot");
    eng::Object* r = &root->object();
    auto* loading = engine.createObject("VRLoading")->addComponent<VRLoading>();

    UB::sprite(r, "backdrop", {2400, 480}, Color(0.07f, 0.08f, 0.12f, 1.f), {0, 0}, 0);
    // What the player is about to do: a viewer drawn as two lenses, and how to wear it.
    eng::Object* vrCamera = UB::node(r, "vrCamera", {0, 60});
    UB::roundedPanel(vrCamera, "viewer", {300, 150}, Color(0.2f, 0.22f, 0.28f, 1.f), Color(0.12f, 0.13f, 0.17f, 1.f), {0, 0}, 1, 40);
    for (float x : {-70.f, 70.f}) {
        UB::sprite(vrCamera, "lens", {96, 96}, Color(0.05f, 0.06f, 0.08f, 1.f), {x, 0}, 3, eng::UIArt::circle(128));
        UB::sprite(vrCamera, "lensRing", {104, 104}, UB::SECONDARY, {x, 0}, 4, eng::UIArt::ring(128, 8));
        UB::sprite(vrCamera, "road", {40, 40}, UB::ACCENT, {x, -8}, 5, eng::UIArt::chevron(64))->transform().setLocalEulerAngles({0, 0, 90});
    }
    eng::Object* description = UB::node(r, "description", {0, -70});
    UB::label(description, "title", "Put your phone in the viewer", 26, UB::TEXT, {0, 0}, 4, true);
    UB::label(description, "hint", "Lean to steer - coins pay gold - green drums boost - cars end the ride", 15, UB::TEXT_DIM,
              {0, -34}, 4);
    // Going back: only this line and the spinner show.
    eng::Object* back = UB::node(r, "backToMenu", {0, 20});
    UB::label(back, "title", "Back to the garage", 26, UB::TEXT, {0, 0}, 4, true);
    // nextLevelName is read while the scene is built, so it has to be set before this scene loads.
    back->setActive(VRLoading::nextLevelName == "MainMenu");
    UB::sprite(r, "spinnerTrack", {48, 48}, Color(1.f, 1.f, 1.f, 0.15f), {-40, -170}, 4, eng::UIArt::ring(64, 8));
    // An empty node with both dots about 20 units off its origin, so turning the node carries them
    // round the track.
    loading->circleSprite = UB::node(r, "circleSprite", {-40, -170});
    UB::sprite(loading->circleSprite, "dot", {14, 14}, UB::ACCENT, {0, 20}, 5, eng::UIArt::circle(32));
    UB::sprite(loading->circleSprite, "dot2", {10, 10}, UB::ACCENT, {14, 14}, 5, eng::UIArt::circle(32));
    loading->progressLabel = UB::label(r, "progress", "0%", 22, UB::TEXT, {20, -170}, 5, true);
    loading->description = description;
    loading->vrCamera = vrCamera;
}

} // namespace VrScene

void registerVrScenes(eng::Engine& engine) {
    // registerVrPanels() does its work on the first call only, so calling it elsewhere as well
    // registers nothing twice.
    registerVrPanels();
    engine.registerScene("VRMode", VrScene::buildVRMode);
    engine.registerScene("VRLoading", VrScene::buildVRLoading);
}
