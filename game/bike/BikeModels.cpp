/*
 * Builds a bike from primitive meshes, in one of two variants that share the same visible parts.
 * The index is turned into proportions and colours, the parts are hung on pivot objects, and a
 * show model is returned at that point with its paintable parts listed. A rideable bike goes on to
 * get a collider, a rider with a rag doll and the driving components, which are joined by pointers
 * once they all exist. Registration only stores functions that build the rideable variant on
 * demand.
 */
#include "game/bike/BikeModels.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/anim/Animation.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/BikeEngineSound.h"
#include "game/bike/AIControl.h"
#include "game/bike/BikeAssets.h"
#include "game/bike/FreezeCollider.h"
#include "game/bike/MeshKit.h"
#include "game/bike/MotoCollider.h"
#include "game/bike/MotoManager.h"
#include "game/bike/MotorController.h"
#include "game/bike/PlayerControl.h"
#include "game/bike/RearFollowWheel.h"
#include "game/bike/WingRotate.h"
#include "game/bike/RiderClips.h"
#include "game/bike/TestLoop.h"

#include <string>

using eng::Color;
using eng::Vec3;

namespace {

// Computed from the index alone, so an index gives the same bike each time.
struct Style {
    float wheelbase, rearRadius, frontRadius, tyreWidth;
    float fairing;      // 0 naked … 1 full fairing
    float screen;       // windscreen height
    float tankLength;
    Color frame, trim, rim;
};

Style styleFor(int i) {
    // Index 3 gives k = 1/3, so a wheelbase of 1.35 and a front radius of about 0.323. The rear
    // radius is the same for each model.
    const float k = static_cast<float>(i) / 9.f;  // 0 trail bike … 1 racer
    Style s;
    s.wheelbase = 1.30f + 0.15f * k;
    s.rearRadius = 0.33f;
    s.frontRadius = 0.33f - 0.02f * k;
    s.tyreWidth = 0.12f + 0.08f * k;
    s.fairing = k;
    s.screen = 0.12f + 0.22f * k;
    s.tankLength = 0.45f + 0.15f * k;
    // Both colour tables have ten rows and are read without a check. The index must be 0 to 9, so
    // a larger BikeModels::COUNT needs new rows here.
    const Color frames[] = {{0.15f, 0.15f, 0.16f}, {0.6f, 0.6f, 0.62f}, {0.2f, 0.2f, 0.25f}, {0.75f, 0.1f, 0.1f},
                            {0.1f, 0.1f, 0.1f},    {0.85f, 0.85f, 0.8f}, {0.3f, 0.3f, 0.1f}, {0.1f, 0.3f, 0.6f},
                            {0.9f, 0.55f, 0.1f},   {0.05f, 0.05f, 0.05f}};
    const Color trims[] = {{0.9f, 0.9f, 0.2f}, {0.1f, 0.5f, 0.9f}, {0.9f, 0.3f, 0.1f}, {0.95f, 0.95f, 0.95f},
                           {0.1f, 0.8f, 0.3f}, {0.8f, 0.1f, 0.6f}, {0.2f, 0.9f, 0.9f}, {1.f, 0.8f, 0.f},
                           {0.2f, 0.2f, 0.2f}, {0.9f, 0.1f, 0.1f}};
    s.frame = frames[i];
    s.trim = trims[i];
    s.rim = i % 2 == 0 ? Color(0.75f, 0.75f, 0.78f) : Color(0.15f, 0.15f, 0.15f);
    return s;
}

// A null mesh makes a bare pivot for other parts to hang from. The mesh is renamed after the part,
// so pass a fresh one rather than one shared with another part.
eng::Object* part(eng::Engine& e, eng::Object* parent, const std::string& name, eng::MeshPtr mesh, Vec3 pos,
                  Vec3 euler = Vec3(0.f)) {
    eng::Object* o = e.createObject(name, parent);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalEulerAngles(euler);
    if (mesh) {
        mesh->name = name;
        o->addComponent<eng::MeshFilter>()->mesh = std::move(mesh);
        // Each part gets a material of its own, so changing one does not recolour the others.
        o->addComponent<eng::MeshRenderer>()->setSharedMaterial(std::make_shared<eng::Material>(eng::ShaderKind::Lit));
    }
    return o;
}

// A rag-doll body: a capsule with a rigid body, jointed to its parent's body.
eng::RigidBody* bone(eng::Object* o, float mass, float radius, float height, eng::RigidBody* joinedTo, Vec3 anchor) {
    auto* cap = o->addComponent<eng::CapsuleCollider>();
    cap->setRadius(radius);
    cap->setHeight(height);
    auto* rb = o->addComponent<eng::RigidBody>();
    rb->setMass(mass);
    // A body with no joinedTo is the root of the rag doll and gets no joint.
    if (joinedTo) {
        auto* j = o->addComponent<eng::Joint>();
        j->type = eng::Joint::Type::Point;
        j->connectedBody = joinedTo;
        j->anchor = anchor;
    }
    return rb;
}

// seatY and seatZ are in the bike's local space. The result has its figure, bodies, clips and
// PlayerControl, but the references inside PlayerControl are filled later by buildModel.
eng::Object* buildRider(eng::Engine& e, eng::Object* bike, const Style& /*style: the rider wears the paint, not the frame*/, float seatY, float seatZ) {
    eng::Object* rider = e.createObject("rider", bike);
    rider->transform().setLocalPosition({0.f, seatY, seatZ});
    eng::Object* figure = e.createObject("riderMesh", rider);
    // The suit's colours come from its texture (the rider's paint); the parts are lit white.
    const Color suit{0.95f, 0.95f, 0.95f}, dark{0.35f, 0.35f, 0.38f};
    // Pelvis is the rag doll's root; the rest hang from it.
    eng::Object* pelvis = part(e, figure, "pelvis", MeshKit::box({0.34f, 0.18f, 0.24f}, dark), {0.f, 0.1f, 0.f});
    eng::Object* torso = part(e, pelvis, "torso", nullptr, {0.f, 0.08f, 0.f});
    part(e, torso, "chest", MeshKit::wedge({0.38f, 0.5f, 0.24f}, {1.1f, 0.9f}, suit), {0.f, 0.25f, 0.f});
    eng::Object* head = part(e, torso, "head", nullptr, {0.f, 0.55f, 0.f});
    part(e, head, "helmet", MeshKit::ellipsoid({0.14f, 0.15f, 0.16f}, 8, 12, suit), {0.f, 0.12f, 0.f});
    part(e, head, "visor", MeshKit::box({0.2f, 0.06f, 0.02f}, {0.05f, 0.05f, 0.08f}), {0.f, 0.13f, 0.15f});
    // The arm is an empty pivot at the shoulder, and its sleeve is shifted forward by half its
    // length (0.25 of 0.5), so it swings about the shoulder and not about its middle. The legs do
    // the same with 0.4 of 0.8.
    eng::Object* la = part(e, torso, "leftArm", nullptr, {-0.22f, 0.45f, 0.f});
    part(e, la, "leftSleeve", MeshKit::box({0.09f, 0.09f, 0.5f}, suit), {0.f, 0.f, 0.25f});
    eng::Object* ra = part(e, torso, "rightArm", nullptr, {0.22f, 0.45f, 0.f});
    part(e, ra, "rightSleeve", MeshKit::box({0.09f, 0.09f, 0.5f}, suit), {0.f, 0.f, 0.25f});
    eng::Object* lt = part(e, pelvis, "leftThigh", nullptr, {-0.12f, 0.f, 0.f});
    part(e, lt, "leftLeg", MeshKit::box({0.12f, 0.12f, 0.8f}, dark), {0.f, 0.f, 0.4f});
    eng::Object* rt = part(e, pelvis, "rightThigh", nullptr, {0.12f, 0.f, 0.f});
    part(e, rt, "rightLeg", MeshKit::box({0.12f, 0.12f, 0.8f}, dark), {0.f, 0.f, 0.4f});

    // Parents come first, because each joint needs the body it hangs from. The masses add up to
    // 66. The arms have no body of their own and stay children of the torso.
    eng::RigidBody* pb = bone(pelvis, 20.f, 0.15f, 0.34f, nullptr, Vec3(0.f));
    eng::RigidBody* tb = bone(torso, 25.f, 0.17f, 0.6f, pb, {0.f, 0.f, 0.f});
    bone(head, 5.f, 0.14f, 0.3f, tb, {0.f, 0.f, 0.f});
    bone(lt, 8.f, 0.07f, 0.8f, pb, {0.f, 0.f, 0.f});
    bone(rt, 8.f, 0.07f, 0.8f, pb, {0.f, 0.f, 0.f});

    auto* anim = rider->addComponent<eng::Animation>();
    anim->playAutomatically = false;
    // Only drawing and the rag doll at a crash look at the rider's pose.
    anim->sampleOnDemand = true;
    RiderClips::addTo(*anim);
    auto* pc = rider->addComponent<PlayerControl>();
    (void)pc;
    return rider;
}

// Declared ahead so that the two public builders can stand before the long definition below.
eng::Object* buildModel(int index, eng::Object* parent, BikeModels::Parts* showParts);

} // namespace

