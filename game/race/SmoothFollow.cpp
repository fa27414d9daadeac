/*
 * Chooses one camera view per frame in lateUpdate: finish shot, crash shake, rear view or chase,
 * in that order of priority. init binds it to the bike SceneLoader built, and without a target
 * nothing moves. hasInitNormalPos and hasInitBackVision mark a view's first frame, which jumps
 * into place; later frames ease. In the chase and finish views this class mainly sets position and
 * leaves aiming to SmoothLookat, which it switches off for the rear view.
 */
#include "game/race/SmoothFollow.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/DesktopOptions.h"
#include "engine/render/Camera.h"
#include "game/bike/MotorController.h"
#include "game/gamedata/GlobalData.h"
#include "game/race/GameController.h"
#include "game/race/SceneLoader.h"
#include "game/race/SmoothLookat.h"

#include <cmath>

namespace {
using eng::Vec3;

// Draws points in a cube and rejects those outside the unit sphere, so directions are not biased
// towards the corners. Roughly half the draws are kept.
Vec3 insideUnitSphere() {
    for (;;) {
        Vec3 v(eng::Random::range(-1.f, 1.f), eng::Random::range(-1.f, 1.f), eng::Random::range(-1.f, 1.f));
        if (glm::dot(v, v) <= 1.f) return v;
    }
}
Vec3 yawForward(float yaw) { return eng::math::euler(0, yaw, 0) * eng::math::FORWARD; }
} // namespace

// Works on the angle difference so that crossing 0 takes the short way: from 350 to 10 with rate 3
// and dt 0.1, it moves 0.3 of 20 degrees, to 356. The result is not wrapped and may pass 360.
float SmoothFollow::smoothAngle(float current, float wanted, float rate, float dt) {
    return current + eng::math::deltaAngle(current, wanted) * eng::math::clamp01(rate * dt);
}

// The clamp stops overshoot on long frames: at rate 5, dt 0.1 covers half the gap, and 0.2 or more
// lands exactly on the wanted value.
float SmoothFollow::smoothValue(float current, float wanted, float rate, float dt) {
    return current + (wanted - current) * eng::math::clamp01(rate * dt);
}

void SmoothFollow::awake() {
    myTransform = &transform();
    thisLook = object().getComponent<SmoothLookat>();
}

eng::Camera* SmoothFollow::camera() const { return object().getComponent<eng::Camera>(); }

// A bike without a cameraLookTarget child is looked at 1 unit above its origin.
Vec3 SmoothFollow::lookTargetPosition() const {
    if (!target) return Vec3(0.f);
    eng::Transform* look = target->find("cameraLookTarget");
    return look ? look->position() : target->position() + Vec3(0, 1.f, 0);
}

void SmoothFollow::start() {
    // The look-at component may be added after this one on the camera.
    if (!thisLook) thisLook = object().getComponent<SmoothLookat>();
}

void SmoothFollow::init() {
    if (!thisLook) thisLook = object().getComponent<SmoothLookat>();
    target = SceneLoader::playerMoto ? &SceneLoader::playerMoto->transform() : nullptr;
    myCtrl = target ? target->object().getComponent<MotorController>() : nullptr;
    initPos();
}

// Jumps without easing and sets the wanted and current values alike, so the next frame has no gap
// to close. With the defaults and a bike at height 10, the camera stands at 11.8, 10 units behind.
// distance is not reset here, so a later call uses the last view's value.
void SmoothFollow::initPos() {
    if (!target) return;
    height = normalHeight;
    float yaw = target->eulerAngles().y;
    wantedRotationAngle = currentRotationAngle = yaw;
    wantedHeight = currentHeight = target->position().y + height;
    Vec3 p = target->position() - yawForward(yaw) * distance;
    p.y = currentHeight;
    myTransform->setPosition(p);
    myTransform->lookAt(lookTargetPosition());
}

// Undoes whatever view was active. The pending endShake must be cancelled, or it would disable
// this component and blacken the screen after the restart; the camera is also detached from the
// bike that startShake tied it to. Clearing both flags makes the next frame jump into its view.
void SmoothFollow::reset() {
    initPos();
    backAngle = 0.f;
    isShake = false;
    cancelInvoke("endShake");
    if (myTransform->parent()) myTransform->setParent(nullptr, true);
    setEnabled(true);
    if (thisLook) thisLook->setEnabled(true);
    hideOwnBike(false);
    hasInitBackVision = false;
    hasInitNormalPos = false;
    if (GameController::instance) GameController::instance->isSwitchVision = false;
}

void SmoothFollow::hideOwnBike(bool hide) {
    // Looking back from the look target, the camera sits inside the rider: the player's own bike
    // and figure are left out of the rear view so it shows the road and the riders behind.
    eng::Camera* cam = camera();
    const int layer = eng::LayerMask::nameToLayer("PlayerMoto");
    if (!cam || layer < 0) return;
    const std::uint32_t bit = 1u << static_cast<unsigned>(layer);
    // _ownBikeHidden records that the bit was cleared here. Showing the bike again therefore does
    // not add the layer to a camera that was not drawing it before.
    if (hide && (cam->cullingMask & bit)) {
        cam->cullingMask &= ~bit;
        _ownBikeHidden = true;
    } else if (!hide && _ownBikeHidden) {
        cam->cullingMask |= bit;
        _ownBikeHidden = false;
    }
}

// Parenting with the world pose kept lets the camera travel with the player without a jump.
// Cancelling the earlier call makes a second crash run for the full shakeTime instead of ending
// with the first.
void SmoothFollow::startShake(eng::Transform* player) {
    myTransform->setParent(player, true);
    isShake = true;
    cancelInvoke("endShake");
    invoke("endShake", shakeTime, [this] { endShake(); });
}

