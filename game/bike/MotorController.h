#pragma once
// Makes one motorbike drive: two wheel colliders (front steered, rear driven), a small engine
// with a gearbox, an efficiency curve and an automatic shift, the lean into turns, the brakes, the
// speed caps, the engine sound and the ground effects; and it keeps track of where the bike is on
// the track's centre waypoint line. It reads no input: each physics step its manager writes
// `steer`, `accel` and `brake` (from the player's controls or the computer rider).
#include "engine/core/Component.h"
#include "engine/core/FixedStep.h"
#include "engine/core/Math.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class Transform;
class RigidBody;
class WheelCollider;
struct WheelHit;
} // namespace eng
class AIControl;
class BikeEngineAudio;

enum class WheelDriver { Front = 0, Back = 1, All = 2 };

class MotorController : public eng::Component {
public:
    struct WheelData {
        eng::Transform* wheelTransform = nullptr;
        eng::Vec3 startPos{0.f};
        float wheelRotationX = 0.f;
        eng::WheelCollider* wheelCol = nullptr;
        eng::Transform* axle = nullptr;
        float maxSteer = 0.f;
        bool motor = false;
        float curLocalPosY = 0.f;
    };

    // How fast (m/s per second) the bike is eased down to a speed cap below its top speed.
    static constexpr float CAP_EASE_DECEL = 4.f;
    static constexpr float minPitch = 0.5f;
    static constexpr float maxPitch = 1.5f;

