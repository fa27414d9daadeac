// MotorController: lifecycle, race set-up, restart, crash placement and track position.
// The physics step itself is in MotorDrive.cpp.
#include "game/bike/MotorController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "game/bike/AIControl.h"
#include "game/bike/AIWayPointReader.h"
#include "game/bike/BikeEngineAudio.h"
#include "game/bike/BikeRaceHost.h"
#include "game/bike/FXManager.h"
#include "game/bike/DustParticles.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/PublicTools.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/MotoData.h"
#include "game/gamedata/TrackData.h"

#include <cmath>

using eng::Vec2;
using eng::Vec3;
namespace m = eng::math;

namespace {
// Drops the height, so the track tests that use it work on the ground plane and slopes do not
// affect them.
Vec2 xz(Vec3 v) { return {v.x, v.z}; }
std::string posText(Vec3 p) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z); }
} // namespace

// Replaces the header defaults for damperNum (10), wheelWeight (3) and volumn (0.6) before start()
// builds the wheels, so changing those defaults in the header has no effect on a bike that has
// gone through here. The frame rate is set on the engine, not on this bike.
void MotorController::awake() {
    object().engine().setTargetFrameRate(45);
    damperNum = 100.f;
    wheelWeight = 20.f;
    rb = object().getComponent<eng::RigidBody>();
    if (rb) {
        rb->setMass(150.f);
        rb->setAngularDrag(9.f);
    } else {
        eng::Log::errorf("MotorController: bike \"{}\" has no rigid body; it will not drive", object().name());
    }
    volumn = 0.72f;
    eng::Log::error(" awake playerMoto.transform.position = " + posText(transform().position()));
}

// Records the pose that reset() returns the bike to, so the bike must already stand on its
// starting place when this runs. It then builds the wheels and, if that worked, does the first
// drive().
void MotorController::start() {
    if (isPlayer()) eng::Log::error(" 11 Start playerMoto.transform.position = " + posText(transform().position()));
    rb = object().getComponent<eng::RigidBody>();
    originPos = transform().position();
    originAngle = transform().rotation();
    oldPos = originPos;
    setAngularDrag();
    hasPassedLaps = 0;
    willPassTerminal = false;
    willPassHalfWay = true;
    isWrongDirection = false;
    if (motoSteer) steerRot = motoSteer->localRotation();
    steerRest = m::eulerAngles(steerRot);
    steerYaw = steerRest.y;
    buildWheels();
    motoAngleZLerpSpeed = isAI ? AI_LEAN_RATE : PLAYER_LEAN_RATE;
    if (isPlayer() && BikeRaceHost::instance)
        if (BikeEngineAudio* a = BikeRaceHost::instance->engineAudio()) engineAudio = a;
    // The gate for driving, reported by wheelsBuilt(): it is true only with a rigid body and both
    // wheel colliders present. reset() lowers it and rebuildNextFrame() works it out again.
    flag = rb && wheels[0].wheelCol && wheels[1].wheelCol;
    if (flag) drive();
    if (isPlayer()) eng::Log::error(" 22 Start playerMoto.transform.position = " + posText(transform().position()));
}

void MotorController::init() {
    const int track = BikeRaceHost::instance ? BikeRaceHost::instance->trackID() : GlobalData::currentTrackID;
    std::string name;
    if (track >= 0 && track < static_cast<int>(TrackData::allTrack.size()))
        name = TrackData::allTrack[static_cast<size_t>(track)].wayPointName;
    else
        eng::Log::errorf("MotorController: track {} is not in the track table; the bike stays parked", track);
    initWithWayPoints(name);
}

