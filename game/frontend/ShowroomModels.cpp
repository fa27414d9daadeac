/*
 * Builds the showroom in code: prefab factories for the show bikes, a rider put together from
 * simple meshes, and the scene objects that join them to the garage. build registers the prefabs,
 * then creates the manager and, given a turntable, its spin component and the rider. A factory
 * makes a bike on request and leaves its painted parts, windscreen and wheels in a MotoShowPart
 * for the showroom to find.
 */
#include "game/frontend/ShowroomModels.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/bike/BikeAssets.h"
#include "game/bike/BikeModels.h"
#include "game/bike/MeshKit.h"
#include "game/frontend/MotoShowManager.h"
#include "game/frontend/MotoShowPart.h"
#include "game/frontend/MotoShowPlatform.h"
#include "game/frontend/PlayerControlInMenu.h"
#include "game/frontend/PlayerMaterialInMenu.h"
#include "game/gamedata/Garage.h"

#include <algorithm>
#include <string>

using eng::Color;
using eng::Vec3;

namespace {

// Makes one named part, posed in its parent's space. It takes over the mesh and renames it, so
// each part needs a mesh of its own; a null mesh gives a bare node without a renderer.
eng::Object* limb(eng::Object* parent, const std::string& name, eng::MeshPtr mesh, const eng::MaterialPtr& mat, Vec3 pos,
                  Vec3 euler = Vec3(0.f)) {
    eng::Object* o = eng::createObject(name, parent);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalEulerAngles(euler);
    if (mesh) {
        mesh->name = name;
        o->addComponent<eng::MeshFilter>()->mesh = std::move(mesh);
        o->addComponent<eng::MeshRenderer>()->setSharedMaterial(mat);
    }
    return o;
}

} // namespace

void ShowroomModels::registerAll() {
    // The static's initialiser runs once per program, so building a second menu scene does not
    // register the names again.
    static const bool done = [] {
        // Each factory captures i by value because it outlives the loop. i also indexes
        // motoShowName, so COUNT must not exceed its 10 names.
        for (int i = 0; i < BikeModels::COUNT; ++i)
            eng::Resources::registerPrefab("motoForShow/" + MotoShowManager::motoShowName[static_cast<size_t>(i)],
                                           [i](eng::Object* parent) -> eng::Object* {
                                               // The race model's origin is at axle height: the show model
                                               // lifts it onto its wheels, so it stands on the turntable.
                                               eng::Object* show = eng::createObject(
                                                   MotoShowManager::motoShowName[static_cast<size_t>(i)], parent);
                                               BikeModels::Parts parts;
                                               eng::Object* bike = BikeModels::buildShow(i, show, parts);
                                               // The show node already hangs under parent at this
                                               // point, so it is removed before null is returned;
                                               // otherwise an empty model would stay in the scene.
                                               if (!bike) {
                                                   eng::Engine::current()->destroyImmediate(show);
                                                   return nullptr;
                                               }
                                               // The wheel reaching lowest decides: meshes with a
                                               // lowest y of -0.30 and -0.32 give a lift of 0.32.
                                               // Wheels that are null or have no mesh are skipped,
                                               // and with none left the lift stays 0.
                                               float lift = 0.f;
                                               for (eng::Object* w : parts.wheels)
                                                   if (auto* f = w ? w->getComponent<eng::MeshFilter>() : nullptr)
                                                       if (f->mesh) lift = std::max(lift, -f->mesh->bounds().min.y);
                                               // The lift goes on the inner bike, so the show node
                                               // keeps its own origin at ground level and can be
                                               // placed without knowing the wheel size.
                                               bike->transform().setLocalPosition({0.f, lift, 0.f});
                                               // parts is a local of this call; the component keeps
                                               // its pointers for as long as the show model lives.
                                               auto* part = show->addComponent<MotoShowPart>();
                                               part->rendersObj = parts.body;
                                               part->boli = parts.windscreen;
                                               part->wheels = parts.wheels;
                                               return show;
                                           });
        return true;
    }();
    (void)done;
}

