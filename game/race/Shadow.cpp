/*
 * Moves the disc with the bike every frame. init must run after SceneLoader has set playerMoto;
 * until then place does nothing.
 */
#include "game/race/Shadow.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/race/SceneLoader.h"

Shadow* Shadow::instance = nullptr;

void Shadow::awake() {
    instance = this;
    myTransform = &transform();
}
void Shadow::onDestroy() {
    if (instance == this) instance = nullptr;
}

void Shadow::init() {
    playerMoto = SceneLoader::playerMoto ? &SceneLoader::playerMoto->transform() : nullptr;
    place();
}

void Shadow::place() {
    if (!playerMoto) return;
    myTransform->setPosition(playerMoto->position() + eng::Vec3(0, 3.f, 0));
    // Only the yaw is copied, so leaning or pitching never tilts the disc.
    myTransform->setEulerAngles(eng::Vec3(90.f, playerMoto->eulerAngles().y, 0.f));
}

void Shadow::update() { place(); }
