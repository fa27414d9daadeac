// MotorController: building the wheels and the physics step (engine, gearbox, brakes, steering,
// lean, ground effects, engine sound).
#include "game/bike/MotorController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/BikeEngineAudio.h"
#include "game/bike/BikeRaceHost.h"
#include "game/bike/BikeTuning.h"
#include "game/bike/BrakeMark.h"
#include "game/bike/FXManager.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/PublicTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using eng::Vec3;
namespace m = eng::math;

namespace {
// The visual wheel's radius from its mesh: half the larger of its height and length, scaled.
float fittedRadius(eng::Transform* visual, float fallback) {
    auto* filter = visual ? visual->object().getComponent<eng::MeshFilter>() : nullptr;
    if (!filter || !filter->mesh || filter->mesh->vertices.empty()) return fallback;
    const eng::Bounds& b = filter->mesh->bounds();
    const Vec3 s = visual->lossyScale();
    return 0.5f * std::max(b.size().y * std::fabs(s.y), b.size().z * std::fabs(s.z));
}
} // namespace

float MotorController::lastMotorTorque() const {
    for (const WheelData& w : wheels)
        if (w.motor && w.wheelCol) return w.wheelCol->motorTorque;
    return 0.f;
}

void MotorController::buildWheels() {
    if (!wheelFront || !wheelBack || !axleFront || !axlelBack) {
        eng::Log::errorf("MotorController: bike \"{}\" lacks a wheel or an axle part; it will not drive",
                         object().name());
        return;
    }
    const bool frontDriven = currentDriver == WheelDriver::Front || currentDriver == WheelDriver::All;
    const bool backDriven = currentDriver == WheelDriver::Back || currentDriver == WheelDriver::All;
    buildWheel(wheels[0], wheelFront, axleFront, maxSteerAngle, frontDriven);
    buildWheel(wheels[1], wheelBack, axlelBack, 0.f, backDriven);
}

void MotorController::buildWheel(WheelData& w, eng::Transform* visual, eng::Transform* axle, float lock, bool driven) {
    eng::Object* obj = object().engine().createObject("WheelCollider", &object());
    obj->transform().setPositionAndRotation(visual->position(), transform().rotation());
    obj->transform().setLocalScale(visual->localScale());
    auto* col = obj->addComponent<eng::WheelCollider>();
    col->motorTorque = 0.f;
    col->radius = fittedRadius(visual, col->radius);
    col->suspensionDistance = suspensionDis;
    col->suspensionSpring.spring = springs;
    col->suspensionSpring.damper = damperNum;
    if (!AutomaticWheelRadius) col->radius = (&w == &wheels[0]) ? wheelRadius : wheelRadius1;
    wheelRadius = col->radius;
    col->mass = wheelWeight;
    col->forwardFriction = {2.f, 3.f, 20.f, 500.f, 2.f};
    col->sidewaysFriction = {0.2f, 2.f, 2.f, 750.f, 2.f};
    BikeTuning::applyTyres(*col, motoTorque, brakeTorque);
    w.wheelTransform = visual;
    w.startPos = axle->localPosition();
    w.wheelRotationX = 0.f;
    w.wheelCol = col;
    w.axle = axle;
    w.maxSteer = lock;
    w.motor = driven;
    w.curLocalPosY = axle->localPosition().y;
}

void MotorController::applyAttributes(float topSpeed, float torque, float brakeTorqueValue) {
    motoMaxSpeed = topSpeed;
    motoTorque = torque;
    brakeTorque = brakeTorqueValue;
    currentMaxSpeed = motoMaxSpeed;
    for (WheelData& w : wheels)
        if (w.wheelCol) BikeTuning::applyTyres(*w.wheelCol, motoTorque, brakeTorque);
}

void MotorController::fixedUpdate() {
    BikeRaceHost* host = BikeRaceHost::instance;
    const bool running = host ? (host->startRace() || host->testTrackLength()) : true;
    // Before the start, and on a track whose lines could not be read, the bike is held.
    if (!running || !hasTrack()) {
        accel = 0.f;
        brake = true;
    }
    drive();
}