// Loads the centre, left and right lines, marks the bends and sets the cursors for a closed loop.
// The lines are accepted or dropped together: too few centre points or a differing lane length
// empties all three, and the zero count then makes hasTrack() false and getTarget() return early.
void MotorController::initWithWayPoints(const std::string& wayPointName) {
    wayPointsCount = AIWayPointReader::getWayPointsCount("M" + wayPointName);
    mWayPoints = AIWayPointReader::getWayPoints("M" + wayPointName);
    lWayPoints = AIWayPointReader::getWayPoints("L" + wayPointName);
    rWayPoints = AIWayPointReader::getWayPoints("R" + wayPointName);
    AIWayPointReader::releaseOriginData();
    const size_t n = mWayPoints.size();
    if (wayPointsCount < AIWayPointReader::MIN_POINTS || lWayPoints.size() != n || rWayPoints.size() != n) {
        if (wayPointsCount >= AIWayPointReader::MIN_POINTS)
            eng::Log::errorf("MotorController: the lane lines of \"{}\" do not match its centre line ({} points); "
                             "the bike stays parked",
                             wayPointName, n);
        wayPointsCount = 0;
        mWayPoints.clear();
        lWayPoints.clear();
        rWayPoints.clear();
    }
    const int N = wayPointsCount;
    isBendRoad.assign(static_cast<size_t>(N), false);
    for (int i = 0; i < N; ++i) {
        const Vec3 p = mWayPoints[static_cast<size_t>(i)];
        const Vec2 u = xz(mWayPoints[static_cast<size_t>((i + 1) % N)] - p);
        const Vec2 v = xz(mWayPoints[static_cast<size_t>((i - 1 + N) % N)] - p);
        // The angle lies between the directions to the next and the previous waypoint, so a
        // straight gives 180 degrees and a sharper bend gives less. With the default limit of 173,
        // points (0,0), (10,0), (20,2) give about 168.7 at the middle one, a bend; (0,0), (10,0),
        // (20,1) give about 174.3, not a bend.
        isBendRoad[static_cast<size_t>(i)] = m::angle(u, v) < bendRoadAngleValue;
    }
    currentTargetCursor = 0;
    // On the closed loop the waypoint before number 0 is the last one, so the bike starts on the
    // segment that leads from N-1 to 0.
    previousTargetCursor = N > 0 ? N - 1 : 0;
    // complete() turns isAI on for a finished player; this copy lets reset() give the bike back.
    originIsAI = isAI;
    hasCompleteRace = false;
    thisAi = object().getComponent<AIControl>();
    // The player's bike carries a computer rider for after the finish; until then it stays off,
    // as after a restart, so its stuck watch never moves the player's bike.
    if (!isAI && thisAi) thisAi->setEnabled(false);
}

// The upgrade level comes from the player's current bike, not from motoID, so the figures of a
// computer bike depend on it too. An id outside the table counts as level 1.
void MotorController::setMotoAttribute(int motoID, bool /*ai*/) {
    const int id = GlobalData::currentPlayerMotoID;
    const int level = id >= 0 && id < GameData::MOTO_COUNT ? GameData::motoLevel[static_cast<size_t>(id)] : 1;
    const float top = MotoData::getCurrentMotoValue(motoID, 0, level);
    const float torque = MotoData::getCurrentMotoValue(motoID, 2, level);
    const float brakeT = MotoData::getCurrentMotoValue(motoID, 4, level);
    // One missing figure rejects all three, so a bike never gets a mix of table values and
    // defaults. Only the current speed cap is then set, from motoMaxSpeed.
    if (top <= 0.f || torque <= 0.f || brakeT <= 0.f) {
        eng::Log::errorf("MotorController: no bike table figures for bike {} level {}; keeping the defaults", motoID,
                         level);
        currentMaxSpeed = motoMaxSpeed;
        return;
    }
    applyAttributes(top, torque, brakeT);
}

// Reads isCrash, so set that first: a crashed bike tumbles without angular damping, a ridden one
// is held steady by a drag of 9.
void MotorController::setAngularDrag() {
    if (rb) rb->setAngularDrag(isCrash ? 0.f : 9.f);
}

// In a crash the raised centre goes straight to the body, and appliedCentre records what the body
// now has. Otherwise only shiftCentre changes here and the body is left untouched.
void MotorController::setMassCenter() {
    if (isCrash) {
        if (rb) rb->setCenterOfMass({0.f, 0.5f, 0.f});
        appliedCentre = {0.f, 0.5f, 0.f};
    } else {
        shiftCentre = {0.f, -0.25f, 0.f};
    }
}

void MotorController::resetControlData() {
    brake = false;
    steer = 0.f;
    accel = 0.f;
}

