/*
 * Keeps one show bike on the menu's turntable. Showing a bike removes the previous one,
 * instantiates the new prefab, settles which material its body parts share and then paints that
 * material in the currently selected colour. The colour step also passes the index on to the
 * menu's rider, and it can run alone to repaint the bike already on show.
 */
#include "game/frontend/MotoShowManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/BikeAssets.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MotoShowPart.h"
#include "game/frontend/PlayerControlInMenu.h"
#include "game/gamedata/Garage.h"
#include "game/gamedata/GlobalData.h"

MotoShowManager* MotoShowManager::instance = nullptr;

const std::array<std::string, 10> MotoShowManager::motoShowName = {
    "motoShow1", "motoShow2", "motoShow3", "motoShow4", "motoShow5",
    "motoShow6", "motoShow7", "motoShow8", "motoShow9", "motoShow10"};

void MotoShowManager::awake() { instance = this; }

void MotoShowManager::onDestroy() {
    // Clears the pointer only if it is still this object's, so a newer manager that has already
    // registered stays reachable.
    if (instance == this) instance = nullptr;
}

// A platform set on the manager wins over the garage's. Null when there is neither; the bike is
// then left without a parent.
eng::Transform* MotoShowManager::turntable() {
    if (platform) return platform;
    if (MainMenuGameControl* menu = MainMenuGameControl::instance)
        if (menu->garage) return menu->garage->motoShowPlatform;
    return nullptr;
}

void MotoShowManager::showMoto(int motoID) {
    // Asking for the bike already on show does nothing, not even a repaint. After hideCurrentMoto
    // the same ID builds it again.
    if (currentMoto && currentShowMotoID == motoID) return;
    // Checked before the old bike is removed, so a bad ID such as -1 or 10 leaves the current one
    // standing.
    if (motoID < 0 || motoID >= static_cast<int>(motoShowName.size())) {
        eng::Log::errorf("MotoShowManager: there is no bike {} to show", motoID);
        return;
    }
    // The garage always clears the turntable first; a direct call must not leave two bikes on it.
    if (currentMoto) hideCurrentMoto();
    // IDs count from 0 and names from 1: ID 0 loads "motoForShow/motoShow1". If that yields
    // nothing, the next call with the same ID tries again.
    currentMoto = eng::Resources::instantiate("motoForShow/" + motoShowName[static_cast<size_t>(motoID)]);
    motoPart = currentMoto ? currentMoto->getComponent<MotoShowPart>() : nullptr;
    currentShowMotoID = motoID;
    if (currentMoto) {
        if (eng::Transform* t = turntable()) currentMoto->transform().setParent(t, false);
        // Just ahead of the turntable's centre, so the bike's middle sits over the pivot.
        currentMoto->transform().setLocalPosition({0.f, 0.f, 0.05f});
        currentMoto->transform().setLocalRotation(eng::Quat(1.f, 0.f, 0.f, 0.f));
    }
    // Materials come first, since the colour is written into the one chosen here.
    loadMaterial();
    refreshMotoColor();
}

void MotoShowManager::hideCurrentMoto() {
    if (currentMoto) {
        if (eng::Engine* e = eng::Engine::current()) e->destroy(currentMoto);
    }
    currentMoto = nullptr;
    motoPart = nullptr;
    // Without this, a bike whose own material fails to load would be given the previous bike's.
    currentMaterail.reset();
}

void MotoShowManager::loadMaterial() {
    if (!motoPart) return;
    const int n = currentShowMotoID + 1;
    if (GlobalData::isGoodDevice) {
        if (motoPart->boli)
            if (auto* r = motoPart->boli->getComponent<eng::MeshRenderer>())
                r->setSharedMaterial(BikeAssets::material("materials/boli"));
        // A copy of the bike's body material: painting it must not tint the race bikes that share
        // the resource.
        if (auto body = BikeAssets::material("materials/motoNormalShader" + std::to_string(n)))
            currentMaterail = std::make_shared<eng::Material>(*body);
        // Shared without a copy, because the paint colour never goes to the wheels.
        auto wheel = BikeAssets::material("materials/motoWheelShader" + std::to_string(n));
        for (eng::Object* w : motoPart->wheels)
            if (w && wheel)
                if (auto* r = w->getComponent<eng::MeshRenderer>()) r->setSharedMaterial(wheel);
    } else {
        // Here the first body part that has a renderer supplies the material for all the others.
        for (eng::Object* o : motoPart->rendersObj)
            if (o)
                if (auto* r = o->getComponent<eng::MeshRenderer>()) {
                    currentMaterail = r->material();
                    break;
                }
    }
    // With no body material found, the parts keep those of the prefab.
    if (!currentMaterail) return;
    for (eng::Object* o : motoPart->rendersObj)
        if (o)
            if (auto* r = o->getComponent<eng::MeshRenderer>()) r->setSharedMaterial(currentMaterail);
}

void MotoShowManager::refreshMotoColor() {
    const int color = GlobalData::currentColorIndex;
    // One write recolours the whole body, as its parts share this material. An index out of range
    // leaves the paint alone but is still passed to the rider below.
    if (motoPart && currentMaterail && color >= 0 && color < GlobalData::motoColorNum)
        currentMaterail->setColor("_Color", GlobalData::motoColor[static_cast<size_t>(color)]);
    if (PlayerControlInMenu::instance) PlayerControlInMenu::instance->changeTexture(color);
}
