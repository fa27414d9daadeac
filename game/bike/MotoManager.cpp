/*
 * Runs one bike through setup, riding, crash and recovery. init links the controller, the computer
 * rider and the bike's looks; each fixedUpdate then copies input from the AI or the host into the
 * controller and picks the rider's clip from speed, gear and steer. crashAnimation shuts the bike
 * down and starts a timer, and renewDrive puts it back under power when that runs out. reset does
 * so at once for a restart and drops pending timers. While isCrash is set, the riding step is
 * skipped.
 */
#include "game/bike/MotoManager.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/AIControl.h"
#include "game/bike/BikeAssets.h"
#include "game/bike/BikeEngineAudio.h"
#include "game/bike/BikeRaceHost.h"
#include "game/bike/FreezeCollider.h"
#include "game/bike/MotoCollider.h"
#include "game/bike/MotorController.h"
#include "game/bike/PlayerControl.h"
#include "game/bike/TrackRescue.h"
#include "game/gamedata/GlobalData.h"

namespace {
// Shared by the crash recovery and the restart: the freeze collider back on, the controller
// switched on again with its riding drag and centre of mass.
void backUnderPower(MotoManager& m) {
    if (m.freezeCol) m.freezeCol->setEnabled(true);
    // motoCtrl must not be null here; both callers return early when it is.
    m.motoCtrl->setEnabled(true);
    m.motoCtrl->setAngularDrag();
    m.motoCtrl->setMassCenter();
}
} // namespace

// The order matters: init chooses looping, layer and blending by index, so moving a name changes
// how its clip plays.
const std::array<std::string, 10> MotoManager::animationName{
    "qibu", "tingche", "youzhuan", "zuozhuan", "daoche_you", "daoche_zuo", "guding", "tingche_zhanli", "jiasu", "jiansu"};

void MotoManager::awake() {
    if (!motoCtrl) motoCtrl = object().getComponent<MotorController>();
    if (!motoCol) motoCol = object().getComponent<MotoCollider>();
}

bool MotoManager::isPlayer() const { return motoCtrl && !motoCtrl->isAI; }

eng::Animation* MotoManager::riderAnimation() const {
    return player ? player->object().getComponent<eng::Animation>() : nullptr;
}

void MotoManager::crossFade(const std::string& clip, float t) {
    if (eng::Animation* a = riderAnimation()) a->crossFade(clip, t);
}

void MotoManager::init() {
    motoCtrl = object().getComponent<MotorController>();
    motoCol = object().getComponent<MotoCollider>();
    if (motoCol) motoCol->motoCtrl = motoCtrl;
    if (motoCtrl) {
        motoCtrl->init();
        if (motoCtrl->isAI) {
            motoAI = object().getComponent<AIControl>();
            if (motoAI) {
                // The controller is handed over before the AI's init, so that it is in place when
                // init runs.
                motoAI->motoCtrl = motoCtrl;
                motoAI->init();
            }
        }
    }
    // Computer riders' bikes are known to the others by this tag (bike-to-bike rules).
    if (motoCtrl && motoCtrl->isAI) object().setTag("AIMoto");
    // The player takes the globally chosen colour, while a computer rider keeps the colorIndex
    // already set on it.
    if (isPlayer()) colorIndex = GlobalData::currentColorIndex;
    // The value indexes motoColor below, so anything out of range falls back to 0.
    if (colorIndex < 0 || colorIndex >= GlobalData::motoColorNum) colorIndex = 0;
    if (playerCtrl) playerCtrl->setPlayerTexture(colorIndex);

    if (GlobalData::isGoodDevice) {
        BikeRaceHost* host = BikeRaceHost::instance;
        // Material names count from 1: a player with moto ID 2 gets motoNormalShader3. A computer
        // rider with no host gets number 1.
        const int n = 1 + (isPlayer() ? GlobalData::currentPlayerMotoID : (host && motoCtrl ? host->aiID(motoCtrl->currentLoadID) : 0));
        motoSpecialMat = BikeAssets::material("materials/motoNormalShader" + std::to_string(n));
        for (eng::Object* o : rendersObj)
            if (o)
                if (auto* r = o->getComponent<eng::MeshRenderer>()) r->setSharedMaterial(motoSpecialMat);
        if (boli)
            if (auto* r = boli->getComponent<eng::MeshRenderer>())
                r->setSharedMaterial(BikeAssets::material("materials/boli"));
        auto wheelMat = BikeAssets::material("materials/motoWheelShader" + std::to_string(n));
        for (eng::Object* o : wheels)
            if (o)
                if (auto* r = o->getComponent<eng::MeshRenderer>()) r->setSharedMaterial(wheelMat);
    }
    // Painting has to follow the material swap above, or the colour would be set on a material
    // that is then replaced.
    const eng::Color paint = GlobalData::motoColor[static_cast<size_t>(colorIndex)];
    for (eng::Object* o : rendersObj)
        if (o)
            if (auto* r = o->getComponent<eng::MeshRenderer>()) r->material()->setColor("_Color", paint);

    if (eng::Animation* a = riderAnimation()) {
        for (int i = 0; i < 10; ++i) {
            eng::AnimationState* st = a->state(animationName[static_cast<size_t>(i)]);
            if (!st) continue;  // the player logs the missing clip
            // The two reversing clips, 4 and 5, loop at double speed; the others hold their last
            // frame. Clips 8 and 9 sit on layer 2 and are added to the pose, so speeding up or
            // slowing down shows on top of a turn instead of replacing it.
            const bool loop = i == 4 || i == 5;
            st->wrapMode = loop ? eng::WrapMode::Loop : eng::WrapMode::ClampForever;
            if (loop) st->speed = 2.f;
            const bool additive = i == 8 || i == 9;
            st->layer = additive ? 2 : 1;
            st->blendMode = additive ? eng::AnimationBlendMode::Additive : eng::AnimationBlendMode::Blend;
        }
    }
    crossFade("tingche", 0.5f);
    // The bike starts out marked as slow, so the first slow step does not play the slow-down clip.
    isReduceSpeed = true;
}