// Hands the bike to its computer rider. Once isAI is true, isPlayer() is false and update() stops
// reporting the wrong-way state, so the host's last report has to be cleared here.
void MotorController::complete() {
    if (!thisAi) thisAi = object().getComponent<AIControl>();
    if (thisAi) {
        thisAi->setEnabled(true);
        thisAi->init();
    }
    isAI = true;
    // The computer rides on from here; the field no longer waits for a wrong-way player.
    if (BikeRaceHost::instance) BikeRaceHost::instance->notePlayerWrongDirection(false);
}

void MotorController::reset() {
    motoAngleZLerpSpeed = isAI ? AI_RESET_LEAN_RATE : PLAYER_LEAN_RATE;
    // Lowered before the wheels are destroyed and raised again only after the rebuild, so
    // wheelsBuilt() does not report colliders that are gone.
    flag = false;
    hasCompleteRace = isCrash = false;
    curTorque = 0.f;
    currentMaxSpeed = motoMaxSpeed;
    // Must come before the isPlayer() checks below, or a player's bike that has finished would
    // still count as a computer's and its wrong-way report would not be cleared.
    isAI = originIsAI;
    if (!isAI) {
        if (!thisAi) thisAi = object().getComponent<AIControl>();
        if (thisAi) thisAi->setEnabled(false);
    }
    currentGear = 1;
    willPassTerminal = false;
    willPassHalfWay = true;
    speedRpm = newTorque = curTorqueCol = hasPassedPoint = 0.f;
    changeRoadHasCount = hasPassedLaps = 0;
    currentTargetCursor = 0;
    previousTargetCursor = wayPointsCount > 0 ? wayPointsCount - 1 : 0;
    wantedRPM = motorRPM = speed = curRotation = 0.f;
    isWrongDirection = false;
    if (isPlayer() && BikeRaceHost::instance) BikeRaceHost::instance->notePlayerWrongDirection(false);
    if (isPlayer()) eng::Log::error("reset ...... " + object().name());
    // The pose is written to the transform and to the rigid body, so that both agree at once.
    transform().setPositionAndRotation(originPos, originAngle);
    if (rb) {
        rb->setPosition(originPos);
        rb->setRotation(originAngle);
    }
    setAngularDrag();
    if (motoSteer) steerRot = motoSteer->localRotation();
    steerRest = m::eulerAngles(steerRot);
    steerYaw = steerRest.y;
    for (WheelData& w : wheels) {
        if (w.wheelCol) {
            w.wheelCol->motorTorque = 0.f;
            object().engine().destroy(&w.wheelCol->object());
            // The pointer is cleared along with the destroyed object, so nothing reaches the old
            // collider in the frame before buildWheels() runs again.
            w.wheelCol = nullptr;
        }
    }
    startRoutine(rebuildNextFrame());
    steer = accel = 0.f;
    brake = false;
    if (rb) {
        rb->setVelocity(Vec3(0.f));
        rb->setAngularVelocity(Vec3(0.f));
        rb->setCenterOfMass({0.f, -0.25f, 0.f});
    }
    // Both copies get the centre just given to the body, so the record matches it, also after a
    // crash had raised it to 0.5.
    shiftCentre = appliedCentre = {0.f, -0.25f, 0.f};
    distance = hasPassedTime = 0.f;
}

// Repeats the end of start() one frame after reset() destroyed the old wheels: build, check, then
// the first drive().
eng::Routine MotorController::rebuildNextFrame() {
    co_await eng::WaitFrame{};
    buildWheels();
    flag = rb && wheels[0].wheelCol && wheels[1].wheelCol;
    if (flag) drive();
}

