/*
 * Turns physics callbacks into crashes and lap progress. onCollisionEnter and update judge contact
 * and lean and call crash, which marks the controller and hands the fall to MotoManager;
 * onTriggerEnter passes gate names to countGate, which updates the lap state and tells the host.
 * isInCollision ties the parts together: non-road contact sets it, update here and MotoManager's
 * input step read it, and the end of contact or a recovery clears it. Once the host reports the
 * race complete, new contacts and gates are ignored.
 */
#include "game/bike/MotoCollider.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/BikeRaceHost.h"
#include "game/bike/FXManager.h"
#include "game/bike/DustParticles.h"
#include "game/bike/MotoManager.h"
#include "game/bike/MotorController.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"

void MotoCollider::start() {
    if (!motoMana) motoMana = object().getComponent<MotoManager>();
    if (!motoCtrl) motoCtrl = object().getComponent<MotorController>();
    _roadLayer = eng::LayerMask::nameToLayer("Road");
    _motoLayer = eng::LayerMask::nameToLayer("Moto");
    _playerLayer = eng::LayerMask::nameToLayer("PlayerMoto");
}

bool MotoCollider::isPlayer() const { return motoCtrl && !motoCtrl->isAI; }

bool MotoCollider::leansPastLimit() const {
    const float z = eng::math::eulerAngles(transform().rotation()).z;
    // With the default limit of 65 the first range is 65 to 90. The second would run from 300 to
    // 295 and is empty; it opens only for a limit below 60.
    return (collideMaxAngle < z && z < 90.f) || (300.f < z && z < 360.f - collideMaxAngle);
}

void MotoCollider::onCollisionEnter(const eng::Collision& c) {
    BikeRaceHost* host = BikeRaceHost::instance;
    if (!motoCtrl || (host && host->hasComplete()) || !c.gameObject) return;
    // A layer still at -1 means the lookup has not been done, so it is done before any layer is
    // compared.
    if (_roadLayer < 0) start();
    eng::Object& other = *c.gameObject;
    const bool road = other.layer() == _roadLayer;
    if (!road) isInCollision = true;
    const bool lean = leansPastLimit();
    if (lean) {
        // A computer rider past the limit skips the rules below. If it still leans while in
        // non-road contact, update crashes it.
        if (motoCtrl->isAI) return;
        if (!motoCtrl->isCrash && !road) {
            crash();
            return;
        }
    }
    const bool otherAI = other.compareTag("AIMoto");
    if (isPlayer() && otherAI && host) host->play(AudioType::Collider);
    if (motoCtrl->isAI && otherAI) return;
    // Riding the wrong way into a computer rider throws the player off at any speed.
    if (isPlayer() && motoCtrl->isWrongDirection && otherAI) {
        if (!motoCtrl->isCrash) crash();
        return;
    }
    if (motoCtrl->isCrash || road) return;
    const bool bike = other.layer() == _motoLayer || other.layer() == _playerLayer;
    if (!bike) {
        // Scenery: only a fast hit throws the rider off. Computer riders never crash from speed:
        // they scrape and brake instead.
        if (!motoCtrl->isAI && motoCtrl->speed > dangerSpeed) crash();
        return;
    }
    if (lean) crash();
}

void MotoCollider::onCollisionExit(const eng::Collision& c) {
    if (!c.gameObject) return;
    if (_roadLayer < 0) start();
    if (c.gameObject->layer() != _roadLayer) isInCollision = false;
}

void MotoCollider::update() {
    if (!isInCollision || !motoCtrl) return;
    // A contact that began upright can turn into a fall later, so the lean is checked again on
    // each frame while it lasts.
    if (leansPastLimit() && !motoCtrl->isCrash) crash();
    if (motoCtrl->isAI) motoCtrl->brake = true;
}