void MotoManager::fixedUpdate() {
    BikeRaceHost* host = BikeRaceHost::instance;
    // Without a host the bike runs freely; with one it needs a started race or a track-length
    // test.
    const bool running = host ? (host->startRace() || host->testTrackLength()) : true;
    if (!running || !motoCtrl || motoCtrl->isCrash) return;
    // A player who leaves the world is put back on the road ahead of where it was left; a
    // computer rider's own step does this for it.
    if (!motoCtrl->isAI && motoCtrl->hasTrack()) {
        const eng::Vec3 pos = transform().position();
        if (TrackRescue::hasFallen(*motoCtrl, pos)) {
            TrackRescue::rescue(*motoCtrl, motoCtrl->mWayPoints, _onRoad, eng::LayerMask::getMask({"Road"}));
            // The noted positions date from before the fall, so they are dropped and gathered
            // afresh from the new place.
            _onRoad.clear();
        } else {
            _onRoad.note(*motoCtrl, pos);
        }
    }
    // Input goes first, so that the animation step sees this step's steer and not the last one's.
    setMotoCtrlData();
    animationControl();
}

void MotoManager::setMotoCtrlData() {
    MotorController& mc = *motoCtrl;
    // All input is cleared first, so a missing AI or host leaves the bike without throttle, steer
    // or brake instead of repeating old values.
    mc.brake = false;
    mc.steer = 0.f;
    mc.accel = 0.f;
    if (mc.isAI) {
        // A missing AI is only looked up here; its input is used from the next step on.
        if (!motoAI) {
            motoAI = object().getComponent<AIControl>();
            return;
        }
        mc.steer = motoAI->steer;
        mc.accel = motoAI->accel;
        // A computer rider scraping something keeps braking: the collision handler's per-frame
        // brake would otherwise be overwritten here before the controller ever used it.
        mc.brake = motoAI->isBrake || (motoCol && motoCol->isInCollision);
        return;
    }
    BikeRaceHost* host = BikeRaceHost::instance;
    if (!host) return;
    const float d = host->directionRatio();
    // Tilt and stick pass through different response curves of the host.
    mc.steer = GlobalData::isGravityControl ? host->gravityControlCurve(d) : host->joyControlCurve(d);
    mc.accel = host->speedRatio();
    mc.brake = host->isBrake();
    // The slow-down request brakes only in a forward gear, so it does not hold a reversing bike.
    if (host->isReduceSpeed() && mc.currentGear > 0) mc.brake = true;
}

