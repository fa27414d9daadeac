// The chase camera: distance, height and field of view follow the speed, yaw swings the short way
// through north, the roll leans against the steering and settles after the finish, and the rear
// view sits at the look target with the look-at turned off (the speed streaks still follow).
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/bike/MotorController.h"
#include "game/gamedata/GlobalData.h"
#include "game/race/GameController.h"
#include "game/race/RaceUI.h"
#include "game/race/SceneLoader.h"
#include "game/race/CameraProps.h"
#include "game/race/SmoothFollow.h"
#include "game/race/SmoothLookat.h"

#include <gtest/gtest.h>

namespace {

// Supplies the steering ratio that the camera reads through RaceUI::instance. A test sets value
// directly; 1 asks for the full lean of -20 degrees.
struct Steering : RaceUI {
    float value = 0.f;
    float directionRatio() const override { return value; }
};

// Builds a bike, its look target and a camera with both follow components, then publishes them
// through the GameController fields and the static pointers the race code reads. The bike moves
// only when a test moves it, so changes in the camera come from the values a test sets.
class CameraTest : public ::testing::Test {
protected:
    // Each frame advances the clock by 0.05 s, so the 80-frame runs below cover 4 seconds.
    eng::Engine e{{std::make_shared<eng::ManualClock>(0.05), eng::PHYSICS_STEP}};
    GameController* gc = nullptr;
    MotorController* bike = nullptr;
    eng::Object* bikeObject = nullptr;
    eng::Camera* camera = nullptr;
    SmoothFollow* follow = nullptr;
    SmoothLookat* look = nullptr;
    Steering steering;

