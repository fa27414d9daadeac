#include "game/bike/AIControl.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/BikeRaceHost.h"
#include "game/bike/BikeTuning.h"
#include "game/bike/MotorController.h"
#include "game/bike/TrackRescue.h"

#include <algorithm>
#include <cmath>

using eng::Vec3;
namespace m = eng::math;

const std::vector<Vec3> AIControl::_noLine;

void AIControl::awake() {
    if (!motoCtrl) motoCtrl = object().getComponent<MotorController>();
    _rb = object().getComponent<eng::RigidBody>();
    if (roadLayer == 0) roadLayer = eng::LayerMask::getMask({"Road"});
    if (brakeLayer == 0) brakeLayer = eng::LayerMask::getMask({"Default"});
    if (motoLayer == 0) motoLayer = eng::LayerMask::getMask({"Moto", "PlayerMoto"});
}

void AIControl::init() {
    if (!motoCtrl) motoCtrl = object().getComponent<MotorController>();
    _rb = object().getComponent<eng::RigidBody>();
    originPos = transform().position();
    originAngle = transform().rotation();
    brakeLogic();
    willChangeRoad = true;
    steer = accel = 0.f;
    isBrake = false;
    pointLocalPos = Vec3(0.f);
    _renderers = object().getComponentsInChildren<eng::MeshRenderer>(true);
    if (motoCtrl) {
        currentTargetCursor = motoCtrl->currentTargetCursor;
        previousPoint = motoCtrl->previousTargetCursor;
    }
    originRoad = currentRoad;
    oldPos = originPos;
    _capHeld = false;
    _onRoad.clear();
    measureBends();
}

void AIControl::measureBends() {
    for (CurrentRoad road : {CurrentRoad::Right, CurrentRoad::Mid, CurrentRoad::Left}) {
        const auto& l = line(road);
        auto& out = _bendRadius[static_cast<size_t>(road)];
        const int n = static_cast<int>(l.size());
        std::vector<float> r(static_cast<size_t>(n), 1e4f);
        // The circle through the points two waypoints either side: one waypoint apart the
        // line's small kinks would read as bends.
        for (int i = 0; i < n && n >= 5; ++i) {
            const eng::Vec2 a = m::groundPlane(l[static_cast<size_t>((i - 2 + n) % n)]);
            const eng::Vec2 b = m::groundPlane(l[static_cast<size_t>(i)]);
            const eng::Vec2 c = m::groundPlane(l[static_cast<size_t>((i + 2) % n)]);
            const float cross = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
            const float abc = glm::length(b - a) * glm::length(c - b) * glm::length(a - c);
            if (cross > 1e-4f) r[static_cast<size_t>(i)] = std::clamp(abc / (2.f * cross), 5.f, 1e4f);
        }
        out.assign(static_cast<size_t>(n), 1e4f);
        for (int i = 0; i < n; ++i)
            out[static_cast<size_t>(i)] = std::min({r[static_cast<size_t>((i - 1 + n) % n)], r[static_cast<size_t>(i)],
                                                    r[static_cast<size_t>((i + 1) % n)]});
        auto& seg = _segmentLength[static_cast<size_t>(road)];
        seg.assign(static_cast<size_t>(n), 0.f);
        for (int i = 0; i < n; ++i)
            seg[static_cast<size_t>(i)] = glm::length(m::groundPlane(l[static_cast<size_t>((i + 1) % n)] - l[static_cast<size_t>(i)]));
    }
}

float AIControl::bendRadius(CurrentRoad road, int index) const {
    const auto& r = _bendRadius[static_cast<size_t>(road)];
    if (r.empty()) return 1e4f;
    const int n = static_cast<int>(r.size());
    return r[static_cast<size_t>(((index % n) + n) % n)];
}

float AIControl::sidewaysGrip() const {
    // The tyre's own sideways limit, as the bike's tuning set it from the bike table.
    for (const auto& w : motoCtrl->wheelData())
        if (w.wheelCol) return w.wheelCol->grip.maxSidewaysCoefficient;
    return 3.f;
}