void MotoManager::animationControl() {
    const float speed = motoCtrl->speed;
    const float steer = motoCtrl->steer;
    // A speed of 2 or less counts as standing. Each branch below compares the stored state first,
    // so a clip is faded in on a change and not restarted on every step.
    if (speed <= 2.f) {
        if (playerAnimState != PlayerState::Stop) {
            if (playerAnimState == PlayerState::Back) {
                crossFade("tingche_zhanli");
            } else {
                crossFade("tingche");
                // Clearing hasGo makes the next ride-off play the start clip again. A stop after
                // reversing leaves it as it was.
                hasGo = false;
            }
            playerAnimState = PlayerState::Stop;
        }
        return;
    }
    if (motoCtrl->currentGear >= 1) {
        if (speed > 50.f) {
            // Steer within 0.05 of the centre counts as straight: 0.03 keeps the straight pose,
            // 0.06 leans right.
            if (steer > 0.05f) {
                if (playerAnimState != PlayerState::TurnRight) crossFade("youzhuan");
                playerAnimState = PlayerState::TurnRight;
            } else if (steer < -0.05f) {
                if (playerAnimState != PlayerState::TurnLeft) crossFade("zuozhuan");
                playerAnimState = PlayerState::TurnLeft;
            } else {
                if (playerAnimState != PlayerState::NormalRide) crossFade("guding", 1.f);
                playerAnimState = PlayerState::NormalRide;
            }
            // isAddSpeed and isReduceSpeed flip together, so each clip plays once per crossing of
            // 50: going from 40 to 55 plays the speed-up once, and it can play again only after
            // the speed has been back at 50 or less.
            if (!isAddSpeed) {
                crossFade("jiasu");
                isAddSpeed = true;
                isReduceSpeed = false;
            }
        } else {
            if (!hasGo) {
                hasGo = true;
                crossFade("qibu");
                // Moving on from Stop here keeps the next step from fading the straight pose over
                // the start clip at once.
                if (playerAnimState == PlayerState::Stop) playerAnimState = PlayerState::NormalRide;
            } else if (playerAnimState != PlayerState::NormalRide) {
                crossFade("guding", 1.f);
                playerAnimState = PlayerState::NormalRide;
            }
            if (!isReduceSpeed) {
                crossFade("jiansu");
                isAddSpeed = false;
                isReduceSpeed = true;
            }
        }
    } else if (playerAnimState != PlayerState::Back) {
        // The side is chosen once, on entering reverse; a steer of exactly 0 takes the left clip.
        crossFade(steer > 0.f ? "daoche_you" : "daoche_zuo");
        playerAnimState = PlayerState::Back;
    }
}

void MotoManager::crashAnimation(eng::Vec3 v) {
    if (!motoCtrl) return;
    ++_crashes;
    if (freezeCol) {
        // The upright box is switched off for the fall. Its narrow size is set too, and stays
        // until renewDrive or reset restores the normal one.
        freezeCol->setEnabled(false);
        freezeCol->setColliderSize(true);
        freezeCol->transform().setLocalRotation(eng::Quat(1, 0, 0, 0));
    }
    if (eng::RigidBody* rb = motoCtrl->rigidBody()) rb->setVelocity(eng::Vec3(0.f));
    motoCtrl->brake = false;
    motoCtrl->steer = motoCtrl->accel = 0.f;
    // MotoCollider::crash has already set isCrash, so these two calls run with the bike marked as
    // crashed; backUnderPower repeats them once it is cleared.
    motoCtrl->setAngularDrag();
    motoCtrl->setMassCenter();
    motoCtrl->setEnabled(false);
    BikeRaceHost* host = BikeRaceHost::instance;
    if (host) host->stop(AudioType::Shatu);
    if (motoCtrl->engineAudio) motoCtrl->engineAudio->stop();
    if (motoCtrl->isAI) {
        if (!motoAI) motoAI = object().getComponent<AIControl>();
        // The computer rider is stopped along with its bike; renewDrive and reset switch it on
        // again.
        if (motoAI) motoAI->setEnabled(false);
    } else if (host) {
        host->disableCameraControl(&object());
    }
    if (eng::Animation* a = riderAnimation()) a->setEnabled(false);
    if (playerCtrl) playerCtrl->crashStrike(v);
    // The recovery hangs on this timer alone, and reset cancels it so that a restart is not
    // followed by a late recovery.
    invoke("renewDrive", crashAnimationTime, [this] { renewDrive(); });
}

