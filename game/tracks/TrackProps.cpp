/*
 * Small behaviours for track scenery: tree cards that turn to the main camera, a sea that picks
 * its material, and arrows that scroll. The track builder sets currentSea and then calls apply
 * again, since awake can't know that value.
 */
#include "game/tracks/TrackProps.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/gamedata/GlobalData.h"
#include "game/tracks/TrackMaterials.h"

#include <cmath>

void TreeLookCamera::start() {
    if (eng::Camera* cam = eng::Camera::main()) mainCamera = &cam->transform();
}

void TreeLookCamera::update() {
    if (!mainCamera) {
        // The race camera may be created after the track.
        if (eng::Camera* cam = eng::Camera::main()) mainCamera = &cam->transform();
        if (!mainCamera) return;
    }
    transform().lookAt(mainCamera->position());
    // Keeps just the yaw from lookAt, so a high camera doesn't tilt the tree; the fixed pitch
    // raises the flat card.
    transform().setEulerAngles(eng::Vec3(-90.f, transform().eulerAngles().y, 0.f));
}

const char* SeaMaterial::materialFor(SeaType sea, bool goodDevice) {
    // A weaker device gets the common material whatever the sea type.
    if (!goodDevice) return "materials/commonSea";
    switch (sea) {
    case SeaType::SeaAGT: return "materials/sea_agt";
    case SeaType::SeaMala: return "materials/seaMala";
    default: return "materials/water_agt";
    }
}

void SeaMaterial::awake() { apply(); }

void SeaMaterial::apply() {
    if (auto* r = object().getComponent<eng::MeshRenderer>())
        r->setSharedMaterial(TrackMaterials::get(materialFor(currentSea, GlobalData::isGoodDevice)));
}

void ArrowUVOffset::update() {
    auto* r = object().getComponent<eng::MeshRenderer>();
    if (!r || !r->sharedMaterial()) return;
    // The offset belongs to the shared material, so everything drawn with it scrolls together.
    eng::Vec2& off = r->sharedMaterial()->mainTextureOffset;
    off.x -= 10.f * eng::Time::deltaTime();
    // Keep the offset small; the texture repeats every whole unit.
    off.x = std::fmod(off.x, 1.f);
}