float AIControl::bendSpeedLimit() const {
    if (!motoCtrl || !motoCtrl->hasTrack()) return 1e4f;
    const auto& l = line(currentRoad);
    const auto& r = _bendRadius[static_cast<size_t>(currentRoad)];
    const auto& seg = _segmentLength[static_cast<size_t>(currentRoad)];
    const int n = static_cast<int>(l.size());
    if (n < 3 || static_cast<int>(r.size()) != n || static_cast<int>(seg.size()) != n) return 1e4f;
    const float g = 9.81f;
    const float aLat = cornerGripRatio * sidewaysGrip() * g;
    const float aBrake = std::max(1.f, brakeGripRatio * BikeTuning::brakeGrip(motoCtrl->brakeTorque) * g);
    const float v = bikeSpeed() / 3.6f;
    const float horizon = v * v / (2.f * aBrake) + 20.f;
    const int cur = ((currentTargetCursor % n) + n) % n;
    // The bend the rider is in (behind its target) counts at once.
    float best = std::sqrt(aLat * r[static_cast<size_t>((cur - 1 + n) % n)]);
    float d = glm::length(m::groundPlane(l[static_cast<size_t>(cur)] - bikePosition()));
    // Every later waypoint allows at least what braking over its distance does, and that only
    // grows along the line: once it reaches the best so far, nothing further on can be lower.
    const bool canStop = aLat >= 0.f;
    for (int k = 0, j = cur; k < n && d < horizon; ++k, j = j + 1 == n ? 0 : j + 1) {
        const float braking = 2.f * aBrake * d;
        if (canStop && std::sqrt(braking) >= best) break;
        best = std::min(best, std::sqrt(aLat * r[static_cast<size_t>(j)] + braking));
        d += seg[static_cast<size_t>(j)];
    }
    return best * 3.6f;
}

void AIControl::brakeLogic() {
    notBrake = true;
    cancelInvoke("setCanBrake");
    invoke("setCanBrake", 10.f, [this] { setCanBrake(); });
}

void AIControl::reset() {
    cancelInvoke("setCanBrake");
    brakeLogic();
    steer = accel = 0.f;
    isBrake = false;
    currentRoad = originRoad;
    currentTargetCursor = 1;
    previousPoint = 0;
    pointLocalPos = Vec3(0.f);
    transform().setPositionAndRotation(originPos, originAngle);
    startReset = false;
    noForwardMoto = true;
    isChangeRoad = false;
    willChangeRoad = true;
    cannotChangeRoad = false;
    hasStopTime = 0.f;
    oldPos = originPos;
    _capHeld = false;
    _onRoad.clear();
}

const std::vector<Vec3>& AIControl::line(CurrentRoad road) const {
    if (!motoCtrl) return _noLine;
    switch (road) {
    case CurrentRoad::Right: return motoCtrl->rWayPoints;
    case CurrentRoad::Left: return motoCtrl->lWayPoints;
    default: return motoCtrl->mWayPoints;
    }
}

Vec3 AIControl::getCurrentTarget() const {
    const auto& l = line(currentRoad);
    if (l.empty()) return transform().position();
    return l[static_cast<size_t>(std::clamp(currentTargetCursor, 0, static_cast<int>(l.size()) - 1))];
}

Vec3 AIControl::getPreviousPoint() const {
    const auto& l = line(currentRoad);
    if (l.empty()) return transform().position();
    return l[static_cast<size_t>(std::clamp(previousPoint, 0, static_cast<int>(l.size()) - 1))];
}

float AIControl::bikeSpeed() const { return motoCtrl ? motoCtrl->speed : 0.f; }

Vec3 AIControl::bikePosition() const { return _pose.known ? _pose.position : transform().position(); }

Vec3 AIControl::bikeForward() const {
    if (!_pose.known) return transform().forward();
    if (!_pose.forwardKnown) {
        _pose.forward = transform().forward();
        _pose.forwardKnown = true;
    }
    return _pose.forward;
}