float MotorController::bodyRoll() {
    // Keyed by the rotation's exact bits, as the shared cache of eulerAngles is.
    std::array<float, 4> q;
    const eng::Quat r = transform().rotation();
    std::memcpy(q.data(), &r[0], sizeof q);
    if (!anglesKnown || std::memcmp(q.data(), anglesOf.data(), sizeof q) != 0) {
        anglesOf = q;
        rollOf = m::eulerRoll(r);
        anglesKnown = true;
    }
    return rollOf;
}

void MotorController::drive() {
    if (!flag || !rb) return;
    fixedTimeDelta = eng::Time::fixedDeltaTime();
    timeDelta = eng::Time::deltaTime();
    if (fixedTimeDelta != sharesFor) {
        sharesFor = fixedTimeDelta;
        rpmShare = 1.f - std::exp(-RPM_FOLLOW_RATE * fixedTimeDelta);
        torqueShare = 1.f - std::exp(-TORQUE_CREEP_RATE * fixedTimeDelta);
    }

    // The weight shift decided last step.
    if (shiftCentre != appliedCentre) {
        rb->setCenterOfMass(shiftCentre);
        appliedCentre = shiftCentre;
    }

    WheelData& front = wheels[0];
    if (motoSteer && front.wheelCol) {
        // The yaw set last step is kept rather than read back out of the rotation.
        steerYaw = m::lerpAngle(steerYaw, front.wheelCol->steerAngle, timeDelta * colTurnSpeed);
        motoSteer->setLocalRotation(m::euler(steerRest.x, steerYaw, steerRest.z));
    }

    // Lean into the turn, a little more the faster the bike goes, from upright on the road under
    // the wheels (a banked bend tilts the bike with it). The rider owns the roll: the lean closes
    // 1 - exp(-k dt) of its gap each step (k = motoAngleZLerpSpeed per second), given as the
    // body's roll rate, and what the tyres' side forces added to that rate over the last step is
    // taken back in this one. Left in the body, it built up over longer steps faster than the
    // easing returned it, and at 60 Hz a bike leaned out of its bends.
    {
        const float r = m::clamp01(motoMaxSpeed > 0.f ? speed / motoMaxSpeed : 0.f);
        const float target = steer < -0.02f ? maxRotationAngle * r : steer > 0.02f ? -maxRotationAngle * r : 0.f;
        const float z = bodyRoll();
        if (fixedTimeDelta > 0.f) {
            const Vec3 fwd = transform().forward();
            leanTowards(z, roadBank(fwd) + target, fwd);
        }
        if (isPlayer()) {
            const bool hardLean = (z > 10.f && z < 90.f) || (z > 300.f && z < 350.f);
            currentMaxSpeed = hardLean ? motoMaxSpeed * benRoadSpeedRatio : motoMaxSpeed;
        }
    }

    if (automaticGear) {
        if (currentGear == 0 && accel > 0.f) {
            if (speed < 5.f) gearUp();
        } else if (currentGear == 1 && accel < 0.f) {
            if (speed < 1.f) gearDown();
        } else if (motorRPM > gearUpRpm && accel > 0.f && !brake) {
            gearUp();
        } else if (motorRPM < gearDownRPM && currentGear > 1) {
            gearDown();
        }
    }

    const int g = std::clamp(currentGear, 0, static_cast<int>(gears.size()) - 1);
    if (g >= 1) {
        shiftCentre.z = -0.2f * accel / static_cast<float>(g);
    } else {
        shiftCentre.z = -0.2f * accel;
        // Reverse: the negative throttle drives backwards through the negative ratio.
        if (speed < -10.f * gears[0]) accel = -accel;
    }

    wantedRPM += (maxRPM * accel - wantedRPM) * rpmShare;

    speedRpm = 0.f;
    driverWheels = 0;
    const bool drawn = object().engine().systemInfo().graphicsDeviceAvailable;
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelData& w = wheels[i];
        if (!w.wheelCol) continue;
        const bool isFront = i == 0;
        if (w.motor) {
            if (brake && currentGear == 1) {
                // Brake and throttle together in first: the engine follows the throttle and the
                // bike rocks on its suspension.
                speedRpm += accel * idleRPM;
                shiftCentre.z = speedRpm > 1.f
                                    ? m::pingPong(static_cast<float>(eng::Time::time()) * accel * 10.f, 1.f) - 0.5f
                                    : 0.f;
            } else {
                speedRpm += w.wheelCol->rpm();
            }
            ++driverWheels;
        }
        if (accel < 0.f || (brake && !isFront)) {
            wantedRPM = 0.f;
            w.wheelCol->brakeTorque = brakeTorque;
            w.wheelRotationX = curRotation;
        } else if (brake && isFront) {
            // The front brake keeps what it had.
        } else {
            w.wheelCol->brakeTorque = (w.motor && accel == 0.f) ? 200.f : 0.f;
            curRotation = w.wheelRotationX;
        }
        shiftCentre.y = -0.25f;
        curTorque = motoTorque;
        w.wheelRotationX += fixedTimeDelta * speed * 10.f;
        // The wheel's spin is only seen: with nothing drawing it the angle is kept, not applied.
        if (w.wheelTransform && drawn) w.wheelTransform->setLocalRotation(m::euler(w.wheelRotationX, 0.f, 0.f));
    }

    if (driverWheels > 1) speedRpm /= static_cast<float>(driverWheels);
    const float ratio = gears[static_cast<size_t>(g)];
    motorRPM = std::min(std::fabs(speedRpm * ratio), maxRPM);
    const int last = static_cast<int>(efficiencyTable.size()) - 1;
    efficiencyIndex = std::clamp(static_cast<int>(motorRPM / efficiencyTableStep), 0, std::max(last, 0));
    const float eff = efficiencyTable.empty() ? 1.f : efficiencyTable[static_cast<size_t>(efficiencyIndex)];
    newTorque = ratio * curTorque * eff;

    const bool goodDevice = GlobalData::isGoodDevice;
    for (WheelData& w : wheels) {
        if (!w.wheelCol) continue;
        if (w.motor) {
            if (currentGear == 0) wantedRPM = PublicTools::isFloatEqual(accel, 0.f) ? 0.f : backOffRpm;
            const float wr = w.wheelCol->rpm();
            float& torque = w.wheelCol->motorTorque;
            // Off the throttle or braking in a forward gear the engine does not drive: a wheel held
            // still by the brake (rpm 0, wanted rpm 0) must not make the torque creep up against it.
            const bool noDrive = currentGear >= 1 && accel <= 0.f;
            if (std::fabs(wr) > std::fabs(wantedRPM) || noDrive) {
                if (currentGear == 0 || accel <= 0.f) torque = 0.f;
                else torque = std::max(0.f, torque - timeDelta * motorTorqueReduceSpeed);
            } else if (speed >= currentMaxSpeed) {
                torque = motoTorque;
                if (isPlayer())
                    eng::Log::infof("222, speed={} currentMaxSpeed={} motoMaxSpeed={}", speed, currentMaxSpeed,
                                    motoMaxSpeed);
            } else {
                curTorqueCol = torque;
                if (!brake && (newTorque > curTorqueCol || newTorque < 0.f))
                    torque = curTorqueCol + (newTorque - curTorqueCol) * torqueShare;
            }
            wheelLocalPos = w.axle ? w.axle->localPosition() : Vec3(0.f);
            if (goodDevice) groundEffects(w, wheelLocalPos);
            if (w.axle) w.axle->setLocalPosition(wheelLocalPos);
        } else {
            steerWheel(w);
        }
    }
    for (WheelData& w : wheels)
        if (w.wheelCol)
            BikeTuning::step(*w.wheelCol, *rb, w.wheelCol->brakeTorque > 0.f && (accel < 0.f || brake), w.motor,
                             motoTorque, brakeTorque);
    applyGovernor();
    engineSound();
}