    void SetUp() override {
        eng::Log::setStderrEnabled(false);
        GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
        GlobalData::isGoodDevice = true;
        gc = e.createObject("GameController")->addComponent<GameController>();
        gc->setEnabled(false);  // its fields only: no race is built or run here
        bikeObject = e.createObject("playerMoto");
        bike = bikeObject->addComponent<MotorController>();
        bike->setEnabled(false);  // a controller to read; the camera is what is under test
        // Sets the scale for the speed-driven values: a speed of 100 is half way and 200 is the
        // top.
        bike->motoMaxSpeed = 200.f;
        // The child's name matters: the tests look it up by this name under the bike.
        eng::Object* lookTarget = e.createObject("cameraLookTarget", bikeObject);
        lookTarget->transform().setLocalPosition(eng::Vec3(0, 1.2f, 0));
        eng::Object* cam = e.createObject("Main Camera");
        camera = cam->addComponent<eng::Camera>();
        follow = cam->addComponent<SmoothFollow>();
        look = cam->addComponent<SmoothLookat>();
        look->rotationSpeed = 4.f;
        gc->mainCamera = camera;
        gc->startRace = true;
        gc->cameraFollow = follow;
        gc->cameraLookat = look;
        SceneLoader::playerMoto = bikeObject;
        RaceUI::instance = &steering;
        e.systemInfo().graphicsDeviceAvailable = true;  // the camera moves only when something draws
        // Both components are initialised by hand once the globals and controller fields are in
        // place; the frame that follows gives every test a camera that has already been updated
        // once.
        follow->init();
        look->init();
        e.frame();
    }
    void TearDown() override {
        // The steering object is a member of this fixture and the bike belongs to its engine, so
        // the static pointers must be cleared before either goes away.
        RaceUI::instance = nullptr;
        SceneLoader::playerMoto = nullptr;
        eng::Log::setStderrEnabled(true);
    }
    // Distance in the ground plane only; height is left out because it is checked separately and
    // settles on its own.
    float horizontalDistance() const {
        eng::Vec3 d = follow->transform().position() - bikeObject->transform().position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
};

TEST_F(CameraTest, DistanceHeightAndFieldOfViewFollowTheSpeed) {
    // All three values run linearly with speed / motoMaxSpeed. For the field of view: 60 + 40 × 0
    // = 60, 60 + 40 × 0.5 = 80 and 60 + 40 × 1 = 100.
    struct Case {
        float speed, fov, distance, height;
    } cases[] = {{0.f, 60.f, follow->minDis, follow->minHeight}, {200.f, 100.f, follow->maxDis, follow->maxHeight},
                 {100.f, 80.f, (follow->minDis + follow->maxDis) / 2, (follow->minHeight + follow->maxHeight) / 2}};
    for (const Case& c : cases) {
        bike->speed = c.speed;
        e.runFrames(80);  // long enough for the height to settle
        EXPECT_NEAR(camera->fieldOfView, c.fov, 0.01f) << c.speed;
        EXPECT_NEAR(follow->distance, c.distance, 0.001f) << c.speed;
        EXPECT_NEAR(horizontalDistance(), c.distance, 0.01f) << c.speed;
        EXPECT_NEAR(follow->transform().position().y, bikeObject->transform().position().y + c.height, 0.01f) << c.speed;
    }
}

TEST_F(CameraTest, NothingDrawingLeavesTheCameraAndItsLookTargetAlone) {
    e.systemInfo().graphicsDeviceAvailable = false;
    eng::Transform& lookTarget = *bikeObject->transform().find("cameraLookTarget");
    e.frame();
    // The baseline is taken after a frame without a device, so later differences could come only
    // from the changes made below.
    const eng::Vec3 camAt = follow->transform().position(), targetAt = lookTarget.localPosition();
    const eng::Quat camTurn = follow->transform().rotation();
    // Speed, steering, position, heading and lean all change at once; each would move or turn the
    // camera or its target if updates were still running.
    bike->speed = 200.f;
    steering.value = 1.f;
    bikeObject->transform().setPositionAndRotation(eng::Vec3(5, 0, 5), eng::math::euler(0, 40.f, 30.f));
    e.runFrames(20);
    EXPECT_EQ(follow->transform().position(), camAt);
    EXPECT_EQ(follow->transform().rotation(), camTurn);
    // Compared in local space because the target is a child of the bike: its world position moves
    // with the parent, while an upright correction for the 30 degree lean would change the local
    // one.
    EXPECT_EQ(lookTarget.localPosition(), targetAt);
    e.systemInfo().graphicsDeviceAvailable = true;
    e.runFrames(80);
    EXPECT_NEAR(horizontalDistance(), follow->maxDis, 0.05f) << "drawn again, it chases at once";
    EXPECT_NEAR(glm::length(lookTarget.position() - (bikeObject->transform().position() + eng::Vec3(0, 1.2f, 0))), 0.f, 1e-4f)
        << "upright above the leaning bike";
}

TEST_F(CameraTest, YawSwingsTheShortWayThroughNorth) {
    bikeObject->transform().setEulerAngles(eng::Vec3(0, 350.f, 0));
    // Lets the camera settle behind a heading of 350 before the turn begins, so the sweep starts
    // from a known yaw.
    e.runFrames(80);
    ASSERT_NEAR(eng::math::deltaAngle(350.f, follow->transform().eulerAngles().y), 0.f, 0.5f);
    // From 350 to 10 is 20 degrees through north but 340 the other way round.
    bikeObject->transform().setEulerAngles(eng::Vec3(0, 10.f, 0));
    float last = 350.f;
    for (int f = 0; f < 100; ++f) {
        e.frame();
        const float yaw = follow->transform().eulerAngles().y;
        // Measuring from 350 avoids the jump at 360: a yaw of 355 gives 5 and a yaw of 5 gives 15.
        // A swing the long way would show up as a negative value.
        const float turned = eng::math::deltaAngle(350.f, yaw);
        // The turn may not go backwards between frames, and the next check keeps it from
        // overshooting the 20 degrees; 0.01 allows for rounding.
        EXPECT_GE(turned, eng::math::deltaAngle(350.f, last) - 0.01f) << "frame " << f;
        EXPECT_LE(turned, 20.01f) << "frame " << f;
        last = yaw;
    }
    EXPECT_NEAR(eng::math::deltaAngle(10.f, last), 0.f, 1.f) << "the camera came round by 20 degrees";
}

TEST_F(CameraTest, RollLeansAgainstTheSteeringAndSettlesAfterTheFinish) {
    steering.value = 1.f;
    e.frame();
    EXPECT_LT(look->currentAngleZ, 0.f);
    EXPECT_GT(look->currentAngleZ, -20.f) << "the roll eases in";
    e.runFrames(60);
    EXPECT_NEAR(look->currentAngleZ, -20.f, 0.1f);
    // Euler angles may come back as 340 instead of -20; deltaAngle treats the two as equal.
    EXPECT_NEAR(eng::math::deltaAngle(0.f, follow->transform().eulerAngles().z), -20.f, 0.2f);
    // Steering stays at 1, so the roll can return to zero only because the race is complete.
    gc->hasComplete = true;
    e.runFrames(60);
    EXPECT_NEAR(look->currentAngleZ, 0.f, 0.1f) << "no lean once the race is over";
}

TEST_F(CameraTest, RearViewSitsAtTheLookTargetWithTheLookAtOff) {
    // Parented to the camera and handed to the controller, which is where the camera code finds
    // the streaks to scale.
    eng::Object* streaks = e.createObject("Effect_Speed", &follow->object());
    gc->speedEffect = streaks;
    bikeObject->transform().setEulerAngles(eng::Vec3(0, 30.f, 0));
    bike->speed = 200.f;
    gc->isSwitchVision = true;
    e.frame();
    EXPECT_FALSE(look->enabled()) << "the look-at would turn the rear view back to the bike";
    eng::Vec3 at = follow->transform().position();
    eng::Vec3 target = bikeObject->transform().find("cameraLookTarget")->position();
    EXPECT_NEAR(at.x, target.x, 1e-3f);
    EXPECT_NEAR(at.z, target.z, 1e-3f);
    EXPECT_NEAR(at.y, target.y + follow->backVisionHeight, 1e-3f);
    // The bike heads 30 degrees, so looking backwards is 30 + 180 = 210.
    EXPECT_NEAR(eng::math::deltaAngle(210.f, follow->transform().eulerAngles().y), 0.f, 0.01f) << "looking backwards";
    EXPECT_NEAR(streaks->transform().localScale().x, 1.2f * 0.4f, 1e-4f) << "streaks at top speed in the rear view too";
    gc->isSwitchVision = false;
    e.frame();
    EXPECT_TRUE(look->enabled()) << "the chase view turns the look-at back on";
    // A single frame is enough to be back at the chase distance: leaving the rear view does not
    // ease the camera outwards.
    EXPECT_NEAR(horizontalDistance(), follow->distance, 0.01f);
}

// The look target is kept upright above the bike: leaning the bike into a bend neither swings
// it sideways nor lowers it, so the camera does not sway with the lean.
TEST_F(CameraTest, LookTargetStaysAboveTheBikeWhenItLeans) {
    eng::Transform* target = bikeObject->transform().find("cameraLookTarget");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->object().getComponent<CameraLookTarget>(), nullptr) << "the race camera attaches it";
    bikeObject->transform().setPosition(eng::Vec3(10.f, 2.f, -4.f));
    bikeObject->transform().setEulerAngles(eng::Vec3(0.f, 70.f, 35.f));  // heading 70°, leaning 35°
    // One frame must be enough, so the correction is applied at once and not eased in.
    e.frame();
    const eng::Vec3 p = target->position();
    // If the target leaned rigidly with the bike, 35 degrees would push it about 1.2 × sin 35 =
    // 0.69 sideways and leave it only 1.2 × cos 35 = 0.98 above the bike.
    EXPECT_NEAR(p.x, 10.f, 1e-4f);
    EXPECT_NEAR(p.z, -4.f, 1e-4f);
    EXPECT_NEAR(p.y, 2.f + 1.2f, 1e-4f);
}

} // namespace