float AIControl::getPointIndexToPlayer() const {
    BikeRaceHost* host = BikeRaceHost::instance;
    if (!host || !motoCtrl) return 0.f;
    return host->getAIPassePoint(motoCtrl->currentLoadID) - host->getAIPassePoint(host->playerLoadID());
}

bool AIControl::raycast(Vec3 origin, Vec3 dir, eng::RaycastHit* hit, float dist, std::uint32_t mask,
                        eng::RayCache* cache, const eng::RigidBody* exclude) const {
    eng::PhysicsWorld* w = _stepWorld ? _stepWorld : eng::PhysicsWorld::current();
    if (!w) return false;
    const auto q = eng::QueryTriggerInteraction::UseGlobal;
    return cache ? w->raycast(origin, dir, hit, dist, mask, *cache, q, exclude)
                 : w->raycast(origin, dir, hit, dist, mask, q, exclude);
}

bool AIControl::castFromBike(Vec3 origin, Vec3 dir, float dist, std::uint32_t mask, eng::RayCache* cache) const {
    const Vec3 d = m::normalizeSafe(dir);
    if (d == Vec3(0.f)) return false;
    // One cast that passes through this bike's own body answers when it finds nothing, as it
    // nearly always does (the casts below lie on the same line, so they find nothing either).
    if (!raycast(origin, d, nullptr, dist, mask, cache, _rb)) return false;
    if (!_rb) return true;
    // It found something: then the casts that stop at the own body and go on from a centimetre
    // past it decide, as they always have (something in that centimetre, or around the point a
    // cast goes on from, does not stop them).
    eng::RaycastHit hit;
    for (int i = 0; i < 4 && dist > 0.f; ++i) {
        if (!raycast(origin, d, &hit, dist, mask, cache)) return false;
        if (hit.rigidbody() != _rb) return true;
        const float step = hit.distance + 0.01f;
        origin += d * step;
        dist -= step;
    }
    return false;
}

bool AIControl::existMotoIn(Vec3 origin, Vec3 dest) const {
    const Vec3 d = dest - origin;
    return raycast(origin, d, nullptr, glm::length(d) + 1.f, motoLayer);
}

bool AIControl::segmentFree(CurrentRoad road) const {
    const auto& l = line(road);
    if (l.empty()) return false;
    const int n = static_cast<int>(l.size());
    const Vec3 up(0.f, 0.5f, 0.f);
    return !existMotoIn(l[static_cast<size_t>(std::clamp(previousPoint, 0, n - 1))] + up,
                        l[static_cast<size_t>(std::clamp(currentTargetCursor, 0, n - 1))] + up);
}

void AIControl::fixedUpdate() {
    BikeRaceHost* host = BikeRaceHost::instance;
    if (host && !host->startRace()) return;
    if (!motoCtrl || !motoCtrl->hasTrack()) return;
    struct StepWorld {
        eng::PhysicsWorld*& world;
        explicit StepWorld(eng::PhysicsWorld*& w) : world(w) { world = eng::PhysicsWorld::current(); }
        ~StepWorld() { world = nullptr; }
    } stepWorld(_stepWorld);
    currentTargetCursor = motoCtrl->currentTargetCursor;
    previousPoint = motoCtrl->previousTargetCursor;
    const int n = motoCtrl->wayPointsCount;
    next2Point = currentTargetCursor + 2;
    if (next2Point >= n) next2Point -= n;

    const Vec3 target = aimPoint();
    pointLocalPos = boxCol ? boxCol->inverseTransformPoint(target) : transform().inverseTransformPoint(target);

    if (needResetAI()) resetAIPos();
    // Fallen off the world: back onto the lane ahead of where it left the road. (The start pose
    // would leave it chasing a waypoint half a lap away, straight off the road again.)
    const Vec3 pos = transform().position();
    if (TrackRescue::hasFallen(*motoCtrl, pos)) {
        oldPos = TrackRescue::rescue(*motoCtrl, line(currentRoad), _onRoad, roadLayer);
        ++_falls;
        hasStopTime = 0.f;
        _onRoad.clear();
        currentTargetCursor = motoCtrl->currentTargetCursor;
        previousPoint = motoCtrl->previousTargetCursor;
        pointLocalPos = transform().inverseTransformPoint(getCurrentTarget());
    } else {
        _onRoad.note(*motoCtrl, pos);
    }

    // From here on nothing in this step moves the bike: its pose is read once for every decision.
    struct StepPose {
        Pose& pose;
        StepPose(Pose& p, const eng::Transform& t) : pose(p) { pose = {true, false, t.position(), Vec3(0.f)}; }
        ~StepPose() { pose.known = false; }
    } stepPose(_pose, transform());
    lookAhead();
    const auto& bends = motoCtrl->isBendRoad;
    auto bend = [&](int i) { return i >= 0 && i < static_cast<int>(bends.size()) && bends[static_cast<size_t>(i)]; };
    if (!bend(previousPoint) && !bend(currentTargetCursor) && !bend(next2Point)) avoidObstacle();
    else if (noForwardMoto && !isChangeRoad) getCurrentRoad();
    calculateSteer();
    calculateSpeedCtrl();
}