// The root carries the components and is what build places; the meshes hang under figure, which
// both components take as their target.
eng::Object* ShowroomModels::buildRider(eng::Object* parent) {
    eng::Object* root = eng::createObject("playerInMenu", parent);
    eng::Object* figure = eng::createObject("riderMesh", root);
    // Every part shares the figure's one material; the suit's colours come from its texture, the
    // darker parts from their vertex colours.
    auto mat = std::make_shared<eng::Material>(eng::ShaderKind::Lit, Color::white());
    mat->name = "riderInMenu";
    // Built in the first suit: colour 0 needs no texture change (PlayerControlInMenu starts at suit 0).
    BikeAssets::registerAll();
    mat->setMainTexture(eng::Resources::load<eng::Texture>("playerTexture/" + PlayerControlInMenu::playerTextureName[0]));
    const Color suit{0.95f, 0.95f, 0.95f}, dark{0.3f, 0.3f, 0.33f}, boot{0.12f, 0.12f, 0.13f};
    // Standing at ease, helmet on, weight a little on the right leg.
    limb(figure, "leftBoot", MeshKit::box({0.13f, 0.12f, 0.28f}, boot), mat, {-0.11f, 0.06f, 0.04f});
    limb(figure, "rightBoot", MeshKit::box({0.13f, 0.12f, 0.28f}, boot), mat, {0.11f, 0.06f, 0.04f}, {0.f, 8.f, 0.f});
    // Parts are placed by their centres and stack up from y = 0: the boots fill 0 to 0.12, and the
    // 0.8 high legs about 0.12 to 0.92.
    limb(figure, "leftLeg", MeshKit::box({0.15f, 0.8f, 0.17f}, dark), mat, {-0.11f, 0.52f, 0.f}, {0.f, 0.f, -2.f});
    limb(figure, "rightLeg", MeshKit::box({0.15f, 0.8f, 0.17f}, dark), mat, {0.11f, 0.52f, 0.f}, {0.f, 0.f, 2.f});
    limb(figure, "pelvis", MeshKit::box({0.36f, 0.2f, 0.24f}, dark), mat, {0.f, 0.98f, 0.f});
    limb(figure, "chest", MeshKit::wedge({0.34f, 0.52f, 0.24f}, {1.25f, 1.1f}, suit), mat, {0.f, 1.34f, 0.f});
    // The figure faces +z: the hump sits behind the chest at -0.15, the visor in front of the
    // helmet's centre at 0.155.
    limb(figure, "hump", MeshKit::box({0.24f, 0.26f, 0.1f}, suit), mat, {0.f, 1.42f, -0.15f});
    limb(figure, "leftArm", MeshKit::box({0.1f, 0.58f, 0.11f}, suit), mat, {-0.27f, 1.3f, 0.f}, {0.f, 0.f, -8.f});
    limb(figure, "rightArm", MeshKit::box({0.1f, 0.58f, 0.11f}, suit), mat, {0.27f, 1.3f, 0.f}, {0.f, 0.f, 8.f});
    limb(figure, "leftGlove", MeshKit::box({0.1f, 0.12f, 0.12f}, boot), mat, {-0.31f, 0.96f, 0.f});
    limb(figure, "rightGlove", MeshKit::box({0.1f, 0.12f, 0.12f}, boot), mat, {0.31f, 0.96f, 0.f});
    limb(figure, "neck", MeshKit::box({0.1f, 0.08f, 0.1f}, dark), mat, {0.f, 1.63f, 0.f});
    limb(figure, "helmet", MeshKit::ellipsoid({0.15f, 0.16f, 0.17f}, 10, 14, suit), mat, {0.f, 1.78f, 0.f});
    limb(figure, "visor", MeshKit::box({0.22f, 0.07f, 0.03f}, {0.05f, 0.05f, 0.08f}), mat, {0.f, 1.8f, 0.155f});

    // PlayerControlInMenu's awake sets just instance, so its pointers can be filled in after
    // addComponent, but they must be in place before its init runs.
    auto* control = root->addComponent<PlayerControlInMenu>();
    control->playerBody = figure;
    auto* material = root->addComponent<PlayerMaterialInMenu>();
    material->body = figure;
    control->materialCtrl = material;
    return root;
}

// Meant for one call per scene, since each call creates another manager and, with a turntable,
// another rider.
void ShowroomModels::build(Garage& garage) {
    registerAll();
    eng::Object* manager = eng::createObject("MotoShowManager");
    manager->addComponent<MotoShowManager>()->platform = garage.motoShowPlatform;
    // Without a turntable the manager still exists, with a null platform, but no rider is built.
    if (!garage.motoShowPlatform) return;
    eng::Object& turntable = garage.motoShowPlatform->object();
    // A turntable that already has the component keeps it; a second one would turn the bike twice
    // per frame.
    if (!turntable.getComponent<MotoShowPlatform>()) turntable.addComponent<MotoShowPlatform>();
    // A three-quarter view of the bike until the garage starts turning it.
    garage.motoShowPlatform->setLocalEulerAngles({0.f, -55.f, 0.f});
    // The rider stands beside the turntable, not on it, facing the room and half turned to the bike.
    eng::Transform* beside = garage.motoShowPlatform->parent();
    // As a sibling of the turntable the rider does not turn with the bike, and the turntable's
    // local position can serve as the base for his own. A turntable without a parent puts him
    // under the garage.
    eng::Object* rider = buildRider(beside ? &beside->object() : &garage.object());
    const Vec3 p = garage.motoShowPlatform->localPosition();
    rider->transform().setLocalPosition(p + Vec3(-1.5f, 0.f, 0.2f));
    rider->transform().setLocalEulerAngles({0.f, 160.f, 0.f});
}