// Puts the bike back on the centre line at rest, using the cursors and segment direction that
// getTarget() left. It does not touch isCrash, the angular drag or the mass centre, which have
// their own calls. Without a track it does nothing.
void MotorController::resetAfterCrash() {
    if (!hasTrack()) return;
    // The bike's offset from the waypoint behind it, as it lies now: the per-frame cursor step
    // only refreshes it while riding backwards, so it could be many seconds old.
    previousToMotodirection = xz(transform().position() - mWayPoints[static_cast<size_t>(previousTargetCursor)]);
    const float theta = m::angle(previousToMotodirection, targetToPreviousDirection);
    isoToPreviousDis = std::cos(theta * m::DEG2RAD) * glm::length(previousToMotodirection);
    // Two waypoints at the same ground position give a zero length; t is then 0 instead of the
    // result of a division by zero.
    const float segLen = glm::length(targetToPreviousDirection);
    const float t = segLen > 0.f ? m::clamp01(isoToPreviousDis / segLen) : 0.f;
    const Vec3 P = mWayPoints[static_cast<size_t>(previousTargetCursor)];
    const Vec3 C = mWayPoints[static_cast<size_t>(currentTargetCursor)];
    tempPos = P + (C - P) * t + Vec3(0.f, 0.2f, 0.f);
    // Adds a second lift to the one in tempPos, so the bike is set down 0.4 above the line.
    const Vec3 place = tempPos + Vec3(0.f, 0.2f, 0.f);
    nextCursor = (currentTargetCursor + 1) % wayPointsCount;
    Vec3 look = mWayPoints[static_cast<size_t>(nextCursor)] - place;
    // Flattened so the bike stands level even where the next waypoint is higher or lower. If
    // nothing is left of the direction, the present rotation is kept.
    look.y = 0.f;
    const eng::Quat rot = glm::length(look) > 1e-4f ? m::lookRotation(look) : transform().rotation();
    transform().setPositionAndRotation(place, rot);
    if (rb) {
        rb->setPosition(place);
        rb->setRotation(rot);
        rb->setVelocity(Vec3(0.f));
        rb->setAngularVelocity(Vec3(0.f));
    }
    accel = 0.f;
    // The brake holds the bike until the control values are next written.
    brake = true;
    steer = 0.f;
}

// Index 0 of gears is reverse, so with the default five entries the top gear is 4. shiftDelay is
// the earliest time of the next shift in either direction: after a shift up at 12.0 s, both
// gearUp() and gearDown() do nothing until 13.0 s.
void MotorController::gearUp() {
    now = static_cast<float>(eng::Time::timeSinceLevelLoad());
    if (now < shiftDelay || currentGear >= static_cast<int>(gears.size()) - 1) return;
    ++currentGear;
    shiftDelay = now + 1.0f;
    if (isPlayer() && FXManager::instance) FXManager::instance->play(FXManager::ParticleType::ChangeGearDust);
}

// Can go from first gear into reverse (index 0). The wait afterwards is only 0.1 s, so several
// gears can be dropped quickly; the dust plays only if the new gear is 2 or higher.
void MotorController::gearDown() {
    now = static_cast<float>(eng::Time::timeSinceLevelLoad());
    if (now < shiftDelay || currentGear <= 0) return;
    --currentGear;
    shiftDelay = now + 0.1f;
    if (isPlayer() && currentGear > 1 && FXManager::instance)
        FXManager::instance->play(FXManager::ParticleType::ChangeGearDust);
}

// True when the nose points more than 90 degrees away from the direction of the segment; exactly
// sideways does not count. It relies on previousTotargetDirection, so getTarget() has to run
// first.
bool MotorController::recogniseDirection() const {
    const Vec3 f = transform().forward();
    return glm::dot(xz(f), previousTotargetDirection) < 0.f;
}