Vec3 AIControl::aimPoint() const {
    const auto& l = line(currentRoad);
    const int n = static_cast<int>(l.size());
    if (n < 3) return getCurrentTarget();
    // The cursor moves on only when the bike is most of the way to its target, so the target
    // can be a couple of metres ahead: aimed at that closely, a fraction of a metre off the line
    // is a wide bearing, and at speed the rider would jink (and brake for the "hard turn") at
    // every waypoint. It aims at least a short time's riding ahead along its lane instead.
    const float reach = std::clamp(bikeSpeed() / 3.6f * AIM_TIME, AIM_MIN, AIM_MAX);
    const Vec3 pos = transform().position();
    int i = ((currentTargetCursor % n) + n) % n;
    Vec3 aim = l[static_cast<size_t>(i)];
    for (int k = 0; k < 4; ++k) {
        const float away = glm::length(m::groundPlane(aim - pos));
        if (!(away < reach)) break;
        const Vec3 next = l[static_cast<size_t>((i + 1) % n)];
        // The point of the next segment at the wanted reach from the bike, or its end.
        const float seg = glm::length(m::groundPlane(next - aim));
        const float need = reach - away;
        if (seg > 1e-3f && need < seg) return aim + (next - aim) * (need / seg);
        aim = next;
        i = (i + 1) % n;
    }
    return aim;
}

void AIControl::lookAhead() {
    const float s = bikeSpeed();
    brakeDis = s < 50.f ? lowBrakeDis : s > 100.f ? highBrakeDis : mediumBrakeDis;
    rayForwardDis = brakeDis + 10.f;
}

void AIControl::getCurrentRoad() {
    if (notBrake || !motoCtrl) return;
    const Vec3 pos = bikePosition();
    if (glm::length(pos - getCurrentTarget()) < 10.f) return;
    const auto& R = line(CurrentRoad::Right);
    const auto& M = line(CurrentRoad::Mid);
    const auto& L = line(CurrentRoad::Left);
    if (R.empty() || M.empty() || L.empty()) return;
    const size_t c = static_cast<size_t>(std::clamp(currentTargetCursor, 0, static_cast<int>(M.size()) - 1));
    auto d2 = [&](const Vec3& p) { return glm::dot(pos - p, pos - p); };
    const float dR = d2(R[c]), dM = d2(M[c]), dL = d2(L[c]);
    const Vec3 origin = pos + Vec3(0.f, 0.5f, 0.f);
    Vec3 right = transform().right();
    right.y = 0.f;
    right = m::normalizeSafe(right);
    auto clear = [&](Vec3 dir) { return !castFromBike(origin, dir, roadInternal, motoLayer); };
    switch (currentRoad) {
    case CurrentRoad::Right:
        if (dL - dM < distanceDiff) {
            if (clear(-right)) tempRoad = CurrentRoad::Left;
        } else if (dM - dR < distanceDiff) {
            if (clear(-right)) tempRoad = CurrentRoad::Mid;
        }
        break;
    case CurrentRoad::Mid:
        if (dR - dM < distanceDiff) {
            if (clear(right)) tempRoad = CurrentRoad::Right;
        } else if (dL - dM < distanceDiff) {
            if (clear(-right)) tempRoad = CurrentRoad::Left;
        }
        break;
    case CurrentRoad::Left:
        if (dR - dM < distanceDiff) {
            if (clear(right)) tempRoad = CurrentRoad::Right;
        } else if (dM - dL < distanceDiff) {
            if (clear(right)) tempRoad = CurrentRoad::Mid;
        }
        break;
    }
    if (segmentFree(tempRoad)) currentRoad = tempRoad;
}