void MotoManager::renewDrive() {
    eng::Log::error("renew ...");
    if (!motoCtrl) return;
    // isCrash is cleared before backUnderPower, so that drag and centre of mass are set for a
    // riding bike.
    motoCtrl->isCrash = false;
    if (freezeCol) freezeCol->setColliderSize(false);
    if (eng::Animation* a = riderAnimation()) a->setEnabled(true);
    if (playerCtrl) playerCtrl->renewDrive();
    backUnderPower(*this);
    motoCtrl->resetAfterCrash();
    if (motoCol) motoCol->isInCollision = false;
    BikeRaceHost* host = BikeRaceHost::instance;
    if (!motoCtrl->isAI) {
        if (host) {
            host->enableCameraControl();
            host->setToNormalScreen();
            host->enableControl();
        }
    } else {
        if (!motoAI) motoAI = object().getComponent<AIControl>();
        if (motoAI) motoAI->setEnabled(true);
    }
    setCollider();
    // The two timer sets interleave into a blink: hidden at 0.5, 1.5 and 2.5 s, shown at 1, 2 and
    // 3 s. It ends visible, at the same 3 s at which setCollider's timer restores bike collisions.
    for (float t : {0.5f, 1.5f, 2.5f}) invoke("hideBody", t, [this] { hideBody(); });
    for (float t : {1.f, 2.f, 3.f}) invoke("activeBody", t, [this] { activeBody(); });
}

void MotoManager::setCollider() {
    const int a = eng::LayerMask::nameToLayer("Moto"), b = eng::LayerMask::nameToLayer("PlayerMoto");
    // The switch covers the whole pair of layers and not just this bike. A layer that does not
    // exist gives -1, and the call is skipped.
    if (a >= 0 && b >= 0) eng::Physics::ignoreLayerCollision(a, b, true);
    invoke("activeCollider", 3.f, [this] { activeCollider(); });
}

void MotoManager::activeCollider() {
    const int a = eng::LayerMask::nameToLayer("Moto"), b = eng::LayerMask::nameToLayer("PlayerMoto");
    if (a >= 0 && b >= 0) eng::Physics::ignoreLayerCollision(a, b, false);
}

void MotoManager::setBodyVisible(bool on) {
    _bodyVisible = on;
    if (motoBody) motoBody->setActive(on);
    if (playerCtrl && playerCtrl->playerMesh) playerCtrl->playerMesh->setActive(on);
    // The host's shadow belongs to the player, so a blinking computer rider must leave it alone.
    if (isPlayer())
        if (BikeRaceHost* host = BikeRaceHost::instance) host->setShadowVisible(on);
}

void MotoManager::hideBody() { setBodyVisible(false); }
void MotoManager::activeBody() { setBodyVisible(true); }

void MotoManager::reset() {
    if (!motoCtrl) return;
    _crashes = 0;
    _onRoad.clear();
    motoCtrl->reset();
    if (motoCtrl->isAI && motoAI) motoAI->reset();
    if (freezeCol) freezeCol->reset();
    if (playerCtrl) playerCtrl->reset();
    crossFade("tingche");
    isReduceSpeed = true;
    // This drops a waiting renewDrive, blink steps and the collider timer, any of which would
    // otherwise fire into the new race.
    cancelInvoke();
    motoCtrl->isCrash = false;
    if (freezeCol) freezeCol->reset();
    if (eng::Animation* a = riderAnimation()) a->setEnabled(true);
    if (playerCtrl) playerCtrl->reset();
    backUnderPower(*this);
    if (motoCol) motoCol->isInCollision = false;
    BikeRaceHost* host = BikeRaceHost::instance;
    if (!motoCtrl->isAI) {
        if (host) {
            host->enableCameraControl();
            host->setToNormalScreen();
        }
    } else if (motoAI) {
        motoAI->setEnabled(true);
    }
    // The timers that would have restored collisions and visibility may just have been cancelled,
    // so both are restored directly. Without this, a restart in mid-blink could leave the bike
    // hidden or passing through others.
    activeCollider();
    activeBody();
    if (motoCol) motoCol->isInCollision = false;
}