// Moves the pair of cursors so that the bike stays between the previous and the target waypoint,
// and keeps the segment directions and hasPassedPoint in step with them. The search runs forwards
// or backwards depending on which way the bike is taken to travel.
void MotorController::getTarget() {
    const int N = wayPointsCount;
    if (N < AIWayPointReader::MIN_POINTS) return;
    auto at = [this](int i) { return mWayPoints[static_cast<size_t>(i)]; };
    const Vec3 pos = transform().position();
    int C = currentTargetCursor;
    int P = previousTargetCursor = (C - 1 + N) % N;
    targetToPreviousDirection = xz(at(P) - at(C));
    previousTotargetDirection = -targetToPreviousDirection;
    const bool forwardGear = currentGear >= 1;
    // Facing the wrong way in reverse still means travelling forwards along the track, and facing
    // the right way in reverse means travelling backwards.
    const bool forwards = (!isWrongDirection && forwardGear) || (isWrongDirection && !forwardGear);
    if (forwards) {
        // The target counts as reached at 80 % of the segment. From z = 0 to z = 10 that is z = 8:
        // a bike at z = 9 gives 1 * -10, which is negative, so the cursor moves on. The loop then
        // tests against the new target itself, say z = 20, where -11 * -10 is positive and ends
        // it.
        const Vec3 T = at(P) + 0.8f * (at(C) - at(P));
        targetToMotoDirection = xz(pos - T);
        if (glm::dot(targetToMotoDirection, targetToPreviousDirection) >= 0.f) return;
        // One frame may pass several waypoints at speed; keep going until the bike is behind one.
        // N rounds at most: a bike far off the line must not spin here.
        int guard = 0;
        do {
            ++C;
            // The counter rises only for a computer rider, because the test stops at isAI
            // otherwise; with the default changeRoadCount, getCurrentRoad() is called at every
            // fifth waypoint.
            if (isAI && ++changeRoadHasCount >= changeRoadCount) {
                if (thisAi) thisAi->getCurrentRoad();
                changeRoadHasCount = 0;
            }
            hasPassedPoint += 1.f;
            if (C >= N) C = 0;
            P = (C - 1 + N) % N;
            targetToPreviousDirection = xz(at(P) - at(C));
            targetToMotoDirection = xz(pos - at(C));
            previousTotargetDirection = -targetToPreviousDirection;
        } while (glm::dot(targetToMotoDirection, targetToPreviousDirection) < 0.f && ++guard < N);
    } else {
        previousToMotodirection = xz(pos - at(P));
        if (glm::dot(previousToMotodirection, previousTotargetDirection) >= 0.f) return;
        int guard = 0;
        do {
            C = (C - 1 + N) % N;
            // Takes back what the forward branch added, so the value is a net count and riding
            // back and forth over one waypoint gains nothing.
            hasPassedPoint -= 1.f;
            P = (C - 1 + N) % N;
            previousTotargetDirection = xz(at(C) - at(P));
            previousToMotodirection = xz(pos - at(P));
        } while (glm::dot(previousToMotodirection, previousTotargetDirection) < 0.f && ++guard < N);
        // The loop updates only the forward direction; this restores the rule that the two are
        // opposites.
        targetToPreviousDirection = -previousTotargetDirection;
    }
    currentTargetCursor = C;
    previousTargetCursor = P;
}

void MotorController::update() {
    BikeRaceHost* host = BikeRaceHost::instance;
    if (host && host->testTrackLength()) return;
    const float dt = eng::Time::deltaTime();
    const bool running = host ? host->startRace() : true;
    const bool complete = host && host->hasComplete();
    // Time and distance stand still during a crash, before the start and after the finish. Without
    // a host the race counts as running.
    if (running && !hasCompleteRace && !complete && !isCrash) {
        hasPassedTime += dt;
        if (rb) distance += glm::length(rb->velocity()) * dt;
        oldPos = transform().position();
    }
    if (isPlayer() && FXManager::instance) {
        FXManager* fx = FXManager::instance;
        if (fx->dustParticle && dustPlayPoint) {
            eng::Transform& d = fx->dustParticle->transform();
            const Vec3 own = d.eulerAngles();
            d.setPosition(dustPlayPoint->position());
            // Only the yaw follows the bike, turned to face backwards; the emitter keeps its own
            // pitch and roll.
            d.setEulerAngles({own.x, transform().eulerAngles().y + 180.f, own.z});
        }
        if (fx->isPlayingBrakeDust) {
            if (PublicTools::isFloatEqual(accel, 0.f) || speed < 0.1f) fx->stop(FXManager::ParticleType::BrakeDust);
        } else if (accel < 0.f && speed > 0.1f && currentGear >= 2) {
            fx->play(FXManager::ParticleType::BrakeDust);
        }
    }
    // Converts m/s to km/h and caps the result: 20 m/s gives 72, while 50 m/s would be 180 and
    // reads 150 with the default motoMaxSpeed. The dust tests above still use the previous frame's
    // value.
    speed = rb ? std::min(glm::length(rb->velocity()) * 3.6f, motoMaxSpeed) : 0.f;
    getTarget();
    if (isPlayer()) {
        // Comes after getTarget(), which has just refreshed the segment direction; getTarget()
        // itself therefore works with the wrong-way state of the frame before.
        isWrongDirection = recogniseDirection();
        if (host) host->notePlayerWrongDirection(isWrongDirection);
    }
}