// There is no guard here against a second call: callers check isCrash first, since every call
// would start the fall and its recovery timer again.
void MotoCollider::crash() {
    if (!motoCtrl) return;
    BikeRaceHost* host = BikeRaceHost::instance;
    if (isPlayer() && host) {
        host->play(AudioType::Shuaidao);
        host->disableControl();
    }
    motoCtrl->isCrash = true;
    motoCtrl->hitPos = transform().position();
    // The velocity is read before crashAnimation, which zeroes it on the body. Half is passed on,
    // so a bike at 20 hands over 10; without a body it is zero.
    const eng::Vec3 v = motoCtrl->rigidBody() ? motoCtrl->rigidBody()->velocity() * 0.5f : eng::Vec3(0.f);
    if (motoMana) motoMana->crashAnimation(v);
    if (FXManager::instance && FXManager::instance->dustParticle) FXManager::instance->dustParticle->stop();
}

void MotoCollider::onTriggerEnter(eng::Collider& other) {
    BikeRaceHost* host = BikeRaceHost::instance;
    if (!motoCtrl || (host && host->hasComplete())) return;
    countGate(other.object().name());
}

// motoCtrl must be set, as onTriggerEnter makes sure.
void MotoCollider::countGate(const std::string& name) {
    BikeRaceHost* host = BikeRaceHost::instance;
    MotorController& mc = *motoCtrl;
    // Gear 0 is reverse, so a bike that faces the wrong way but backs up still moves forwards
    // along the track.
    const bool forwards = (!mc.isWrongDirection && mc.currentGear >= 1) || (mc.isWrongDirection && mc.currentGear == 0);
    if (forwards) {
        // On level 1 this gate ends the race at the first valid pass, with no lap counted.
        if (GlobalData::currentLevel.levelID == 1 && name == "tempColliderTerminal" && mc.willPassTerminal) {
            mc.willPassTerminal = false;
            mc.willPassHalfWay = true;
            if (isPlayer()) {
                if (host) host->setStateComplete();
            } else {
                mc.hasCompleteRace = true;
            }
            return;
        }
        // The two flags work as a latch: the finish arms the half-way gate and the half-way gate
        // arms the finish. Crossing the finish twice in a row therefore counts one lap.
        if (name == "colliderTerminal" && mc.willPassTerminal) {
            mc.willPassTerminal = false;
            mc.willPassHalfWay = true;
            mc.hasPassedLaps += 1;
            if (mc.isAI && GlobalData::currentPlayMethod == static_cast<int>(PlayMethod::Normal) &&
                mc.hasPassedLaps >= GlobalData::laps)
                mc.hasCompleteRace = true;
            if (isPlayer() && host) host->showLaps();
        } else if (name == "colliderHalf" && mc.willPassHalfWay) {
            mc.willPassTerminal = true;
            mc.willPassHalfWay = false;
        }
    }
    if (!isPlayer() || !host) return;
    if (GlobalData::currentLevel.levelID == 1) {
        if (name == "colliderEndBrake") host->setDetectSpeed(false);
        if (name == "colliderStartBrake" && !host->hasPassedBrakeTutorial()) host->setDetectSpeed(true);
    }
    if (GlobalData::currentPlayMethod == static_cast<int>(PlayMethod::TimeTrail) && name == "timeFlag") {
        const int index = host->timeFlagCurrentIndex();
        // The extra is looked up for the flag just reached, before the index moves on.
        const float bonus = host->timeRewardInTimeTrail() + host->timeExtraAddAt(index);
        host->setTimeTrailTimeLeft(host->timeTrailTimeLeft() + bonus);
        host->showAddTimeHint(bonus);
        if (host->hasTimeFlagTrack()) {
            // This is the last lap with one more flag in the list. With four flags, reaching index
            // 2 hides it and shows no further one.
            if (GlobalData::laps == mc.hasPassedLaps + 1 && host->timeFlagCount() == index + 2) {
                host->hideTimeFlag(index);
                return;
            }
            int next = index + 1;
            // The flags cycle through indices 0 to 3, so 3 is followed by 0.
            if (next > 3) next = 0;
            host->setTimeFlagCurrentIndex(next);
            host->showTimeFlag(next);
        }
    }
}
