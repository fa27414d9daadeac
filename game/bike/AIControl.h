#pragma once
// The computer rider: each physics step it picks the point to aim at on its lane line, steers at
// it, overtakes a bike ahead by changing lane, brakes for obstacles, hard turns and over-speed,
// adapts its speed cap to the player's position, and puts itself back on the track when stuck.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/RayCache.h"
#include "engine/physics/RaycastHit.h"
#include "game/bike/TrackRescue.h"
#include "game/gamedata/GameEnums.h"

#include <array>
#include <cstdint>
#include <vector>

namespace eng {
class Transform;
class RigidBody;
class MeshRenderer;
class PhysicsWorld;
} // namespace eng
class MotorController;

class AIControl : public eng::Component {
public:
    // How far ahead along its lane the rider aims: this many seconds of riding, within limits (m).
    static constexpr float AIM_TIME = 0.35f, AIM_MIN = 6.f, AIM_MAX = 20.f;
    // km/h under the bend's speed from which the rider stops opening the throttle.
    static constexpr float BEND_COAST_BAND = 4.f;
    float steer = 0.f, accel = 0.f;
    bool isBrake = false;
    CurrentRoad currentRoad = CurrentRoad::Mid;
    CurrentRoad originRoad = CurrentRoad::Mid;
    MotorController* motoCtrl = nullptr;
    eng::Transform* boxCol = nullptr;
    float aiMaxSpeed = 150.f;
    float targetAcccel = 1.f;
    float slowDownSteer = 0.8f;
    float benRoadSpeedRatio = 0.8f;
    float lowBrakeDis = 10.f, mediumBrakeDis = 15.f, highBrakeDis = 30.f;
    float roadInternal = 30.f;
    float distanceDiff = -5.f;
    float stopSpeed = 1.f;
    float staticTime = 1.f;
    bool speedChange = false;
    float speedChangeRatio = 0.2f;
    std::uint32_t roadLayer = 0, brakeLayer = 0, motoLayer = 0;
    float stopDeltaMove = 0.001f;
    // Shares of the tyres' grip a rider plans on: sideways round a bend (the rest is its margin
    // for the lean, a lane change and a bump) and along the road under the brakes.
    float cornerGripRatio = 0.7f;
    float brakeGripRatio = 0.8f;
    std::array<float, 3> startReduceSpeedIndex{0.1f, 1.5f, 2.0f};
    std::array<float, 3> startRemainSpeedIndex{-1.0f, -0.5f, -0.2f};
    std::array<float, 3> startAddSpeedIndex{-2.0f, -1.0f, -0.6f};
    bool notBrake = true;
    bool noForwardMoto = true;
    bool isChangeRoad = false;
    bool willChangeRoad = true;
    bool cannotChangeRoad = false;
    CurrentRoad tempRoad = CurrentRoad::Mid;
    int currentTargetCursor = 1, previousPoint = 0, next2Point = 0;
    eng::Vec3 pointLocalPos{0.f};
    float brakeDis = 10.f, rayForwardDis = 20.f;
    float hasStopTime = 0.f;
    bool startReset = false;
    eng::Vec3 oldPos{0.f};
    float deltaMove = 0.f;
    eng::Vec3 originPos{0.f};
    eng::Quat originAngle{1, 0, 0, 0};

    void init();
    void brakeLogic();
    void setCanBrake() { notBrake = false; }
    void reset();
    void getCurrentRoad();
    float getPointIndexToPlayer() const;
    eng::Vec3 getCurrentTarget() const;
    eng::Vec3 getPreviousPoint() const;
    // The point on the current lane the rider steers at: its target, or further along the lane
    // when the target is too close to steer by.
    eng::Vec3 aimPoint() const;
    bool existMotoIn(eng::Vec3 origin, eng::Vec3 dest) const;
    // The fastest this rider may go now (km/h) to take the road ahead on its lane: each waypoint's
    // bend allows sqrt(sideways grip x g x radius), and a bend further on allows more by what the
    // brakes take off over the distance to it.
    float bendSpeedLimit() const;
    // Horizontal radius (metres) of a lane line at one of its waypoints.
    float bendRadius(CurrentRoad road, int index) const;
    // Times the rider was put back on the track after being stuck.
    int resetCount() const { return _resets; }
    // Times the rider fell off the world and was put back on its lane.
    int fallCount() const { return _falls; }

    void awake() override;
    void fixedUpdate() override;

    // Steps of the decision, public for the race tools and tests.
    void lookAhead();
    void avoidObstacle();
    void calculateSteer();
    void calculateSpeedCtrl();
    void changeMaxSpeed();
    bool needResetAI();
    void resetAIPos();

private:
    const std::vector<eng::Vec3>& line(CurrentRoad road) const;
    bool segmentFree(CurrentRoad road) const;
    void measureBends();
    float sidewaysGrip() const;
    void changeRoad();
    // A ray from inside this bike: its own colliders are not obstacles. With a cache, the casts
    // take the static triangles from it.
    bool castFromBike(eng::Vec3 origin, eng::Vec3 dir, float dist, std::uint32_t mask,
                      eng::RayCache* cache = nullptr) const;
    bool raycast(eng::Vec3 origin, eng::Vec3 dir, eng::RaycastHit* hit, float dist, std::uint32_t mask,
                 eng::RayCache* cache = nullptr, const eng::RigidBody* exclude = nullptr) const;
    float bikeSpeed() const;
    // The bike's position and forward axis: read once per step, as nothing in the decision moves it.
    eng::Vec3 bikePosition() const;
    eng::Vec3 bikeForward() const;

    eng::RigidBody* _rb = nullptr;
    std::vector<eng::MeshRenderer*> _renderers;
    static const std::vector<eng::Vec3> _noLine;
    int _resets = 0, _falls = 0;
    // Radius of each lane line at each waypoint, and the ground length of the segment from it
    // to the next, by lane value.
    std::array<std::vector<float>, 3> _bendRadius;
    std::array<std::vector<float>, 3> _segmentLength;
    // The world the rays of this step go to, looked up once per step (null outside a step).
    eng::PhysicsWorld* _stepWorld = nullptr;
    struct Pose {
        bool known = false, forwardKnown = false;
        eng::Vec3 position{0.f}, forward{0.f};
    };
    mutable Pose _pose;  // known only inside a step; the forward axis once first asked for
    // The static walls around the brake look-ahead, kept from step to step.
    mutable eng::RayCache _brakeRay;
    TrackRescue::Watch _onRoad;
    // A wrong-way or hard-lean cap is in force; `_heldCap` is the cap it replaced.
    bool _capHeld = false;
    float _heldCap = 0.f;
};