void AIControl::changeRoad() {
    if (currentRoad == CurrentRoad::Right || currentRoad == CurrentRoad::Left) {
        if (segmentFree(CurrentRoad::Mid)) {
            currentRoad = CurrentRoad::Mid;
            cannotChangeRoad = false;
        } else {
            cannotChangeRoad = true;
        }
    } else if (segmentFree(CurrentRoad::Left)) {
        currentRoad = CurrentRoad::Left;
        cannotChangeRoad = false;
    } else if (segmentFree(CurrentRoad::Right)) {
        currentRoad = CurrentRoad::Right;
        cannotChangeRoad = false;
    } else {
        cannotChangeRoad = true;
    }
}

void AIControl::avoidObstacle() {
    if (notBrake) return;
    if (!isChangeRoad) {
        if (castFromBike(bikePosition() + Vec3(0.f, 0.5f, 0.f), bikeForward(), rayForwardDis, motoLayer)) {
            isChangeRoad = true;
            willChangeRoad = true;
            noForwardMoto = false;
        } else {
            noForwardMoto = true;
            return;
        }
    }
    if (willChangeRoad) {
        willChangeRoad = false;
        changeRoad();
    }
    if (cannotChangeRoad) return;
    if (!segmentFree(currentRoad)) isChangeRoad = false;
}

void AIControl::calculateSteer() {
    if (!motoCtrl) return;
    const float a = std::atan2(pointLocalPos.x, pointLocalPos.z) * m::RAD2DEG;
    const float lock = motoCtrl->maxSteerAngle > 0.f ? motoCtrl->maxSteerAngle : 30.f;
    const float b = std::clamp(bikeSpeed() / lock, 1.f, lock);
    const float ratio = motoCtrl->steerRatio > 0.f ? motoCtrl->steerRatio : 1.f;
    steer = std::clamp(a * b / (lock * ratio), -1.f, 1.f);
}

void AIControl::calculateSpeedCtrl() {
    if (!motoCtrl) return;
    const float s = bikeSpeed();
    isBrake = s > aiMaxSpeed + 30.f;
    if (isChangeRoad && cannotChangeRoad) {
        isChangeRoad = false;
        if (!notBrake) isBrake = true;
    }
    // Bends ahead, from the start on: the grace period only holds back braking for traffic.
    const float bendLimit = bendSpeedLimit();
    if (s > bendLimit) isBrake = true;
    bool skipAccel = false;
    if (!notBrake) {
        if (castFromBike(bikePosition() + Vec3(0.f, 0.5f, 0.f), bikeForward(), brakeDis, brakeLayer, &_brakeRay))
            isBrake = true;
        if (std::fabs(steer) > slowDownSteer && s > motoCtrl->motoMaxSpeed * benRoadSpeedRatio) {
            isBrake = true;
            skipAccel = true;
        }
    }
    // Just under the bend's speed it rolls off the throttle instead of riding into the brakes.
    if (!skipAccel && !isBrake) accel = s > bendLimit - BEND_COAST_BAND ? 0.f : targetAcccel;

    // The wrong-way and hard-lean caps hold only while their cause lasts: the bike's governor
    // enforces the cap, so a cap left behind would slow this rider for the rest of the race.
    // The cap they replaced (top speed, or the catch-up rule's) comes back when they end.
    BikeRaceHost* host = BikeRaceHost::instance;
    const float z = motoCtrl->bodyRoll();
    const bool wrongWay = host && host->playerWrongDirection();
    const bool hardLean = (z > 10.f && z < 90.f) || (z > 300.f && z < 350.f);
    if (wrongWay || hardLean) {
        if (!_capHeld) _heldCap = motoCtrl->currentMaxSpeed;
        _capHeld = true;
        motoCtrl->currentMaxSpeed = wrongWay ? 20.f : motoCtrl->motoMaxSpeed * benRoadSpeedRatio;
        return;
    }
    if (_capHeld) {
        motoCtrl->currentMaxSpeed = _heldCap;
        _capHeld = false;
    }
    if (speedChange) changeMaxSpeed();
}