float MotorController::roadBank(Vec3 fwd) const {
    Vec3 n(0.f);
    eng::WheelHit hit;
    for (const WheelData& w : wheels)
        if (w.wheelCol && w.wheelCol->getGroundHit(hit)) n += hit.normal;
    // The road's normal as a roll about the forward axis: from the level upright (Ry * Rx * UP),
    // positive to the left as the body's roll is.
    const Vec3 right = glm::cross(m::UP, fwd);
    const float rl = glm::length(right);
    if (glm::dot(n, n) < 1e-6f || rl < 1e-4f) return 0.f;
    const Vec3 level = right / rl;
    const float bank = std::atan2(-glm::dot(n, level), glm::dot(n, glm::cross(fwd, level))) * m::RAD2DEG;
    // A wheel against a kerb or a wall reads a steep face, not a bank to lean with.
    return m::clamp(bank, -MAX_ROAD_BANK, MAX_ROAD_BANK);
}

void MotorController::leanTowards(float roll, float target, Vec3 fwd) {
    // The body's rotation is Ry * Rx * Rz, so its angular velocity is y' UP + x' right + z' F with
    // F its forward axis and right level: the roll rate z' is read from w.F and w.UP, and only it
    // is changed. `fwd` is the body's forward axis now.
    const Vec3 w = rb->angularVelocity();
    const float c = fwd.y;  // UP . F
    const float rollRate = (glm::dot(w, fwd) - c * w.y) / std::max(1.f - c * c, 1e-3f);
    // Only a plan made in the step just before is compared (not one from before a crash).
    const double now = eng::Time::time();
    const bool planned = std::fabs(now - rollPlanAt - fixedTimeDelta) < 0.5 * fixedTimeDelta;
    const float push = planned ? rollRate - rollPlan : 0.f;
    if (fixedTimeDelta != leanShareFor[0] || motoAngleZLerpSpeed != leanShareFor[1]) {
        leanShareFor = {fixedTimeDelta, motoAngleZLerpSpeed};
        leanShare = 1.f - std::exp(-motoAngleZLerpSpeed * fixedTimeDelta);
    }
    const float share = leanShare;
    const float want = m::deltaAngle(roll, target) * share * m::DEG2RAD / fixedTimeDelta - push;
    // The body's angular drag takes its share of the rate before the step integrates it; the
    // rider changes what is left by at most RIDER_ROLL_ACCEL, so a wall or a bike that rolls the
    // body harder than the tyres do still throws it over.
    const float kept = std::max(1.f - rb->angularDrag() * fixedTimeDelta, 1e-3f);
    const float reach = RIDER_ROLL_ACCEL * m::DEG2RAD * fixedTimeDelta;
    rollPlan = rollRate * kept + m::clamp(want - rollRate * kept, -reach, reach);
    rollPlanAt = now;
    rb->setAngularVelocity(w + fwd * (rollPlan / kept - rollRate));
}