eng::Object* BikeModels::build(int index, eng::Object* parent) { return buildModel(index, parent, nullptr); }

eng::Object* BikeModels::buildShow(int index, eng::Object* parent, Parts& parts) {
    // Cleared before building, so a failed build leaves no pointers from an earlier bike.
    parts = Parts{};
    return buildModel(index, parent, &parts);
}

namespace {

// A non-null showParts selects the show model, which has no rigid body, guard, rider or driving
// components. Returns null for an index out of range, or silently when no engine is current.
eng::Object* buildModel(int index, eng::Object* parent, BikeModels::Parts* showParts) {
    if (index < 0 || index >= BikeModels::COUNT) {
        // The message counts from 1, like the object names: index 0 is "moto1".
        eng::Log::errorf("BikeModels: there is no bike model {}", index + 1);
        return nullptr;
    }
    eng::Engine* ep = eng::Engine::current();
    if (!ep) return nullptr;
    eng::Engine& e = *ep;
    // The layers are defined before "Moto" is looked up by name below.
    TestLoop::defineLayers();
    BikeAssets::registerAll();
    const Style s = styleFor(index);
    const std::string name = "moto" + std::to_string(index + 1);
    eng::Object* bike = e.createObject(name, parent);
    bike->setLayer(eng::LayerMask::nameToLayer("Moto"));
    eng::RigidBody* rb = showParts ? nullptr : bike->addComponent<eng::RigidBody>();
    if (rb) rb->setMass(150.f);
    // Discrete: the continuous sweep of this low-slung body (its centre of mass sits a hand above
    // the road) catches the road itself at speed and stalls the bike. At 50 Hz a bike moves 1.7 m
    // per step at 300 km/h, less than its own length, so walls are not passed through.
    if (rb) rb->setCollisionDetectionMode(eng::CollisionDetectionMode::Discrete);

    // The bike's origin sits at wheel-axle height; the rear axle is at z = 0 - wheelbase / 2.
    const float half = s.wheelbase * 0.5f;
    eng::Object* body = part(e, bike, "body", nullptr, Vec3(0.f));
    part(e, body, "frame", MeshKit::wedge({0.16f, 0.3f, s.wheelbase * 0.75f}, {0.8f, 0.9f}, s.frame),
                              {0.f, 0.32f, 0.f}, {-8.f, 0.f, 0.f});
    eng::Object* tank = part(e, body, "tank", MeshKit::wedge({0.34f, 0.24f, s.tankLength}, {0.75f, 0.8f}, Color::white()),
                             {0.f, 0.6f, 0.12f});
    part(e, body, "seat", MeshKit::wedge({0.28f, 0.1f, 0.5f}, {0.9f, 0.95f}, {0.08f, 0.08f, 0.08f}),
                             {0.f, 0.62f, -0.3f});
    eng::Object* tail = part(e, body, "tail", MeshKit::wedge({0.26f, 0.16f, 0.4f}, {0.5f, 0.6f}, Color::white()),
                             {0.f, 0.66f, -0.62f}, {-10.f, 0.f, 0.f});
    // These parts are made white and collected for painting. The list ends up in showParts or in
    // the manager's rendersObj.
    std::vector<eng::Object*> painted{tank, tail};
    // Index 1 has a fairing value of 0.11 and gets the side plate, while index 2 has 0.22 and gets
    // the fairing and belly pan. Only the first two models are therefore naked.
    if (s.fairing > 0.15f) {
        painted.push_back(part(e, body, "fairing",
                               MeshKit::wedge({0.42f, 0.3f + 0.25f * s.fairing, 0.35f + 0.3f * s.fairing}, {0.7f, 0.6f},
                                              Color::white()),
                               {0.f, 0.42f, half * 0.55f}, {12.f, 0.f, 0.f}));
        painted.push_back(part(e, body, "bellyPan", MeshKit::wedge({0.3f, 0.14f, 0.6f}, {1.2f, 1.1f}, Color::white()),
                               {0.f, 0.12f, 0.05f}));
    } else {
        painted.push_back(part(e, body, "sidePlate", MeshKit::box({0.36f, 0.18f, 0.3f}, Color::white()), {0.f, 0.5f, -0.15f}));
    }
    // The screen rises and its tilt shrinks along the range: index 0 has height 0.12 at y 0.768
    // tilted by 30 degrees, index 9 has 0.34 at y 0.856 tilted by 15.
    eng::Object* screen = part(e, body, "windscreen", MeshKit::wedge({0.3f, s.screen, 0.04f}, {0.8f, 1.f}, {0.6f, 0.75f, 0.85f, 0.5f}),
                               {0.f, 0.72f + s.screen * 0.4f, half * 0.6f + 0.12f}, {-30.f + 15.f * s.fairing, 0.f, 0.f});
    part(e, body, "engine", MeshKit::box({0.3f, 0.28f, 0.36f}, {0.35f, 0.35f, 0.38f}), {0.f, 0.18f, 0.f});
    // The engine's cooling fan behind its side grille, always turning while the engine runs.
    eng::Object* fan = part(e, body, "coolingFan", MeshKit::wheel(0.09f, 0.02f, {0.55f, 0.55f, 0.58f}), {-0.16f, 0.2f, 0.04f});
    auto* spin = fan->addComponent<WingRotate>();
    spin->rotateSpeed = 900.f;
    spin->currentAxis = WingRotate::RotateAxis::x;
    // The cylinder is made along x, so a quarter turn about y lays it along the bike. It sits at
    // 0.35 on the naked index 0 and drops to 0.15 on index 9.
    part(e, body, "exhaust", MeshKit::cylinderX(0.05f, 0.6f, 10, {0.7f, 0.7f, 0.72f}), {0.18f, 0.15f + 0.2f * (1.f - s.fairing), -0.45f},
         {0.f, 90.f, 8.f});
    part(e, body, "stripe", MeshKit::box({0.35f, 0.03f, s.tankLength * 0.8f}, s.trim), {0.f, 0.73f, 0.12f});

    // Steering head: fork, bars, front axle and wheel turn together.
    eng::Object* steer = part(e, bike, "steer", nullptr, {0.f, 0.55f, half - 0.18f});
    part(e, steer, "fork", MeshKit::box({0.18f, 0.7f, 0.06f}, {0.7f, 0.7f, 0.72f}), {0.f, -0.28f, 0.08f}, {-20.f, 0.f, 0.f});
    part(e, steer, "handlebar", MeshKit::cylinderX(0.02f, 0.62f, 8, {0.1f, 0.1f, 0.1f}), {0.f, 0.2f, -0.05f});
    // This offset cancels the steering head's own (0.55 up, half - 0.18 forward), which puts the
    // front axle at y = 0, z = half. Change both together, or the axles are no longer level and
    // one wheelbase apart.
    eng::Object* axleF = part(e, steer, "axleFront", nullptr, {0.f, -0.55f, 0.18f});
    part(e, axleF, "frontAxle", MeshKit::cylinderX(0.03f, 0.22f, 8, {0.8f, 0.8f, 0.8f}), Vec3(0.f));
    eng::Object* wheelF = part(e, axleF, "wheelFront", MeshKit::wheel(s.frontRadius, s.tyreWidth, s.rim), Vec3(0.f));
    eng::Object* axleB = part(e, bike, "axleBack", nullptr, {0.f, 0.f, -half});
    part(e, axleB, "rearAxle", MeshKit::cylinderX(0.03f, 0.24f, 8, {0.8f, 0.8f, 0.8f}), Vec3(0.f));
    // The rear tyre is a fifth wider than the front: 0.144 against 0.12 on index 0.
    eng::Object* wheelB = part(e, axleB, "wheelBack", MeshKit::wheel(s.rearRadius, s.tyreWidth * 1.2f, s.rim), Vec3(0.f));
    eng::Object* swing = part(e, bike, "swingArm", MeshKit::box({0.2f, 0.06f, half}, s.frame), {0.f, 0.12f, -half * 0.45f});
    swing->addComponent<RearFollowWheel>()->target = &axleB->transform();

    eng::Object* dust = e.createObject("dustPoint", bike);
    dust->transform().setLocalPosition({0.f, 0.05f, -half - 0.3f});
    eng::Object* look = e.createObject("cameraLookTarget", bike);
    look->transform().setLocalPosition({0.f, 1.0f, 0.4f});
    // The show model leaves here, before anything physical is added. It sets the layer on its
    // parts itself, as the later recursive call is not reached.
    if (showParts) {
        *showParts = {painted, screen, {wheelF, wheelB}};
        bike->setLayerRecursively(bike->layer());
        return bike;
    }

    // The upright guard: the bike's collider against walls and other bikes.
    eng::Object* guard = e.createObject("guard", bike);
    guard->setLayer(bike->layer());
    auto* box = guard->addComponent<eng::BoxCollider>();
    // Centred at 0.55 with a height of 1, the box spans 0.05 to 1.05 above the axle line, so its
    // underside stays higher than the axles. Its length of 2 reaches past both axles of the
    // longest wheelbase, 1.45.
    box->setSize({0.7f, 1.f, 2.f});
    box->setCenter({0.f, 0.55f, 0.f});
    box->setFriction(0.3f);

    eng::Object* rider = buildRider(e, bike, s, 0.55f, -0.25f);
    // Every part on the bikes' layer: the rider's figure too, so that putting a computer rider
    // back on its bike leaves it there (only a figure on "Default" moves to "PlayerMoto").
    bike->setLayerRecursively(bike->layer());

    // Components in the order they act each physics step: the rider decides, the manager hands
    // the controls over, the controller drives.
    auto* col = bike->addComponent<MotoCollider>();
    auto* ai = bike->addComponent<AIControl>();
    ai->boxCol = &guard->transform();
    auto* manager = bike->addComponent<MotoManager>();
    auto* fc = guard->addComponent<FreezeCollider>();
    fc->motor = &bike->transform();
    fc->boxCol = box;
    auto* mc = bike->addComponent<MotorController>();
    mc->wheelFront = &wheelF->transform();
    mc->wheelBack = &wheelB->transform();
    mc->axleFront = &axleF->transform();
    mc->axlelBack = &axleB->transform();
    mc->motoSteer = &steer->transform();
    mc->dustPlayPoint = &dust->transform();
    // Every bike is heard: the field's engines around the player, not only the player's own.
    mc->engineAudio = BikeEngineSound::addTo(*bike);
    // The components refer to each other, and some were added before the controller existed, so
    // these links can only be made now. A new component that needs one of the others belongs in
    // this block.
    col->motoCtrl = mc;
    col->motoMana = manager;
    ai->motoCtrl = mc;
    manager->motoCtrl = mc;
    manager->motoCol = col;
    manager->motoAI = ai;
    // Taken from the rider, where buildRider added it, and not from the bike.
    manager->playerCtrl = rider->getComponent<PlayerControl>();
    manager->player = &rider->transform();
    manager->freezeCol = fc;
    manager->rendersObj = painted;
    manager->boli = screen;
    manager->wheels = {wheelF, wheelB};
    manager->motoBody = body;
    if (PlayerControl* pc = manager->playerCtrl) {
        pc->playerMesh = rider->find("riderMesh");
        // The path must match the object names used in buildRider. If it finds nothing, bonesRoot
        // becomes null.
        eng::Object* pelvis = rider->find("riderMesh/pelvis");
        pc->bonesRoot = pelvis ? &pelvis->transform() : nullptr;
        pc->awake();  // re-record the skeleton now that its references are set
    }
    return bike;
}

} // namespace

// Index 0 is registered as "moto/moto1". The index is captured by value because the function runs
// after the loop has ended, and it builds the rideable bike, not the show model.
void BikeModels::registerAll() {
    BikeAssets::registerAll();
    for (int i = 0; i < COUNT; ++i)
        eng::Resources::registerPrefab("moto/moto" + std::to_string(i + 1),
                                       [i](eng::Object* parent) { return build(i, parent); });
}