void AIControl::changeMaxSpeed() {
    BikeRaceHost* host = BikeRaceHost::instance;
    const int i = std::clamp((host ? host->difficulty() : 1) - 1, 0, 2);
    const float a = getPointIndexToPlayer();
    const float top = motoCtrl->motoMaxSpeed;
    if (a >= startReduceSpeedIndex[static_cast<size_t>(i)]) motoCtrl->currentMaxSpeed = top * (1.f - speedChangeRatio);
    else if (a > startAddSpeedIndex[static_cast<size_t>(i)] && a <= startRemainSpeedIndex[static_cast<size_t>(i)])
        motoCtrl->currentMaxSpeed = top;
    else if (a <= startAddSpeedIndex[static_cast<size_t>(i)]) motoCtrl->currentMaxSpeed = top * (1.f + speedChangeRatio);
}

bool AIControl::needResetAI() {
    const Vec3 pos = transform().position();
    if (bikeSpeed() > 5.f) startReset = true;
    const Vec3 d = pos - oldPos;
    deltaMove = glm::dot(d, d);
    oldPos = pos;
    const bool stopped = bikeSpeed() < stopSpeed || deltaMove < stopDeltaMove;
    if (startReset && stopped) hasStopTime += eng::Time::deltaTime();
    else hasStopTime = 0.f;
    return hasStopTime >= staticTime;
}

void AIControl::resetAIPos() {
    const Vec3 T = getCurrentTarget();
    const Vec3 P = getPreviousPoint();
    hasStopTime = 0.f;
    ++_resets;
    const Vec3 pos = transform().position();
    const eng::Vec2 v{pos.x - P.x, pos.z - P.z};
    const eng::Vec2 u{T.x - P.x, T.z - P.z};
    const float theta = m::angle(v, u);
    const float ul = glm::length(u);
    const float t = ul > 0.f ? m::clamp01(glm::length(v) * std::cos(theta * m::DEG2RAD) / ul) : 0.f;
    const Vec3 Q = P + (T - P) * t;
    Vec3 place = Q + Vec3(0.f, 1.f, 0.f);
    eng::RaycastHit hit;
    if (eng::Physics::raycast(place, Vec3(0.f, -1.f, 0.f), &hit, 10.f, roadLayer)) place = hit.point + Vec3(0.f, 0.1f, 0.f);
    Vec3 look = T - place;
    if (castFromBike(place + Vec3(0.f, 1.f, 0.f), T - place, brakeDis, eng::DEFAULT_RAYCAST_LAYERS)) look = P - place;
    look.y = 0.f;
    const eng::Quat rot = glm::length(look) > 1e-4f ? m::lookRotation(look) : transform().rotation();
    transform().setPositionAndRotation(place, rot);
    if (_rb) {
        _rb->setPosition(place);
        _rb->setRotation(rot);
        _rb->setVelocity(Vec3(0.f));
        _rb->setAngularVelocity(Vec3(0.f));
    }
}