void MotorController::groundEffects(WheelData& w, Vec3& localPos) {
    eng::WheelHit hit;
    if (w.wheelCol->getGroundHit(hit)) {
        const bool sand = hit.collider && hit.collider->object().compareTag("Sand");
        const bool grass = hit.collider && hit.collider->object().compareTag("Grass");
        BikeRaceHost* host = BikeRaceHost::instance;
        if (speed > 1.f && (sand || grass)) {
            if (speed > sandMaxSpeed) w.wheelCol->motorTorque = 0.f;
            if (isPlayer() && host && !host->isPlayingShatu()) {
                host->play(AudioType::Shatu);
                host->setPlayingShatu(true);
            }
        } else if (isPlayer() && host && host->isPlayingShatu()) {
            host->setPlayingShatu(false);
            host->stop(AudioType::Shatu);
        }
        if (isPlayer() && BrakeMark::instance) {
            BrakeMark* mark = BrakeMark::instance;
            if (brake) {
                if (!mark->hasInitMesh) {
                    if (speed > 10.f) {
                        mark->initMesh();
                        deltaMoveForBrakeMark = 0.f;
                    }
                }
                if (mark->hasInitMesh) {
                    deltaMoveForBrakeMark += timeDelta * speed * 0.278f;
                    if (deltaMoveForBrakeMark >= mark->markSectionLength) {
                        deltaMoveForBrakeMark = 0.f;
                        brakePoint = hit.point + fixedTimeDelta * rb->velocity() * 3.8f;
                        mark->addPoint(brakePoint, hit.sidewaysDir);
                        mark->updateMesh();
                        ++mark->markSectionCount;
                    }
                }
            } else {
                mark->hasInitMesh = false;
            }
        }
        if (isPlayer() && FXManager::instance) {
            FXManager* fx = FXManager::instance;
            if (fx->isPlayingSandDust) {
                if (speed < showDustSpeed || !(sand || grass)) fx->stop(FXManager::ParticleType::SandDust);
            } else if (speed > showDustSpeed && sand) {
                fx->play(FXManager::ParticleType::SandDust);
            }
        }
        if (w.wheelTransform) {
            const float above = glm::dot(w.wheelTransform->position() - hit.point, transform().up()) - w.wheelCol->radius;
            localPos.y = std::clamp(localPos.y - above, -10.f, w.curLocalPosY);
        }
    } else {
        // Extra gravity while the driven wheel is in the air, so jumps land quickly.
        rb->addForce({0.f, -1000.f, 0.f});
        localPos.y = w.startPos.y - suspensionDis;
    }
}