    // Configuration.
    bool isAI = true;
    bool originIsAI = true;
    eng::Transform* wheelFront = nullptr;
    eng::Transform* wheelBack = nullptr;
    eng::Transform* axleFront = nullptr;
    eng::Transform* axlelBack = nullptr;
    eng::Transform* motoSteer = nullptr;
    eng::Transform* dustPlayPoint = nullptr;
    BikeEngineAudio* engineAudio = nullptr;
    float suspensionDis = 0.05f;
    float springs = 7000.f;
    float damperNum = 10.f;
    bool AutomaticWheelRadius = true;
    float wheelRadius = 0.25f, wheelRadius1 = 0.3f;
    float wheelWeight = 3.f;
    float motoTorque = 200.f;
    float brakeTorque = 500.f;
    float motoMaxSpeed = 150.f;
    float maxSteerAngle = 35.f;
    float maxRotationAngle = 1.5f;
    WheelDriver currentDriver = WheelDriver::Back;
    std::vector<float> gears{-5.f, 9.f, 4.f, 3.f, 2.f};
    bool automaticGear = true;
    float idleRPM = 700.f;
    float gearUpRpm = 4000.f, gearDownRPM = 1500.f;
    float maxRPM = 5500.f;
    std::vector<float> efficiencyTable{0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.0f, 0.95f, 0.8f,
                                       0.7f, 0.6f,  0.5f,  0.45f, 0.4f, 0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250.f;
    float sandMaxSpeed = 30.f;
    float bendRoadAngleValue = 173.f;
    float benRoadSpeedRatio = 0.8f;
    float colTurnSpeed = 3.f;
    float backOffRpm = 100.f;
    float showDustSpeed = 10.f;
    float volumn = 0.6f;
    float steerRatio = 0.75f;
    float smallSteerAngleSpeed = 150.f;
    float lowSpeedSteerAngle = 35.f, highSpeedSteerAngle = 25.f;
    int changeRoadCount = 5;
    float motorTorqueReduceSpeed = 1.f;

    // Race state.
    float speed = 0.f;
    float currentMaxSpeed = 150.f;
    int currentGear = 1;
    float motorRPM = 0.f;
    float steer = 0.f;
    float accel = 0.f;
    bool brake = false;
    bool isCrash = false;
    bool hasCompleteRace = false;
    int hasPassedLaps = 0;
    bool willPassTerminal = false;
    bool willPassHalfWay = true;
    float hasPassedPoint = 0.f;
    int currentTargetCursor = 0;
    int previousTargetCursor = 0;
    std::vector<eng::Vec3> mWayPoints, lWayPoints, rWayPoints;
    int wayPointsCount = 0;
    std::vector<bool> isBendRoad;
    bool isWrongDirection = false;
    float distance = 0.f;
    float hasPassedTime = 0.f;
    int currentLoadID = 0;
    eng::Vec3 hitPos{0.f};

    // Operations.
    void init();
    // Loads the waypoint lines named "M"/"L"/"R" + name; init() takes the name from the track
    // table of the race's track.
    void initWithWayPoints(const std::string& wayPointName);
    void setMotoAttribute(int motoID, bool ai);
    // Applies one bike's figures and tunes its tyres and governor to them (setMotoAttribute and
    // the measuring tool use it).
    void applyAttributes(float topSpeed, float torque, float brakeTorqueValue);
    void reset();
    void resetAfterCrash();
    void setAngularDrag();
    void setMassCenter();
    void resetControlData();
    void complete();
    const std::vector<eng::Vec3>& getMWayPoints() const { return mWayPoints; }
    void gearUp();
    void gearDown();
    void getTarget();
    bool recogniseDirection() const;
    void drive();

    // The track lines are usable (a missing or malformed file leaves the bike parked).
    bool hasTrack() const { return wayPointsCount >= 3; }
    bool wheelsBuilt() const { return flag; }
    // The bike's roll (eng::math::eulerAngles(rotation).z) now. The drive, its lean and the
    // computer rider all read it each step; it is worked out once per rotation.
    float bodyRoll();
    const std::array<WheelData, 2>& wheelData() const { return wheels; }
    eng::RigidBody* rigidBody() const { return rb; }
    float shiftDelayUntil() const { return shiftDelay; }
    float lastMotorTorque() const;

    // Lifecycle.
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;

private:
    void buildWheels();
    void buildWheel(WheelData& w, eng::Transform* visual, eng::Transform* axle, float lock, bool driven);
    void groundEffects(WheelData& w, eng::Vec3& wheelLocalPos);
    void steerWheel(WheelData& w);
    // Sets the body's roll rate (about its forward axis) for this step: the lean's easing from
    // `roll` towards `target` (degrees), less what the last step added beyond the plan, changed
    // by at most what the rider can.
    void leanTowards(float roll, float target, eng::Vec3 fwd);
    // The roll (degrees, left positive) of the road under the grounded wheels; 0 in the air.
    float roadBank(eng::Vec3 fwd) const;
    void engineSound();
    void applyGovernor();
    eng::Routine rebuildNextFrame();
    bool isPlayer() const { return !isAI; }

    std::array<WheelData, 2> wheels{};
    eng::RigidBody* rb = nullptr;
    AIControl* thisAi = nullptr;
    eng::Vec3 originPos{0.f};
    eng::Quat originAngle{1, 0, 0, 0};
    eng::Quat steerRot{1, 0, 0, 0};
    eng::Vec3 steerRest{0.f};  // steerRot's Euler angles
    float steerYaw = 0.f;      // the steering head's yaw (degrees) as last set
    std::array<float, 4> anglesOf{};
    float rollOf = 0.f;  // bodyRoll() for the rotation in anglesOf
    bool anglesKnown = false;
    float sharesFor = 0.f, rpmShare = 0.f, torqueShare = 0.f;  // the follow rates' shares of one step
    std::array<float, 2> leanShareFor{0.f, 0.f};                 // the step and rate leanShare is for
    float leanShare = 0.f;
    float rollPlan = 0.f;  // rad/s: the roll rate the last step was to integrate
    double rollPlanAt = -1e9;  // the step time it was made at
    float wantedRPM = 0.f, curTorque = 0.f, newTorque = 0.f, curTorqueCol = 0.f, speedRpm = 0.f;
    int driverWheels = 0, efficiencyIndex = 0;
    float curRotation = 0.f;
    float shiftDelay = 0.f, now = 0.f;
    // The lean's easing rates per second: 1 %, 0.5 % and 0.2 % of the gap per 0.01 s (time
    // constants 1, 2 and 5 s) for the player, a computer rider and one put back after a reset.
    // The wanted engine speed and the steering eased while braking follow their targets at 10.5
    // per second (a tenth of the gap per 0.01 s, time constant 0.095 s); the drive torque creeps
    // towards the engine's at 0.60 per second (0.6 % per 0.01 s, time constant 1.66 s); the engine
    // sound's volume moves 2 per second.
    static constexpr float RPM_FOLLOW_RATE = 10.5361f;
    static constexpr float TORQUE_CREEP_RATE = 0.601807f;
    static constexpr float VOLUME_RATE = 2.f;
    // The most the rider changes the body's roll rate by, in degrees per second each second: twice
    // the tyres' roll push in a hard bend, far less than a knock from a wall or another bike.
    static constexpr float RIDER_ROLL_ACCEL = 80.f;
    // The steepest bank (degrees) the bike is tilted with; the tracks bank their bends by less.
    static constexpr float MAX_ROAD_BANK = 15.f;
    static constexpr float PLAYER_LEAN_RATE = 1.00503f;
    static constexpr float AI_LEAN_RATE = 0.501254f;
    static constexpr float AI_RESET_LEAN_RATE = 0.200200f;
    float motoAngleZLerpSpeed = PLAYER_LEAN_RATE;
    eng::Vec3 shiftCentre{0.f, -0.25f, 0.f};
    eng::Vec3 appliedCentre{1e9f};
    eng::Vec2 targetToPreviousDirection{0.f}, targetToMotoDirection{0.f}, previousTotargetDirection{0.f},
        previousToMotodirection{0.f};
    float isoToPreviousDis = 0.f;
    eng::Vec3 tempPos{0.f};
    int nextCursor = 0;
    int changeRoadHasCount = 0;
    eng::Vec3 oldPos{0.f};
    float dustAngle = 0.f;
    eng::Vec3 wheelLocalPos{0.f};
    eng::Vec3 brakePoint{0.f};
    float deltaMoveForBrakeMark = 0.f;
    float fixedTimeDelta = eng::PHYSICS_STEP, timeDelta = eng::PHYSICS_STEP;
    bool flag = false;
    // The ground speed (m/s) the governor allows this step while easing down to a lowered cap.
    float governedSpeed = 1e9f;
};
