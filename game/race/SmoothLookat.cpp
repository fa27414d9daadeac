/*
 * Aims the camera at the player's look target each frame, then rolls it with the steering. init
 * needs the bike from SceneLoader and falls back to the bike itself when the model has no look
 * target. The roll comes last because aiming changes it, and it waits until the race has started.
 */
#include "game/race/SmoothLookat.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/race/CameraProps.h"
#include "game/race/GameController.h"
#include "game/race/RaceUI.h"
#include "game/race/SceneLoader.h"
#include "game/race/SmoothFollow.h"

void SmoothLookat::start() { myTransform = &transform(); }

void SmoothLookat::init() {
    myTransform = &transform();
    target = nullptr;
    if (SceneLoader::playerMoto)
        if (eng::Transform* t = SceneLoader::playerMoto->transform().find("cameraLookTarget")) {
            target = t;
            // The look target rides upright above the bike, at the height the model gives it,
            // so the camera does not sway as the bike leans into bends.
            if (!t->object().getComponent<CameraLookTarget>()) {
                auto* keep = t->object().addComponent<CameraLookTarget>();
                keep->cameraLookHeight = t->localPosition().y;
                keep->start();
            }
        }
    if (!target && SceneLoader::playerMoto) target = &SceneLoader::playerMoto->transform();
    if (target) myTransform->lookAt(target->position());
}

void SmoothLookat::reset() {
    currentAngleZ = 0.f;
    if (target && myTransform) myTransform->lookAt(target->position());
}

void SmoothLookat::lateUpdate() {
    // Only seen: with nothing drawing, the camera is not turned.
    if (!target || !object().engine().systemInfo().graphicsDeviceAvailable) return;
    if (!myTransform) myTransform = &transform();
    const float dt = eng::Time::deltaTime();
    if (smooth) {
        wantedRotation = eng::math::lookRotation(target->position() - myTransform->position());
        myTransform->setRotation(eng::math::slerp(myTransform->rotation(), wantedRotation, damping * dt));
    } else if (cameraChild) {
        cameraChild->lookAt(target->position());
        eng::Vec3 e = cameraChild->eulerAngles();
        // Takes pitch and yaw from the child but keeps this transform's own roll.
        myTransform->setEulerAngles(eng::Vec3(e.x, e.y, myTransform->eulerAngles().z));
    }
    GameController* gc = GameController::instance;
    if (!gc || !gc->startRace) return;
    cameraAngle = myTransform->eulerAngles();
    float steering = RaceUI::instance ? RaceUI::instance->directionRatio() : 0.f;
    // Rolls against the steering: full steering of 1 gives -maxAngleZ, and without race screens
    // the value is 0. After the finish the wanted roll is 0, so the camera eases level.
    wantedAngleZ = gc->hasComplete ? 0.f : -maxAngleZ * steering;
    // The roll is eased from its own field, since the transform's roll was altered by the aiming
    // above.
    currentAngleZ = SmoothFollow::smoothAngle(currentAngleZ, wantedAngleZ, rotationSpeed, dt);
    myTransform->setEulerAngles(eng::Vec3(cameraAngle.x, cameraAngle.y, currentAngleZ));
}