// Disabling the component freezes the camera behind the black screen; reset enables it again.
void SmoothFollow::endShake() {
    myTransform->setParent(nullptr, true);
    isShake = false;
    setEnabled(false);
    if (GameController::instance) GameController::instance->setToBlackScreen();
}

void SmoothFollow::lateUpdate() {
    if (!target) return;
    if (!myCtrl) {
        myCtrl = target->object().getComponent<MotorController>();
        eng::Log::error("there is no moto controller!");
        return;
    }
    const float dt = eng::Time::deltaTime();
    GameController* gc = GameController::instance;
    // Only seen: with nothing drawing, the chase and finish shots are left alone (the silent
    // sound places no listener, and the race's ads are on the screen, not in the world).
    const bool seen = object().engine().systemInfo().graphicsDeviceAvailable;

    if (gc && gc->hasComplete) {
        if (!seen) return;
        const float bikeYaw = target->eulerAngles().y;
        // The finish shot: ahead of the bike and to its side, looking back at it.
        if (!hasInitNormalPos) {
            if (thisLook) thisLook->setEnabled(true);
            hasInitNormalPos = true;
        }
        distance = maxDis;
        height = normalHeight;
        wantedRotationAngle = bikeYaw;
        wantedHeight = target->position().y + height;
        currentHeight = smoothValue(myTransform->position().y, wantedHeight, heightDamping, dt);
        // The offset is maxDis along both the side and forward axes: 6 and 6 by default, about 8.5
        // units from the bike on the ground plane. Only the height is eased, so the shot keeps
        // pace with the bike.
        Vec3 p = target->position() + (eng::math::euler(0, bikeYaw, 0) * Vec3(1, 0, 1)) * distance;
        p.y = currentHeight;
        myTransform->setPosition(p);
        return;
    }

    if (isShake) {
        // With shake turned off in the options the camera holds still where the crash caught it.
        if (!eng::DesktopOptions::current().cameraShake) return;
        // Offsets add to the current pose, so the camera wanders rather than shaking about a fixed
        // point. By default a frame of 0.02 s moves it at most 0.04 units and turns it at most 0.4
        // degrees.
        myTransform->setPosition(myTransform->position() + insideUnitSphere() * dt * shakeDistance);
        myTransform->setEulerAngles(myTransform->eulerAngles() + insideUnitSphere() * dt * shakeEuler);
        return;
    }
    if (!seen) return;
    const float bikeYaw = target->eulerAngles().y;

    // Speed as a share of the maximum, held to 0..1; a maximum of zero counts as standing still.
    // chaseView and the speed effect both scale by it.
    t = myCtrl->motoMaxSpeed > 0.f ? eng::math::clamp01(myCtrl->speed / myCtrl->motoMaxSpeed) : 0.f;

    if (gc && gc->isSwitchVision) {
        Vec3 look = lookTargetPosition();
        float wanted = bikeYaw + 180.f;
        if (!hasInitBackVision) {
            hasInitBackVision = true;
            backAngle = 180.f;
            height = backVisionHeight;
            wantedRotationAngle = currentRotationAngle = wanted;
            wantedHeight = currentHeight = look.y + height;
            // Left on, the look-at would turn the camera back towards its target. Clearing
            // hasInitNormalPos makes chaseView jump behind the bike on release and switch it on
            // again.
            if (thisLook) thisLook->setEnabled(false);
            hasInitNormalPos = false;
            hideOwnBike(true);
        } else {
            wantedRotationAngle = wanted;
            wantedHeight = look.y + height;
            currentRotationAngle = smoothAngle(currentRotationAngle, wantedRotationAngle, rotationDamping, dt);
            currentHeight = smoothValue(currentHeight, wantedHeight, heightDamping, dt);
        }
        myTransform->setPosition(Vec3(look.x, currentHeight, look.z));
        myTransform->setEulerAngles(Vec3(0, currentRotationAngle, 0));
    } else {
        if (hasInitBackVision) hideOwnBike(false);
        hasInitBackVision = false;
        backAngle = 0.f;
        chaseView(bikeYaw, dt);
    }

    if (GlobalData::isGoodDevice && gc && gc->speedEffect) {
        // The effect shrinks as speed rises: scale 1.2 at rest, 0.84 at half speed and 0.48 at
        // full speed. Finish and shake frames return earlier, so it keeps its last size there.
        speedEffectRatio = 1.f - 0.6f * t;
        gc->speedEffect->transform().setLocalScale(Vec3(1.2f * speedEffectRatio));
    }
}

void SmoothFollow::chaseView(float bikeYaw, float dt) {
    if (!hasInitNormalPos) {
        initPos();
        if (thisLook) thisLook->setEnabled(true);
        hasInitNormalPos = true;
    } else {
        // At half speed the defaults give a field of view of 80, a distance of 5.1 and a height of
        // 1.9.
        if (eng::Camera* cam = camera()) cam->fieldOfView = minView + t * (maxView - minView);
        distance = minDis + t * (maxDis - minDis);
        height = minHeight + t * (maxHeight - minHeight);
        wantedRotationAngle = bikeYaw;
        wantedHeight = target->position().y + height;
        // Easing starts from the camera's real yaw and height, not the stored values, because
        // SmoothLookat also turns this transform.
        currentRotationAngle = smoothAngle(myTransform->eulerAngles().y, wantedRotationAngle, rotationDamping, dt);
        currentHeight = smoothValue(myTransform->position().y, wantedHeight, heightDamping, dt);
        currentRotation = eng::math::euler(0, currentRotationAngle, 0);
        Vec3 p = target->position() - currentRotation * eng::math::FORWARD * distance;
        p.y = currentHeight;
        myTransform->setPosition(p);
    }
}