void MotorController::steerWheel(WheelData& w) {
    const float s = w.wheelCol->steerAngle;
    if (brake) {
        if (isAI) w.maxSteer = 30.f;
        w.wheelCol->steerAngle = s + (steer * w.maxSteer * steerRatio - s) * rpmShare;
    } else {
        const float lock = isAI ? 30.f : (speed <= smallSteerAngleSpeed ? lowSpeedSteerAngle : highSpeedSteerAngle);
        maxSteerAngle = lock;
        w.wheelCol->steerAngle = lock > 0.f ? steerRatio * steer * lock / std::clamp(speed / lock, 1.f, lock) : 0.f;
    }
}

void MotorController::applyGovernor() {
    // The engine's base torque is set at the cap but nothing in the tyre model holds the bike
    // there, so the speed caps are governed here. The ground speed never passes the higher of
    // motoMaxSpeed and currentMaxSpeed (a computer rider behind the player may be let past its
    // top speed). A cap below the top speed (a hard lean, a rider holding back, the field slowing
    // for a wrong-way player) is reached as a rider rolling off the throttle would: the allowed
    // speed falls from the bike's speed towards the cap by CAP_EASE_DECEL each second.
    Vec3 v = rb->velocity();
    const float len = glm::length(v);
    const float hard = std::max(motoMaxSpeed, currentMaxSpeed) / 3.6f;
    if (hard > 0.f && len > hard) {
        v *= hard / len;
        rb->setVelocity(v);
    }
    if (currentMaxSpeed >= motoMaxSpeed) {
        governedSpeed = hard;
        return;
    }
    const float cap = std::max(currentMaxSpeed, 0.f) / 3.6f;
    const float ground = glm::length(eng::Vec2(v.x, v.z));
    governedSpeed = std::max(cap, std::min(governedSpeed, ground) - CAP_EASE_DECEL * fixedTimeDelta);
    if (ground > governedSpeed && ground > 0.f) {
        const float s = governedSpeed / ground;
        rb->setVelocity({v.x * s, v.y, v.z * s});
    }
}

void MotorController::engineSound() {
    if (!engineAudio) return;
    BikeRaceHost* host = BikeRaceHost::instance;
    const bool started = host ? host->startRace() : true;
    const bool complete = host && host->hasComplete();
    const bool soundOn = host ? host->isSoundOn() : true;
    if (!started) {
        if (isPlayer() && (!host || host->loadingHasGet100()) && !engineAudio->isPlaying() && soundOn) engineAudio->play();
        return;
    }
    if (complete) {
        if (engineAudio->isPlaying()) engineAudio->stop();
        return;
    }
    if (isCrash) {
        if (engineAudio->isPlaying()) engineAudio->stop();
        return;
    }
    if (!engineAudio->isPlaying() && soundOn) engineAudio->play();
    if (accel > 0.f) {
        engineAudio->setPitch(std::clamp((motorRPM - idleRPM) / (gearUpRpm - idleRPM) + 0.5f, minPitch, maxPitch));
        const float v = engineAudio->volume();
        engineAudio->setVolume(m::moveTowards(v, volumn, VOLUME_RATE * fixedTimeDelta));
    } else {
        engineAudio->setPitch(std::clamp(speed / motoMaxSpeed + 0.5f, minPitch, maxPitch));
    }
}
